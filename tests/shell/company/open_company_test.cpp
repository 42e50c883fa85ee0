/*
 * Runs OpenCompany against a temporary installation with real database files and checks every
 * place where an opening leaves its mark: the global run values, the DBDitta connection, the
 * company data in memory, the operator's row and the access history. A refused or failed opening
 * must leave all of these on the previous company, so many tests open 0001 first and compare
 * afterwards. Opening a company that has a DITTE row but no database leads into its installation,
 * driven by the scripted answers in boxes and inputAnswers, which must be set before the call.
 * Other tests cover history years, exclusive locks held by another process, file permissions and
 * the clearing of preselections.
 */
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

#include "common/clock.h"
#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/history_copies.h"
#include "data/mem_dataset.h"
#include "data/page_cache.h"
#include "books/paracon.h"
#include "data/record_snapshot.h"
#include "data/schema/update_hooks.h"
#include "data/user_lock.h"
#include "platform/closed_files.h"
#include "platform/held_file.h"
#include "platform/station_id.h"
#include "framework/lists/win_select.h"
#include "shell/company/company_access.h"
#include "common/company_paths.h"
#include "shell/company/open_company.h"
#include "company_fixture.h"
#include "locks_station_process.h"

namespace crv::testing {
namespace {

using OpenCompanyTest = CompanyFixture;

// These values are read separately all over the program, so a single opening has to move them
// together; one left behind would mix two companies.
TEST_F(OpenCompanyTest, OpensTheCompanyAndPointsEveryPathAtIt) {
  ASSERT_TRUE(OpenCompany("0001"));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_EQ(CurrentWarehouseCode, "0000");
  EXPECT_EQ(CompanyFolder, QDir(DataFolder).filePath("QV-0001"));
  EXPECT_EQ(CompanyDatabasePath, company);
  EXPECT_EQ(dc.DBDitta.FileName(), company);
  EXPECT_TRUE(dc.DBDitta.Connected());
  // SQLite takes a negative cache_size as an amount in KiB and a positive one as a number of
  // pages, hence the minus sign and the factor 1024.
  EXPECT_EQ(dc.DBDitta.SelectValue("PRAGMA cache_size").toInt(), -kCompanyPageCacheMb * 1024)
      << "the company's page cache, in KiB";
  EXPECT_EQ(CurrentCompanyName, "ROSSI SRL");
  EXPECT_EQ(InfoCurrentDitta().FieldAsString("DES"), "ROSSI SRL");
  EXPECT_EQ(CurrentYearText, "2011");
  EXPECT_FALSE(HistoryConsultation);
  // The operator's own row keeps the code of the company opened last.
  EXPECT_EQ(GlobalValue("SELECT CODAZ FROM \"USER\" WHERE COD = 'SYS'").toString(), "0001");
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE WHERE CODOP = 'SYS' AND CODDITTA = '0001'").toInt(), 1);
  ASSERT_EQ(RecentCompaniesList().RecordCount(), 1);
  EXPECT_EQ(RecentCompaniesList().FieldByName("DES")->AsString(), "ROSSI SRL");
}

// The inquiries seek on indexes no schema version makes: opening a
// company creates those it lacks.
TEST_F(OpenCompanyTest, OpeningCreatesTheInquiriesIndexesItLacks) {
  const QStringList indexes{"NEWSCAD_TIPODATA", "NEWPAG_DATPAG", "COMPTER_TIPOANADATA", "MOVCON_CONTODATA"};
  {
    // A separate connection drops the indexes before the company is opened, and the block closes
    // it so that OpenCompany finds the file free.
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(company));
    for (const QString& index : indexes) ASSERT_TRUE(db.Execute("DROP INDEX IF EXISTS " + index));
  }
  ASSERT_TRUE(OpenCompany("0001"));
  for (const QString& index : indexes)
    EXPECT_EQ(dc.DBDitta.SelectValue("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {index})
                  .toInt(),
              1)
        << index.toStdString();
  // The name alone would not prove the index useful: its columns must come in this order for a
  // seek on type and account followed by a range of dates. Sorting by seqno gives the order inside
  // the index.
  EXPECT_EQ(dc.DBDitta
                .SelectValue("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                             "pragma_index_info('COMPTER_TIPOANADATA') ORDER BY seqno)")
                .toString(),
            "TIPOMOV,CODANA,DATDOC");
}

// Each case fails for a different reason: a year without a history copy, a code without a DITTE
// row, and a company of group G2 asked for by an operator of G1. Exactly one message must appear
// each time, and nothing of 0001 may change.
TEST_F(OpenCompanyTest, RefusalsLeaveThePreviousCompanyOpen) {
  ASSERT_TRUE(OpenCompany("0001"));
  AddCompanyRow("0002", "ALTRA SRL", "G2");
  struct Case {
    QString code, year, group, message;
  } cases[] = {
      {"0001", "2009", "", "Non esiste lo storico per l'anno: 2009"},
      {"9999", "", "", "Codice ditta: 9999 inesistente"},
      {"0002", "", "G1", "Accesso alla ditta 0002 non consentito all'operatore corrente"},
  };
  for (const Case& c : cases) {
    boxes.errors.clear();
    OperatorGroup = c.group;
    EXPECT_FALSE(OpenCompany(c.code, c.year)) << c.code.toStdString();
    EXPECT_EQ(boxes.errors, QStringList{c.message});
    EXPECT_EQ(CurrentCompanyCode, "0001");
    EXPECT_EQ(CompanyDatabasePath, company);
    EXPECT_EQ(dc.DBDitta.FileName(), company);
    EXPECT_TRUE(dc.DBDitta.Connected());
    EXPECT_EQ(CurrentCompanyName, "ROSSI SRL");
  }
}

TEST_F(OpenCompanyTest, AGroupOpensOnlyItsCompanies) {
  OperatorGroup = "G1";
  AddCompanyRow("0002", "ALTRA SRL", "G1");
  // With the DITTE row alone, opening 0002 would turn into an installation; a copy of 0001's
  // database makes it an installed company, so only the group decides.
  ASSERT_TRUE(QDir().mkpath(GetCompanyFolder("0002")));
  ASSERT_TRUE(QFile::copy(company, GetCompanyDatabasePath("0002")));
  EXPECT_TRUE(OpenCompany("0002"));
  EXPECT_FALSE(OpenCompany("0001"));  // no group: not the operator's
  EXPECT_EQ(CurrentCompanyCode, "0002");
}

TEST_F(OpenCompanyTest, HistoryYearOpensItsCopyUntilTheNextOpening) {
  ASSERT_TRUE(OpenCompany("0001"));
  const QString copy = GetHistoryDatabasePath("2010", "0001");
  // QFile::copy neither creates folders nor overwrites a file, so the history folder must exist
  // and hold no copy for 2010 yet.
  ASSERT_TRUE(QFile::copy(company, copy));
  ASSERT_TRUE(OpenCompany("0001", "2010"));
  EXPECT_TRUE(HistoryConsultation);
  EXPECT_EQ(CompanyDatabasePath, copy);
  EXPECT_EQ(dc.DBDitta.FileName(), copy);
  // The company folder moves to the year's subfolder too, not just the database path, so files
  // looked up through it come from the same year.
  EXPECT_EQ(CompanyFolder, QDir(DataFolder).filePath("QV-0001/STO-2010"));
  // The same code without a year must still reopen: the current database replaces the copy and the
  // history flag goes off.
  ASSERT_TRUE(OpenCompany("0001"));
  EXPECT_FALSE(HistoryConsultation);
  EXPECT_EQ(dc.DBDitta.FileName(), company);
}

TEST_F(OpenCompanyTest, ADatabaseThatDoesNotOpenKeepsThePreviousCompany) {
  ASSERT_TRUE(OpenCompany("0001"));
  AddCompanyRow("0003", "ROTTA SRL");
  ASSERT_TRUE(QDir().mkpath(GetCompanyFolder("0003")));
  QFile broken(GetCompanyDatabasePath("0003"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The file exists, so the company counts as installed, but 4096 letters x are no SQLite database
  // and the opening fails only when the file is read.
  broken.write(QByteArray(4096, 'x'));
  broken.close();

  EXPECT_FALSE(OpenCompany("0003"));
  EXPECT_FALSE(boxes.errors.isEmpty());
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_EQ(CompanyDatabasePath, company);
  EXPECT_TRUE(dc.DBDitta.Connected());
  EXPECT_EQ(dc.DBDitta.FileName(), company);
  // cache_size belongs to a connection and is lost when it closes, so a return to the previous
  // company has to set it again.
  EXPECT_EQ(dc.DBDitta.SelectValue("PRAGMA cache_size").toInt(), -kCompanyPageCacheMb * 1024);
  EXPECT_EQ(CurrentCompanyName, "ROSSI SRL");
  EXPECT_EQ(InfoCurrentDitta().FieldAsString("COD"), "0001");
  // The operator's row must not name the company that failed, or it would be remembered as the
  // last one opened.
  EXPECT_EQ(GlobalValue("SELECT CODAZ FROM \"USER\" WHERE COD = 'SYS'").toString(), "0001");
}

// A company another operator holds alone is refused while the session that
// took it lives; once his station is gone, it opens, saying whose the lock
// was and on which computer.
TEST_F(OpenCompanyTest, ACompanyHeldByAnotherOperatorIsRefusedWhileHisSessionLives) {
  {
    // The other operator is a real second process, since the lock depends on whether the session
    // that took it is alive. It is given the same folders so that both work on one installation.
    test::StationProcess abc("0000FFFF", {"pc-abc"});
    ASSERT_EQ(abc.Send("folders " + ProgramFolder + " " + DataRoot), "ok");
    ASSERT_EQ(abc.Send("connect ABC 0002"), "true");
    ASSERT_EQ(abc.Send("lockco ABC 0001"), "true");
    EXPECT_FALSE(OpenCompany("0001"));
    EXPECT_EQ(boxes.errors, QStringList{"Azienda 0001 in uso esclusivo dall'operatore ABC"});
    // No company was open before, so here the refusal must leave the code empty and the connection
    // closed.
    EXPECT_TRUE(CurrentCompanyCode.isEmpty());
    EXPECT_FALSE(dc.DBDitta.Connected());
    // Killing the process gives it no chance to release the company, so its lock stays behind for
    // the next opening to clear.
    abc.Kill();
  }
  boxes.errors.clear();
  ASSERT_TRUE(OpenCompany("0001")) << boxes.errors.join("|").toStdString();
  // The opening succeeds and yet shows a message through the error box, so an entry in
  // boxes.errors does not by itself mean a refusal.
  EXPECT_EQ(boxes.errors,
            QStringList{"Uso esclusivo dell'azienda 0001 lasciato da ABC su pc-abc, non più connesso: liberato"});
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_FALSE(QFileInfo::exists(CompanyLockFile("0001")));
}

TEST_F(OpenCompanyTest, InstallsFromTheEmptyTemplateWithTheAnsweredYear) {
  // A DITTE row with no database behind it is what makes OpenCompany offer the installation.
  AddCompanyRow("0002", "NUOVA SRL");
  inputAnswers << "2010";
  boxes.answers << true << false << true;  // install, not standard, empty
  ASSERT_TRUE(OpenCompany("0002"));
  EXPECT_EQ(boxes.questions, (QStringList{"Ditta non installata\rProcedere con l'installazione?",
                                          "Vuole installare gli archivi standard?",
                                          "Vuole inizializializzare gli archivi vuoti?"}));
  // The fixture joins caption, prompt and proposal with bars; the proposal is the current year,
  // which the scripted 2010 replaces.
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_EQ(prompts[0], QString("Imposta esercizio fiscale|Esercizio fiscale (>=2002)|%1")
                            .arg(Today().year()));
  EXPECT_TRUE(QFileInfo(GetCompanyDatabasePath("0002")).isFile());
  QList<QVariantList> rows;
  // The template's parameter row must carry the answered year, the default currencies and
  // decimals, and the operator who installed the company.
  ASSERT_TRUE(dc.DBDitta.Select("SELECT ANNOFISCALE, MESECHIUSURA, MONETABASE, NRDECBASE, NRDECLIST, "
                                "NRDECQTA, DIVISA, NRDECDIVISA, NEWOP FROM PARACON WHERE COD = '01'",
                                {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toInt(), 2010);
  EXPECT_EQ(rows[0][1].toInt(), 12);
  EXPECT_EQ(rows[0][2].toString(), "Euro");
  EXPECT_EQ(rows[0][3].toInt(), 2);
  EXPECT_EQ(rows[0][4].toInt(), 2);
  EXPECT_EQ(rows[0][5].toInt(), 0);
  EXPECT_EQ(rows[0][6].toString(), "Lire");
  EXPECT_EQ(rows[0][7].toInt(), 0);
  EXPECT_EQ(rows[0][8].toString(), "SYS");
  EXPECT_EQ(CurrentYearText, "2010");
  // The parameters in memory must match the row just written, as calculations read them from
  // there.
  EXPECT_EQ(RecParacon.NRDECBASE, 2);
  // The template was brought to the current schema by the company update.
  EXPECT_EQ(dc.DBDitta.SelectValue("SELECT REL FROM VERSIONE WHERE COD = '01'").toString(), "6.8");
}

// A company the program installs is the office's: its folder and every
// file in it open to the installation's group (a colleague's account saves
// in it: SQLite makes its journal in the folder), closed to others, under
// the usual umask of the account that installs it.
TEST_F(OpenCompanyTest, AnInstalledCompanyIsOpenToTheGroupOnly) {
  // The umask belongs to the whole process, so the old one is kept and put back before the first
  // assertion that could leave the test; otherwise later tests would create files under this one.
  const mode_t kept = ::umask(022);
  ShareNewFilesWithGroupOnly();  // as the program's start
  AddCompanyRow("0002", "NUOVA SRL");
  inputAnswers << "2010";
  boxes.answers << true << false << true;  // install, not standard, empty
  const bool opened = OpenCompany("0002");
  ::umask(kept);
  ASSERT_TRUE(opened);
  // SQLite creates its journal beside the database, so this write shows that the folder's
  // permissions hold after files have come and gone in it.
  ASSERT_TRUE(dc.DBDitta.Execute("UPDATE PARACON SET NRDECQTA = 1"));  // a journal came and went
  const QString folder = GetCompanyFolder("0002");
  QStringList faults;
  auto check = [&](const QString& path, bool isFolder) {
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
    // The folder needs full group access plus the set-group-ID bit, which gives new files the
    // folder's group; files need group read and write. For example 2770 and 0660 pass, while 0664
    // is a fault because others may read it.
    const mode_t wanted = isFolder ? (S_IRWXG | S_ISGID) : (S_IRGRP | S_IWGRP);
    if ((s.st_mode & wanted) != wanted || (s.st_mode & S_IRWXO)) faults << QString::number(s.st_mode & 07777, 8) + " " + path;
  };
  check(folder, true);
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) check(entry.filePath(), entry.isDir());
  // An empty folder would pass the loop without a single check.
  EXPECT_FALSE(entries.isEmpty());
  EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

TEST_F(OpenCompanyTest, TheFiscalYearMustLieBetween2002AndThisYear) {
  ASSERT_TRUE(OpenCompany("0001"));
  // The upper limit follows the program's clock, so the cases are computed from Today() and not
  // written as fixed years.
  const QString thisYear = QString::number(Today().year());
  const QString nextYear = QString::number(Today().year() + 1);
  // Both limits are themselves accepted. The third answer has a letter O in place of a zero, so it
  // is no number, and an empty answer is refused like a wrong year.
  struct Case {
    QString answer;
    bool accepted;
  } cases[] = {{"2001", false}, {nextYear, false}, {"20O2", false}, {"", false},
               {"2002", true},  {thisYear, true}};
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets its own code, 0501 to 0506, because a company installed by an earlier case
    // would open without asking for the year.
    const QString code = QString("05%1").arg(++n, 2, 10, QChar('0'));
    AddCompanyRow(code, "PROVA " + code);
    boxes.errors.clear();
    boxes.answers = {true, false, true};
    inputAnswers = {c.answer};
    const bool opened = OpenCompany(code);
    SCOPED_TRACE(c.answer.toStdString());
    EXPECT_EQ(opened, c.accepted);
    // A refused year must leave no database file, or the next opening would take the company for
    // installed.
    EXPECT_EQ(QFileInfo(GetCompanyDatabasePath(code)).isFile(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(CurrentCompanyCode, code);
      EXPECT_EQ(CurrentYearText, c.answer);
    } else {
      EXPECT_EQ(boxes.errors, QStringList{"Anno errato ..."});
      EXPECT_EQ(CurrentCompanyCode, "0001");
      EXPECT_EQ(dc.DBDitta.FileName(), company);
      EXPECT_EQ(CurrentCompanyName, "ROSSI SRL");
    }
    // An accepted case leaves the new company open; going back to 0001 gives the next case the
    // starting point its checks rely on.
    ASSERT_TRUE(OpenCompany("0001"));
  }
}

// Declining the first question ends quietly. Agreeing to install but refusing both the standard
// and the empty archives leaves nothing to install from, and that is reported as an interruption.
TEST_F(OpenCompanyTest, DecliningOrStoppingTheInstallationInstallsNothing) {
  ASSERT_TRUE(OpenCompany("0001"));
  AddCompanyRow("0002", "NUOVA SRL");
  struct Case {
    QList<bool> answers;
    QStringList errors;
  } cases[] = {
      {{false}, {}},
      {{true, false, false}, {"Installazione interrotta"}},
  };
  for (const Case& c : cases) {
    boxes.errors.clear();
    boxes.answers = c.answers;
    EXPECT_FALSE(OpenCompany("0002"));
    EXPECT_EQ(boxes.errors, c.errors);
    EXPECT_FALSE(QFileInfo(GetCompanyDatabasePath("0002")).exists());
    EXPECT_EQ(CurrentCompanyCode, "0001");
    EXPECT_EQ(InfoCurrentDitta().FieldAsString("COD"), "0001");
  }
}

// Scripted boxes that also keep the default answer of each question.
class DefaultsRecorded : public ScriptedBoxes {
 public:
  bool Confirmation(const QString& text, int defaultAnswer) override {
    // The default is noted before the base class answers, so the scripted answers work as usual
    // and defaults lines up with the questions by index.
    defaults << defaultAnswer;
    return ScriptedBoxes::Confirmation(text, defaultAnswer);
  }
  QList<int> defaults;
};

TEST_F(OpenCompanyTest, WithNoStandardCompanyToPickTheEmptyArchivesAreOfferedInstead) {
  ASSERT_TRUE(OpenCompany("0001"));
  bool picked = false;
  // The picker would accept at once, so picked staying false proves that it was never called.
  InstallStandardCompanyPicker([&picked](QString&) { return picked = true; });
  {
    DefaultsRecorded asked;
    // None marked as standard; one marked but disabled, which the list hides.
    const char* const setups[] = {"UPDATE DITTE SET OKARCSTD = 0",
                                  "UPDATE DITTE SET OKARCSTD = -1, DISABLE = 'X' WHERE COD = '0001'"};
    int n = 0;
    for (const char* setup : setups) {
      SCOPED_TRACE(setup);
      ASSERT_TRUE(dc.DBGlobal.Execute(setup));
      // The second setup needs a company not yet installed, so the codes run 0601, 0602.
      const QString code = QString("060%1").arg(++n);
      AddCompanyRow(code, "NUOVA " + code);
      asked.errors.clear();
      asked.questions.clear();
      asked.defaults.clear();
      asked.answers = {true, true, true};  // install, standard archives, empty archives
      inputAnswers = {"2011"};
      ASSERT_TRUE(OpenCompany(code));
      EXPECT_FALSE(picked);
      EXPECT_EQ(asked.errors, QStringList{"Nessun archivio standard disponibile"});
      ASSERT_EQ(asked.questions.size(), 3);
      EXPECT_EQ(asked.questions[2], "Vuole inizializializzare gli archivi vuoti?");
      // Enter goes on with the empty archives, all the operator is left with.
      EXPECT_EQ(asked.defaults[2], 1);
      EXPECT_TRUE(QFileInfo(GetCompanyDatabasePath(code)).isFile());
    }
    // Declining the standard archives keeps No as that question's default.
    AddCompanyRow("0609", "ALTRA SRL");
    // The third question comes up here as well, but with 0 as its default: Enter chooses the empty
    // archives only when the operator wanted standard ones and there were none.
    asked.defaults.clear();
    asked.answers = {true, false, false};
    EXPECT_FALSE(OpenCompany("0609"));
    ASSERT_EQ(asked.defaults.size(), 3);
    EXPECT_EQ(asked.defaults[2], 0);
  }
  // The recording boxes took over the operator's questions and ended with the block, so the
  // fixture's own are put back.
  InstallOperatorBoxes(&boxes);
}

TEST_F(OpenCompanyTest, InstallsACopyOfTheChosenStandardCompany) {
  // Without a company marked as standard the picker would not be called at all.
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET OKARCSTD = -1 WHERE COD = '0001'"));
  AddCompanyRow("0002", "NUOVA SRL");
  AddCompanyRow("0003", "NON INSTALLATA");
  QString pick;
  // The picker reads pick by reference, so this one installation serves all the cases; an empty
  // pick stands for leaving the list without a choice.
  InstallStandardCompanyPicker([&pick](QString& code) {
    code = pick;
    return !pick.isEmpty();
  });
  // The successful case must come last: once 0002 is installed, opening it asks nothing and the
  // picker is not reached.
  struct Case {
    QString pick;
    QString error;
  } cases[] = {{"", "Installazione interrotta"},
               {"0003", "La ditta scelta come standard non risulta installata"},
               {"0001", ""}};
  for (const Case& c : cases) {
    pick = c.pick;
    boxes.errors.clear();
    // Two answers are enough, install and standard archives; the question about empty archives
    // belongs to the other path.
    boxes.answers = {true, true};
    inputAnswers = {"2011"};
    EXPECT_EQ(OpenCompany("0002"), c.error.isEmpty());
    EXPECT_EQ(boxes.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
  }
  EXPECT_EQ(dc.DBDitta.FileName(), GetCompanyDatabasePath("0002"));
  // The copy holds the standard company's rows (its registry name).
  EXPECT_EQ(dc.DBDitta.SelectValue("SELECT RAGSOC FROM ANADITTA WHERE COD = '01'").toString(),
            "ROSSI SRL");
}

class CountingSelect : public TWinSelect {
 public:
  using TWinSelect::TWinSelect;
  // The count goes up and the base class still clears, so the test sees both the call and its
  // effect on ResultCondition.
  void ClearResult() override {
    ++clears;
    TWinSelect::ClearResult();
  }
  int clears = 0;
};

TEST_F(OpenCompanyTest, EveryOpeningForgetsThePreselections) {
  // OpenCompany is handed neither window, so it has to reach the existing TWinSelect objects by
  // itself. The second has no condition set and must be cleared all the same.
  CountingSelect first("SELA"), second("SELB");
  first.ResultCondition = "X = 1";
  ASSERT_TRUE(OpenCompany("0001"));
  ASSERT_TRUE(OpenCompany("0001"));  // the open company again runs every step
  EXPECT_EQ(first.clears, 2);
  EXPECT_EQ(second.clears, 2);
  EXPECT_TRUE(first.ResultCondition.isEmpty());
}

}  // namespace
}  // namespace crv::testing
