// The companies archive under keys: new companies, standard archives, the
// group and rights rules, and the deletion of a company with its files.
#include "registry/windows/companies_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/company_lock.h"
#include "framework/lists/modal_helper.h"
#include "framework/lists/win_inpbox.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/window_list_services.h"
#include "ledger/windows/global_window_fixture.h"
#include "locks_station_process.h"

namespace crv::testing {
namespace {

// Drives the companies window with key presses and direct calls, then checks the outcome in the
// DITTE rows, on the form, in the messages recorded by boxes and, for deletions, on disk. The
// operator, group and current company are global variables, so a test sets them before it builds
// and opens the window, which reads them for its view and its starting row. Two fixtures extend
// this one: one fills the archive with companies of mixed groups for browsing, the other installs
// two companies with real databases. Answers to questions must be queued in boxes before the key
// that asks them.
class CompaniesWindowTest : public GlobalWindowTest {
 protected:
  void SetUp() override {
    GlobalWindowTest::SetUp();
    // The registry must be open because tests here write to it. A fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_TRUE(RegistryDatabaseOpen);
  }
  // The key travels through the global lookup key, which GotoSelectedKey then looks for, returning
  // 1 when it is found. A failed ASSERT leaves only this helper, so the calling test goes on.
  void GoTo(TWinDITTE& w, const QString& code) {
    SetCurrentLookupKey(code);
    ASSERT_EQ(w.GotoSelectedKey(), 1) << code.toStdString();
    ASSERT_EQ(w.COD->Value(), code);
  }
  QString Column(const QString& code, const QString& column) {
    // A column name cannot be bound as a parameter, so it is joined into the text while the code
    // is bound. A NULL column reads as an empty string.
    return Value("SELECT " + column + " FROM DITTE WHERE COD = ?", {code}).toString();
  }
};

TEST_F(CompaniesWindowTest, ANewCompanyKnownToTheRegistryIsMarkedAndOpensItsRegistryCard) {
  // The subject's code, 000007, differs from the new company's, 0001, so the two can be matched
  // only through the tax code.
  Exec(Registry(), "INSERT INTO ANADITTE (COD, DES, CODFISC) VALUES ('000007', 'ROSSI MARIO', 'RSSMRA70A01H501S')");
  struct Call {
    QString taxCode;
    NewSubjectPresets presets;
  };
  QList<Call> calls;
  TWinDITTE w(&Global());
  // Recording the call takes the place of opening a dialog. The list is declared before the
  // window, so it outlives the callback that refers to it.
  w.OpenRegistryDialog = [&](const QString& taxCode, const NewSubjectPresets& presets) {
    calls << Call{taxCode, presets};
  };
  ASSERT_TRUE(Open(w));
  boxes.fallbackAnswer = true;

  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.COD->Value(), "0001");
  w.DES->setFocus();
  Settle();
  // The text is typed into the focused field and left with Tab, so the field goes through the same
  // steps as under an operator's hands.
  Type(w.DES, "Studio Rossi");
  Press(w.DES, Qt::Key_Tab);
  w.CODFISC->setFocus();
  Settle();
  Type(w.CODFISC, "RSSMRA70A01H501S");
  Press(w.CODFISC, Qt::Key_Tab);
  // The value 2 is what the presets below answer to: professional is true and business is false.
  w.TIPOCONT->SetValue(2);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Column("0001", "DES"), "Studio Rossi");
  EXPECT_EQ(Column("0001", "CODFISC"), "RSSMRA70A01H501S");
  EXPECT_EQ(Column("0001", "TIPOCONT"), "2");
  EXPECT_EQ(Column("0001", "OKARCSTD"), "0");
  // The mark is set because the tax code was found in ANADITTE. The tests without a registry or
  // with a standard archive expect it empty.
  EXPECT_EQ(Column("0001", "AUTOFLAG10"), "X");
  // In SQL a NULL joined with || gives NULL, so "XX" proves that both flags were set.
  EXPECT_EQ(Registry().SelectValue("SELECT OKCONT || OKCLIENTE FROM ANADITTE WHERE COD = '000007'").toString(), "XX");
  // No files before the first opening.
  EXPECT_FALSE(QFileInfo::exists(GetCompanyFolder("0001")));

  // One save opens the registry card exactly once, with the tax code just typed.
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].taxCode, "RSSMRA70A01H501S");
  EXPECT_EQ(calls[0].presets.kind, 1);
  EXPECT_TRUE(calls[0].presets.vatNumber.isEmpty());
  EXPECT_FALSE(calls[0].presets.business);
  EXPECT_TRUE(calls[0].presets.professional);

  // The next one.
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.COD->Value(), "0002");
  // Escape drops the unsaved company, so the window is not closed in the middle of an insertion.
  Press(&w, Qt::Key_Escape);
}

TEST_F(CompaniesWindowTest, WithoutTheRegistryDatabaseACompanyIsSavedUnmarked) {
  // Both the connection and the flag are changed, so the connection and the flag agree that there
  // is no registry.
  Registry().Close();
  RegistryDatabaseOpen = false;
  QStringList taxCodes;
  TWinDITTE w(&Global());
  w.OpenRegistryDialog = [&](const QString& taxCode, const NewSubjectPresets&) { taxCodes << taxCode; };
  ASSERT_TRUE(Open(w));
  boxes.fallbackAnswer = true;
  ASSERT_TRUE(w.DoNew());
  w.DES->SetValue("ROSSI");
  w.CODFISC->SetValue("RSSMRA70A01H501S");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("0001", "CODFISC"), "RSSMRA70A01H501S");
  EXPECT_EQ(Column("0001", "AUTOFLAG10"), "");
  // The dialog's own service says the registry is missing.
  EXPECT_EQ(taxCodes, QStringList{"RSSMRA70A01H501S"});
}

TEST_F(CompaniesWindowTest, StandardArchivesHaveNoTaxCodeAndNoRegistryMark) {
  // The same subject as in the first test is present, so a missing mark comes from the standard
  // archive setting and not from an unknown tax code.
  Exec(Registry(), "INSERT INTO ANADITTE (COD, DES, CODFISC) VALUES ('000007', 'ROSSI MARIO', 'RSSMRA70A01H501S')");
  int calls = 0;
  TWinDITTE w(&Global());
  w.OpenRegistryDialog = [&](const QString&, const NewSubjectPresets&) { ++calls; };
  ASSERT_TRUE(Open(w));
  boxes.fallbackAnswer = true;
  Press(&w, Qt::Key_Insert);
  // The tax code is filled in before the switch, to show that turning the company into a standard
  // archive empties it.
  w.CODFISC->SetValue("RSSMRA70A01H501S");
  w.DES->SetValue("MODELLO");
  w.OKARCSTD->SetValue(1);
  w.OKARCSTD->DoChangeValue();
  EXPECT_EQ(w.CODFISC->Value(), "");
  EXPECT_TRUE(w.CODFISC->isReadOnly());
  EXPECT_FALSE(w.CODFISC->Required);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The row holds -1 for a set flag while the control shows 1, as checked below, so the value is
  // converted on the way in and out.
  EXPECT_EQ(Column("0001", "OKARCSTD"), "-1");
  EXPECT_EQ(Column("0001", "CODFISC"), "");
  EXPECT_EQ(Column("0001", "AUTOFLAG10"), "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.OKARCSTD->Value(), 1);

  // Back to a normal company: the tax code is asked for again.
  ASSERT_TRUE(w.DoVar());
  // Entering the change does not unlock the field by itself: the flag is still set until the next
  // lines clear it.
  EXPECT_TRUE(w.CODFISC->isReadOnly());
  w.OKARCSTD->SetValue(0);
  w.OKARCSTD->DoChangeValue();
  EXPECT_FALSE(w.CODFISC->isReadOnly());
  EXPECT_TRUE(w.CODFISC->Required);
  // The tax code is required again but still empty, so the save is refused and the row keeps its
  // old -1.
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(Column("0001", "OKARCSTD"), "-1");
}

TEST_F(CompaniesWindowTest, AnOperatorOfAGroupWorksOnlyOnItsCompanies) {
  // One company belongs to another group, one to none and one to the operator's own group A.
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0002', 'DI B', 'B'), ('0003', 'SENZA', NULL), "
       "('0004', 'DI A', 'A')");
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'GRUPPO A'), ('B', 'GRUPPO B')");
  // NODITTEDEL is what makes the deletion further down fail for this operator.
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO, NODITTEDEL) VALUES ('005', 'ANNA', 'A', 'X')");
  OperatorCode = "005";
  OperatorGroup = "A";
  // The form opens on this company, so it must be one the operator can reach.
  CurrentCompanyCode = "0004";
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  boxes.fallbackAnswer = true;
  // The companies of another group or of none are not reached at all.
  for (const char* code : {"0002", "0003"}) {
    SCOPED_TRACE(code);
    SetCurrentLookupKey(code);
    // Zero means not found, and the form stays on the company it was showing.
    EXPECT_EQ(w.GotoSelectedKey(), 0);
    EXPECT_EQ(w.COD->Value(), "0004");
  }
  boxes.errors.clear();
  // The change is accepted while the group is still A, so the refusal below can come only from the
  // altered group.
  EXPECT_TRUE(w.DoVar()) << Errors().toStdString();
  Press(&w, Qt::Key_Escape);
  // One moved to another group while on the form cannot be changed.
  Exec("UPDATE DITTE SET GRUPPO = 'B' WHERE COD = '0004'");
  boxes.errors.clear();
  // The form has not moved or reloaded since the update, so the check goes by the group now in the
  // table and not by the one read earlier.
  EXPECT_FALSE(w.DoVar());
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(boxes.errors, QStringList{"Accesso alla ditta non consentito all'operatore corrente"});
  // The company is put back in group A so that the group cannot be the reason for the next
  // refusal.
  Exec("UPDATE DITTE SET GRUPPO = 'A' WHERE COD = '0004'");
  // Deletion is forbidden to this operator before any group test.
  boxes.errors.clear();
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});

  ASSERT_TRUE(w.DoNew());
  EXPECT_EQ(w.COD->Value(), "0005");
  // The new company receives the operator's group at once, and the field is locked so that it
  // cannot be assigned elsewhere.
  EXPECT_EQ(w.GRUPPO->Value(), "A");
  EXPECT_TRUE(w.GRUPPO->isReadOnly());
  Press(&w, Qt::Key_Escape);
}

// Browsing the archive by keys: an operator of a group meets only the
// group's companies, whichever way he steps or finds; one without a group
// meets them all.
class CompaniesBrowseTest : public CompaniesWindowTest {
 protected:
  void SetUp() override {
    CompaniesWindowTest::SetUp();
    // Group G2 owns 0002 and 0004, with foreign companies before, between and after them. A step
    // in either direction therefore meets a row that must be passed over.
    Exec("INSERT INTO DITTE (COD, DES, GRUPPO, CODFISC) VALUES ('0001', 'ALFA', 'G1', 'LFAXXX01A01H501A'), "
         "('0002', 'BETA', 'G2', 'BTEXXX01A01H501B'), ('0003', 'DELTA', NULL, 'DLTXXX01A01H501C'), "
         "('0004', 'GAMMA', 'G2', 'GMMXXX01A01H501D'), ('9000', 'ZETA', 'G1', 'ZTEXXX01A01H501E')");
    Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('G1', 'PRIMO'), ('G2', 'SECONDO')");
    Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('007', 'BRUNO', 'G2')");
    CurrentCompanyCode = "0002";
  }
  // The company on the form after each key, with what the form shows of it.
  QStringList Walk(TWinDITTE& w, std::initializer_list<Qt::Key> keys) {
    QStringList seen;
    for (Qt::Key key : keys) {
      Press(&w, key);
      seen << Shown(w);
    }
    return seen;
  }
  // For 0002 this gives "0002 BETA BTE". Three fields are read because a form that changed only
  // its code would otherwise pass for a correct move.
  static QString Shown(TWinDITTE& w) {
    return w.COD->Value() + " " + w.DES->Value() + " " + w.CODFISC->Value().left(3);
  }
  // The find box (F3) answered with code.
  QString Find(TWinDITTE& w, const QString& code) {
    // The answer is prepared before F3 is pressed, because the modal box holds up the key press
    // until it is closed.
    test::WhenModal<TWinINPBOX>([&](TWinINPBOX* box) {
      box->Edits().value(0)->setText(code);
      box->Confirm();
    });
    Press(&w, Qt::Key_F3);
    return Shown(w);
  }
};

TEST_F(CompaniesBrowseTest, AnOperatorOfAGroupStepsAndFindsOnlyTheGroupsCompanies) {
  OperatorCode = "007";
  OperatorGroup = "G2";
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  ASSERT_EQ(Shown(w), "0002 BETA BTE");  // opens on the company in use
  // First, next to the end and beyond, last, prior to the start and beyond.
  EXPECT_EQ(Walk(w, {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageUp,
                     Qt::Key_PageUp}),
            (QStringList{"0002 BETA BTE", "0004 GAMMA GMM", "0004 GAMMA GMM", "0004 GAMMA GMM",
                         "0002 BETA BTE", "0002 BETA BTE"}));
  // The count is 2 of the 5 rows, so the foreign companies are left out of the record set itself
  // and not just skipped by the keys.
  EXPECT_EQ(w.Master->RecordCount(), 2);
  // Finding another group's company, or one of no group: the nearest of
  // the group's own, or nothing.
  EXPECT_EQ(Find(w, "0001"), "0002 BETA BTE");
  EXPECT_EQ(Find(w, "0003"), "0004 GAMMA GMM");
  EXPECT_EQ(Find(w, "9000"), "0004 GAMMA GMM");
  // A company picked from a list by its key.
  SetCurrentLookupKey("9000");
  // Unlike the find box, the lookup by key needs an exact match and does not settle for a
  // neighbour.
  EXPECT_EQ(w.GotoSelectedKey(), 0);
  EXPECT_EQ(Shown(w), "0004 GAMMA GMM");
  SetCurrentLookupKey("0002");
  EXPECT_EQ(w.GotoSelectedKey(), 1);
  EXPECT_EQ(Shown(w), "0002 BETA BTE");
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();

  // A new company takes the group and stays in the operator's view.
  boxes.fallbackAnswer = true;
  ASSERT_TRUE(w.DoNew());
  // The highest code is 9000, which belongs to G1. The proposal is 9001, so numbering looks at the
  // whole archive and not only at the operator's view, where 0005 would follow.
  EXPECT_EQ(w.COD->Value(), "9001");
  w.DES->SetValue("OMEGA");
  w.CODFISC->SetValue("RSSMRA70A01H501S");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // The test never fills in the group, so G2 comes from the operator.
  EXPECT_EQ(Column("9001", "GRUPPO"), "G2");
  EXPECT_EQ(Shown(w), "9001 OMEGA RSS");
  EXPECT_EQ(Walk(w, {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}),
            (QStringList{"0002 BETA BTE", "0004 GAMMA GMM", "9001 OMEGA RSS", "9001 OMEGA RSS"}));
}

TEST_F(CompaniesBrowseTest, AnOperatorWithoutAGroupStepsThroughEveryCompany) {
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  // From 0001 the fourth PageDown reaches 9000 and the fifth stays there. End changes nothing, and
  // PageUp goes back to 0004.
  EXPECT_EQ(Walk(w, {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown,
                     Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageUp}),
            (QStringList{"0001 ALFA LFA", "0002 BETA BTE", "0003 DELTA DLT", "0004 GAMMA GMM", "9000 ZETA ZTE",
                         "9000 ZETA ZTE", "9000 ZETA ZTE", "0004 GAMMA GMM"}));
  EXPECT_EQ(Find(w, "9000"), "9000 ZETA ZTE");
  EXPECT_EQ(Find(w, "0003"), "0003 DELTA DLT");
  EXPECT_EQ(w.Master->RecordCount(), 5);
}

// The company on the form vanishes under it (another station deletes it,
// or moves it out of the operator's group): neither the change key nor
// the delete key starts on another company.
TEST_F(CompaniesBrowseTest, AChangeOrDeletionOfACompanyGoneMeanwhileStartsOnNoOtherCompany) {
  // An empty group stands for an operator without one. The vanish statement is run by the second
  // station once the form shows 0002, and message is the single text expected after the key.
  struct Case {
    const char* name;
    const char* group;
    const char* vanish;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* message;
  };
  const char* gone = "Il record non esiste più: è stato cancellato da un'altra postazione";
  const char* foreign = "Accesso alla ditta non consentito all'operatore corrente";
  const Case cases[] = {
      {"deleted, change key", "", "DELETE FROM DITTE WHERE COD = '0002'", Qt::Key_Return,
       Qt::ControlModifier, gone},
      {"deleted, delete key", "", "DELETE FROM DITTE WHERE COD = '0002'", Qt::Key_Delete, Qt::NoModifier,
       gone},
      {"moved out of the group, change key", "G2", "UPDATE DITTE SET GRUPPO = 'G1' WHERE COD = '0002'",
       Qt::Key_Return, Qt::ControlModifier, foreign},
      {"moved out of the group, delete key", "G2", "UPDATE DITTE SET GRUPPO = 'G1' WHERE COD = '0002'",
       Qt::Key_Delete, Qt::NoModifier, foreign},
  };
  // A connection of its own to the same file lets the row change without the window being told.
  TMAdoConnection other;  // a second station
  ASSERT_TRUE(other.Open(Global().FileName()));
  boxes.fallbackAnswer = true;  // a deletion that starts is confirmed
  // The loop overwrites the operator code, so the fixture's value is kept for the cases without a
  // group.
  const QString ungrouped = OperatorCode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has either deleted the row or moved it to G1. Deleting and inserting
    // restores the same start after both.
    Exec("DELETE FROM DITTE WHERE COD = '0002'");
    Exec("INSERT INTO DITTE (COD, DES, GRUPPO, CODFISC) VALUES ('0002', 'BETA', 'G2', 'BTEXXX01A01H501B')");
    OperatorCode = *c.group ? QStringLiteral("007") : ungrouped;
    OperatorGroup = c.group;
    // A new window for each case is built after the operator is set, and opens on 0002 again.
    TWinDITTE w(&Global());
    ASSERT_TRUE(Open(w));
    ASSERT_EQ(Shown(w), "0002 BETA BTE");
    // The order matters here: the form must already hold 0002 when the row changes, or the window
    // would simply open elsewhere.
    ASSERT_TRUE(other.Execute(c.vanish));
    boxes.errors.clear();
    Press(&w, c.key, c.modifiers);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_EQ(boxes.errors, QStringList{c.message});
    EXPECT_FALSE(w.LastDelDone);
    // These neighbours are where a stray change or deletion could land. STATMODE must read 0, and
    // a NULL also counts as 0 through toInt.
    for (const char* code : {"0001", "0003", "0004"}) {
      EXPECT_EQ(Value("SELECT STATMODE FROM DITTE WHERE COD = ?", {code}).toInt(), 0) << code;
      EXPECT_FALSE(Column(code, "COD").isEmpty()) << code;
    }
    // This applies to the deletion cases, whose operator has no group and so can see 0001.
    if (!*c.group) EXPECT_EQ(Shown(w), "0001 ALFA LFA") << "the neighbour now in the table is shown";
  }
}

class CompanyDeletionTest : public CompaniesWindowTest {
 protected:
  void SetUp() override {
    CompaniesWindowTest::SetUp();
    ASSERT_FALSE(inst_.AddCompany("0001", "IN USO").isEmpty());
    // AddCompany returns the path of the new database, or an empty string on failure. Company 0001
    // is the one in use, which leaves 0002 free to be deleted.
    database = inst_.AddCompany("0002", "DA ELIMINARE");
    ASSERT_FALSE(database.isEmpty());
    folder = GetCompanyFolder("0002");
  }
  // Deletes company 0002 through the Del key, answering the questions.
  bool Delete(TWinDITTE& w, QList<bool> answers) {
    GoTo(w, "0002");
    boxes.answers = answers;
    boxes.errors.clear();
    boxes.questions.clear();
    Press(&w, Qt::Key_Delete);
    return w.LastDelDone;
  }
  bool RowThere() { return Value("SELECT COUNT(*) FROM DITTE WHERE COD = '0002'").toInt() == 1; }
  QString database, folder;
};

TEST_F(CompanyDeletionTest, TheCompanyInUseAndAHeldCompanyAreNotDeleted) {
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  ASSERT_EQ(w.COD->Value(), "0001");  // opens on the company in use
  boxes.answers = {true};
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Non è possibile eliminare la ditta corrente"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DITTE").toInt(), 2);

  // Another process plays the second station, so the lock is really held from outside. Each Send
  // returns a reply, so the lock is in place before the deletion starts.
  test::StationProcess other("0000FFFF");
  ASSERT_EQ(other.Send("folders " + ProgramFolder + " " + DataRoot), "ok");
  ASSERT_EQ(other.Send("connect 002 0009"), "true");
  ASSERT_EQ(other.Send("lockco 002 0002"), "true");
  EXPECT_FALSE(Delete(w, {true}));
  // The warning about losing all data is not in the list, so the lock is tried before that step.
  EXPECT_EQ(boxes.errors, QStringList{"Non è possibile eliminare la ditta. Ci sono altri utenti connessi"});
  EXPECT_TRUE(RowThere());
  EXPECT_TRUE(QFileInfo::exists(database));

  // With the lock released, the next refusal can come only from the second answer.
  ASSERT_EQ(other.Send("unlockco 002 0002"), "true");
  // Refused at the question: the lock is given back.
  EXPECT_FALSE(Delete(w, {true, false}));
  EXPECT_EQ(boxes.questions, (QStringList{"Conferma cancellazione ?", "E' sicuro di voler procedere con la cancellazione?"}));
  EXPECT_EQ(boxes.errors, (QStringList{"Proseguendo saranno eliminati tutti i dati e non sarà possibile ripristinali",
                                       "Cancellazione non effettuata"}));
  EXPECT_TRUE(RowThere());
  EXPECT_TRUE(QFileInfo::exists(database));
  EXPECT_FALSE(QFileInfo::exists(CompanyLockFile("0002")));
  // The missing lock file is confirmed from the other side: the second station can take the lock
  // again.
  EXPECT_EQ(other.Send("lockco 002 0002"), "true");
}

TEST_F(CompanyDeletionTest, HistoryCopiesKeepTheFolderAndTheRestGoes) {
  // An empty file is enough, since the test looks only at its name and presence. It is closed at
  // once so that no open handle disturbs the deletion.
  QFile history(QDir(folder).filePath("STORICO2010.MDB"));
  ASSERT_TRUE(history.open(QIODevice::WriteOnly));
  history.close();
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  // The deletion counts as done even though the folder stays, because the row and the company's
  // database are gone.
  EXPECT_TRUE(Delete(w, {true, true})) << Errors().toStdString();
  EXPECT_FALSE(RowThere());
  EXPECT_FALSE(QFileInfo::exists(database));
  EXPECT_TRUE(QFileInfo::exists(history.fileName()));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"STORICO2010.MDB"});
  EXPECT_EQ(boxes.errors, (QStringList{"Proseguendo saranno eliminati tutti i dati e non sarà possibile ripristinali",
                                       "La cartella " + folder + " non è vuota"}));
  EXPECT_FALSE(QFileInfo::exists(CompanyLockFile("0002")));
}

TEST_F(CompanyDeletionTest, AFailedRowDeletionLeavesDatabaseAndFolder) {
  // The trigger makes SQLite abort the row deletion while everything before it works, which puts
  // the failure at that exact step.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON DITTE BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  EXPECT_FALSE(Delete(w, {true, true}));
  EXPECT_TRUE(RowThere());
  // Files cannot be brought back by a rollback, so they must still be there when the row could not
  // be deleted.
  EXPECT_TRUE(QFileInfo::exists(database));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(database).fileName()});
  EXPECT_TRUE(boxes.errors.contains("Cancellazione interrotta")) << Errors().toStdString();
  // The failure path must also end the transaction and give back the lock, or later work on this
  // company would be blocked.
  EXPECT_FALSE(Global().InTransaction());
  EXPECT_FALSE(QFileInfo::exists(CompanyLockFile("0002")));
  // The database is whole: it still opens and reads.
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(database));
  EXPECT_EQ(company.SelectValue("SELECT COD FROM PARACON").toString(), "01");
}

TEST_F(CompanyDeletionTest, ACompanyNeverInstalledLosesOnlyItsRow) {
  // Only the row is written and no database is installed, so there is no data to warn about.
  Exec("INSERT INTO DITTE (COD, DES) VALUES ('0003', 'MAI APERTA')");
  TWinDITTE w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "0003");
  // One answer is enough, as the second question is not asked for a company without files.
  boxes.answers = {true};
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(w.LastDelDone) << Errors().toStdString();
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
  EXPECT_EQ(boxes.questions, QStringList{"Conferma cancellazione ?"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DITTE WHERE COD = '0003'").toInt(), 0);
  // The database of 0002 is a neighbour here and must survive.
  EXPECT_TRUE(QFileInfo::exists(database));
}

}  // namespace
}  // namespace crv::testing
