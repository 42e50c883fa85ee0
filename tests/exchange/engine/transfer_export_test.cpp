// The export of movements: what the selection finds, and the run that
// writes, checks, packs and marks them, whole or not at all.
#include <QDir>
#include <QFile>

#include <QProcess>

#include "common/folders.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/transfer_fixture.h"
#include "platform/inifile.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

class TransferExportTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    folder_ = QFileInfo(Source()).path();
    run_ = HeadOfficeExport();
    run_.note = "Nota per lo studio";
  }

  QStringList TransferFiles() { return QDir(folder_).entryList({"T-*"}, QDir::Files); }
  // A written transfer moved back into the working folder of a run whose
  // process is gone, as an export killed before its files took their
  // names leaves it; the folder, empty when the files could not move.
  QString IntoDeadRun(const QString& transfer) {
    const QString dead = QDir(folder_).filePath(".invio-DEAD0001-999999-1-abcdef");
    if (!QDir().mkpath(dead)) return {};
    for (const char* ext : {".mdb", ".zip"})
      if (!QFile::rename(QDir(folder_).filePath(transfer + ext), dead + "/" + transfer + ext)) return {};
    return dead;
  }

  QString folder_;
  TransferRun run_;
};

TEST_F(TransferExportTest, TheSelectionFindsTheTickedRegistersOfThePeriod) {
  struct Case {
    const char* title;
    std::function<void(TransferSelection&)> change;
    QList<qint64> expected;
  } cases[] = {
      {"sales of March", [](TransferSelection&) {}, {900101, 900102}},
      {"no register ticked", [](TransferSelection& s) { s.par.CheckFattVen = false; }, {}},
      {"purchases only", [](TransferSelection& s) { s.par.CheckFattVen = false; s.par.CheckFattAcq = true; }, {}},
      {"dates narrow the month", [](TransferSelection& s) { s.par.DADATA = QDate(2011, 3, 10); }, {900102}},
      {"another quarter", [](TransferSelection& s) { s.par.TRIM = 2; }, {}},
      {"already sent", [this](TransferSelection&) {
         company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 3 WHERE IDDOC = 900101");
       }, {900102}},
      {"another activity", [](TransferSelection& s) { s.par.CODATT = "'OR 1"; }, {}},
  };
  for (const Case& c : cases) {
    TransferSelection s;
    s.par.CheckFattVen = true;
    s.par.ANNO = "2011";
    s.par.MESE = 3;
    c.change(s);
    TransferExtract e;
    ASSERT_TRUE(ExtractTransfer(company_.Db(), s, &e)) << c.title;
    QList<qint64> ids;
    for (const TransferVatLine& l : e.vat) ids << l.IDDOC;
    EXPECT_EQ(ids, c.expected) << c.title;
  }
}

// The period sent spans the registration dates of what the transfer
// carries: a document the receiver's rule would refuse (a journal line
// dated after its header) is left out and sets none; the receiver reads
// why in the note.
TEST_F(TransferExportTest, TheSentPeriodSpansWhatTheTransferCarries) {
  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVCON SET DATREG = '2011-03-25 00:00:00' WHERE IDDOC = 900102 AND "
                                    "IDRIG = 2"));
  QStringList notes;
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr, {}, {}, &notes));
  EXPECT_TRUE(notes.join("\n").contains("(rif. 900102)")) << notes.join("\n").toStdString();
  TMAdoConnection t;
  ASSERT_TRUE(t.Open(QDir(folder_).filePath("T-ABCDEF123456-00001.mdb")));
  EXPECT_EQ(t.SelectValue("SELECT MOV_DAL || ' ' || MOV_AL FROM INFO").toString(), "2011-03-01 2011-03-01");
  EXPECT_TRUE(t.SelectValue("SELECT NOTE FROM INFO").toString().contains("(rif. 900102)"));
}

TEST_F(TransferExportTest, AWrittenTransferIsPackedMarkedAndNumbered) {
  ASSERT_TRUE(company_.Db().Execute("UPDATE FORNITO SET FLAGTRASF = 2 WHERE COD = '900002'"));
  const TransferExtract e = Extract();
  EXPECT_EQ(e.suppliers, QStringList{"900002"});
  QString package;
  run_.note = "Nota\tper lo studio";  // a tab pasted into the note arrives as a blank
  const Outcome r = WriteTransfer(company_.Db(), run_, e, &package);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00001.mdb", "T-ABCDEF123456-00001.zip"}));
  EXPECT_EQ(package, QDir(folder_).filePath("T-ABCDEF123456-00001.zip"));

  TMAdoConnection t;
  ASSERT_TRUE(t.Open(QDir(folder_).filePath("T-ABCDEF123456-00001.mdb")));
  QList<QVariantList> info;
  ASSERT_TRUE(t.Select("SELECT COD, MOV_DAL, MOV_AL, NOTE, NOMEPROC, SEDE, SERIAL FROM INFO", {}, &info));
  ASSERT_EQ(info.size(), 1);
  EXPECT_EQ(info[0][0].toString(), "01");
  EXPECT_EQ(info[0][1].toString(), "2011-03-01");
  EXPECT_EQ(info[0][2].toString(), "2011-03-20");
  EXPECT_EQ(info[0][3].toString(), "Nota per lo studio");
  EXPECT_EQ(info[0][4].toString(), "CORVELAWIN");
  EXPECT_EQ(info[0][5].toString(), "00");
  EXPECT_EQ(info[0][6].toString(), "ABCDEF123456");

  // Kind 1 marks every sent row 3: documents, entries, their customer,
  // the changed supplier.
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(FLAGTRASF) FROM MOVIVA WHERE IDDOC > 900000").toString(),
            "3,3");
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(FLAGTRASF) FROM GIOCON WHERE IDDOC > 900000").toString(),
            "3,3");
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM CLIENTI WHERE COD = '900001'").toInt(), 3);
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM FORNITO WHERE COD = '900002'").toInt(), 3);
  const TRecTrasfPar after = ReadTrasfPar(run_.parametersFile, "VIVURA");
  EXPECT_EQ(after.PROG, "00002");
  EXPECT_EQ(after.DATA, run_.now);
  // Nothing is left to send, and the next number is free.
  EXPECT_TRUE(Extract().Empty());
}

TEST_F(TransferExportTest, AFailureAtEachStepLeavesMarksParametersAndFilesAsBefore) {
  TRecTrasfPar par;
  par.PROG = "00007";
  ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  const QByteArray parBefore = [&] {
    QFile f(run_.parametersFile);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const QStringList flagsBefore = DumpTable(company_.Db(), "MOVIVA") + DumpTable(company_.Db(), "GIOCON") +
                                  DumpTable(company_.Db(), "CLIENTI");
  for (const TransferStep step : {TransferStep::Copy, TransferStep::Check, TransferStep::Pack, TransferStep::Mark}) {
    const Outcome r =
        WriteTransfer(company_.Db(), run_, Extract(), nullptr, {}, [&](TransferStep s) { return s == step; });
    EXPECT_FALSE(r) << int(step);
    EXPECT_TRUE(r.Message().startsWith("Errore durante il trasferimento\n")) << r.Message().toStdString();
    EXPECT_TRUE(TransferFiles().isEmpty()) << int(step) << TransferFiles().join(",").toStdString();
    EXPECT_EQ(QDir(folder_).entryList({".invio-*"}, QDir::AllEntries | QDir::Hidden), QStringList()) << int(step);
    EXPECT_EQ(DumpTable(company_.Db(), "MOVIVA") + DumpTable(company_.Db(), "GIOCON") +
                  DumpTable(company_.Db(), "CLIENTI"),
              flagsBefore)
        << int(step);
    QFile f(run_.parametersFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), parBefore) << int(step);
  }
  // The company lock was given back each time: the next run goes through.
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr));
  EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00007.mdb", "T-ABCDEF123456-00007.zip"}));
}

// A number whose transfer is there is passed over, also one holding a
// whole transfer whose rows were never marked (a receiver may hold it);
// one holding a database an export of an earlier version left half
// written is used again; a number typed by hand that is not one is
// refused.
TEST_F(TransferExportTest, AnEarlierTransferOrAHandTypedNumberIsNeverOverwritten) {
  TRecTrasfPar par;
  par.PROG = "00003";
  ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  {
    QFile f(QDir(folder_).filePath("T-ABCDEF123456-00003.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // 00004: the template alone, as a writer killed before its commit left it.
  ASSERT_TRUE(QFile::copy(templatePath_, QDir(folder_).filePath("T-ABCDEF123456-00004.mdb")));
  QString package;
  Outcome r = WriteTransfer(company_.Db(), run_, Extract(), &package);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(QFileInfo(package).fileName(), "T-ABCDEF123456-00004.zip");
  EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00003.zip", "T-ABCDEF123456-00004.mdb",
                                          "T-ABCDEF123456-00004.zip"}));
  QFile earlier(QDir(folder_).filePath("T-ABCDEF123456-00003.zip"));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
  EXPECT_EQ(ReadTrasfPar(run_.parametersFile, "VIVURA").PROG, "00005");

  // A whole transfer at 00005 whose rows were never marked: its export
  // (of an earlier version) died before the marks.
  ASSERT_TRUE(QFile::copy(QDir(folder_).filePath("T-ABCDEF123456-00004.mdb"),
                          QDir(folder_).filePath("T-ABCDEF123456-00005.mdb")));
  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
  ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET FLAGTRASF = 1"));
  const Outcome unmarked = CheckStoredTransfer(company_.Db(), QDir(folder_).filePath("T-ABCDEF123456-00005.mdb"));
  EXPECT_EQ(unmarked.Message(),
            QString::fromUtf8("Il trasferimento T-ABCDEF123456-00005.mdb non è completo: i suoi movimenti non "
                              "risultano trasferiti"));
  // "Copia" sends it no more: nothing is packed.
  QString repacked;
  EXPECT_EQ(RepackStoredTransfer(company_.Db(), QDir(folder_).filePath("T-ABCDEF123456-00005.mdb"), &repacked).Message(),
            unmarked.Message());
  EXPECT_FALSE(QFileInfo::exists(QDir(folder_).filePath("T-ABCDEF123456-00005.zip")));
  // The next export passes over it.
  r = WriteTransfer(company_.Db(), run_, Extract(), &package);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(QFileInfo(package).fileName(), "T-ABCDEF123456-00006.zip");
  EXPECT_TRUE(CheckStoredTransfer(company_.Db(), QDir(folder_).filePath("T-ABCDEF123456-00006.mdb")));
  r = RepackStoredTransfer(company_.Db(), QDir(folder_).filePath("T-ABCDEF123456-00006.mdb"), &repacked);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(repacked, QDir(folder_).filePath("T-ABCDEF123456-00006.zip"));

  par.PROG = "../1";
  ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
  const QStringList files = TransferFiles();
  r = WriteTransfer(company_.Db(), run_, Extract(), nullptr);
  EXPECT_FALSE(r);
  EXPECT_EQ(TransferFiles(), files);
  EXPECT_EQ(WriteTransfer(company_.Db(), run_, TransferExtract{}, nullptr).Message(),
            "Bisogna eseguire l'estrazione dal pulsante \"Estrai\"");
}

// An export that died after its marks were committed is completed by the
// next one: its files take their names; one that died before is removed.
TEST_F(TransferExportTest, TheNextExportSettlesWhatADeadOneLeft) {
  struct Case {
    const char* title;
    bool marked;  // the dead export's marks were committed
  } cases[] = {{"died before the marks", false}, {"died after the marks", true}};
  for (const Case& c : cases) {
    // A company that sent nothing yet.
    ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
    ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET FLAGTRASF = 1"));
    ASSERT_TRUE(company_.Db().Execute("DELETE FROM FLAGVALUE WHERE FLAGNAME = ?", {kLastSentTransferFlag}));
    TRecTrasfPar par;
    par.PROG = "00002";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    for (const QString& f : TransferFiles()) QFile::remove(QDir(folder_).filePath(f));
    // A transfer written by the export, its working folder named after a
    // run whose process is gone.
    ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr)) << c.title;
    const QString dead = IntoDeadRun("T-ABCDEF123456-00002");
    ASSERT_FALSE(dead.isEmpty()) << c.title;
    if (!c.marked) {
      ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
      ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET FLAGTRASF = 1"));
      ASSERT_TRUE(company_.Db().Execute("DELETE FROM FLAGVALUE WHERE FLAGNAME = ?", {kLastSentTransferFlag}));
    }
    par.PROG = "00002";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    // A row changed since: the next export has something to send.
    ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 2 WHERE IDDOC = 900102"));
    QString package;
    const Outcome r = WriteTransfer(company_.Db(), run_, Extract(), &package);
    ASSERT_TRUE(r) << c.title << ": " << r.Message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dead)) << c.title;
    if (c.marked) {
      EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00002.mdb", "T-ABCDEF123456-00002.zip",
                                              "T-ABCDEF123456-00003.mdb", "T-ABCDEF123456-00003.zip"}))
          << c.title;
    } else {
      EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00002.mdb", "T-ABCDEF123456-00002.zip"})) << c.title;
    }
    EXPECT_EQ(QDir(folder_).entryList({".invio-*"}, QDir::AllEntries | QDir::Hidden), QStringList()) << c.title;
  }
}

// What the stored transfers of the company folder hold: each document with
// the transfers that hold it, the complete ones only (those the
// consultation lists and "Copia" sends).
QMap<QString, QStringList> ListedDocuments(TMAdoConnection& company, const QString& folder) {
  QMap<QString, QStringList> held;
  for (const QString& name : QDir(folder).entryList({"T-*.mdb"}, QDir::Files)) {
    if (!CheckStoredTransfer(company, QDir(folder).filePath(name))) continue;
    TMAdoConnection t;
    EXPECT_TRUE(t.Open(QDir(folder).filePath(name)));
    QList<QVariantList> rows;
    EXPECT_TRUE(t.Select("SELECT 'MOVIVA ' || IDDOC FROM MOVIVA UNION ALL SELECT 'GIOCON ' || IDDOC FROM GIOCON", {},
                         &rows));
    for (const QVariantList& r : rows) held[r[0].toString()] << name;
  }
  return held;
}

QMap<QString, QStringList> BothDocumentsIn(const QString& name) {
  return {{"GIOCON 900101", {name}}, {"GIOCON 900102", {name}}, {"MOVIVA 900101", {name}}, {"MOVIVA 900102", {name}}};
}

// An export that died after its marks were committed and before its files
// took their names is completed by the next export even when that one has
// nothing of its own to send, and by the export window's extraction: its
// transfer is listed, complete, holding exactly the rows marked.
TEST_F(TransferExportTest, AnExportWithNothingNewStillCompletesWhatADeadOneSent) {
  const struct Case {
    const char* title;
    std::function<Outcome()> next;
    const char* answer;  // empty: success
  } cases[] = {
      {"the window's extraction", [this] { return SettleTransferExports(company_.Db(), run_); }, ""},
      {"an export with nothing new", [this] { return WriteTransfer(company_.Db(), run_, Extract(), nullptr); },
       "Nessun movimento da trasferire"},
  };
  for (const Case& c : cases) {
    // A company that sent nothing yet.
    ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
    ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET FLAGTRASF = 1"));
    ASSERT_TRUE(company_.Db().Execute("DELETE FROM FLAGVALUE WHERE FLAGNAME = ?", {kLastSentTransferFlag}));
    for (const QString& f : TransferFiles()) QFile::remove(QDir(folder_).filePath(f));
    TRecTrasfPar par;
    par.PROG = "00002";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr)) << c.title;
    // Killed after the marks: the files still in the dead run's folder,
    // the parameters not advanced.
    const QString dead = IntoDeadRun("T-ABCDEF123456-00002");
    ASSERT_FALSE(dead.isEmpty()) << c.title;
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    ASSERT_TRUE(Extract().Empty()) << c.title;

    const Outcome r = c.next();
    EXPECT_EQ(r.Message(), QString::fromUtf8(c.answer)) << c.title;
    EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00002.mdb", "T-ABCDEF123456-00002.zip"})) << c.title;
    EXPECT_FALSE(QFileInfo::exists(dead)) << c.title;
    EXPECT_EQ(ListedDocuments(company_.Db(), folder_), BothDocumentsIn("T-ABCDEF123456-00002.mdb")) << c.title;
    // The number the settled transfer took is never proposed again.
    EXPECT_EQ(ReadTrasfPar(run_.parametersFile, run_.programKind).PROG, "00003") << c.title;
  }
}

// A whole transfer under the next number whose rows are not marked as sent
// (an earlier version died before its marks, or the company file was
// restored from a backup made before them) keeps its number, which a
// receiver may hold: the next export takes the number after it, and the
// documents go again in that one.
TEST_F(TransferExportTest, AnUnmarkedTransferUnderTheNextNumberKeepsIt) {
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr));
  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 1"));
  ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET FLAGTRASF = 1"));
  ASSERT_TRUE(company_.Db().Execute("DELETE FROM FLAGVALUE WHERE FLAGNAME = ?", {kLastSentTransferFlag}));
  TRecTrasfPar par;
  par.PROG = "00001";
  ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  EXPECT_EQ(ListedDocuments(company_.Db(), folder_), (QMap<QString, QStringList>{}));

  QString package;
  const Outcome r = WriteTransfer(company_.Db(), run_, Extract(), &package);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(QFileInfo(package).fileName(), "T-ABCDEF123456-00002.zip");
  EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00001.mdb", "T-ABCDEF123456-00001.zip",
                                          "T-ABCDEF123456-00002.mdb", "T-ABCDEF123456-00002.zip"}));
  QMap<QString, QStringList> both = BothDocumentsIn("T-ABCDEF123456-00001.mdb");
  for (QStringList& names : both) names << "T-ABCDEF123456-00002.mdb";
  EXPECT_EQ(ListedDocuments(company_.Db(), folder_), both);
  EXPECT_EQ(ReadTrasfPar(run_.parametersFile, "VIVURA").PROG, "00003");
}

// Two exports of one company from two connections, each with the list it
// extracted before either wrote: the second sends nothing the first sent.
// While another process holds the company's exports, an export waits, then
// refuses before it reads or writes anything.
TEST_F(TransferExportTest, TwoExportsOfOneCompanyNeverSendADocumentTwice) {
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  const TransferExtract first = Extract(), second = Extract();
  ASSERT_EQ(second.vat.size(), 2);
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, first, nullptr));
  EXPECT_EQ(WriteTransfer(other, run_, second, nullptr).Message(), "Nessun movimento da trasferire");
  EXPECT_EQ(TransferFiles(), (QStringList{"T-ABCDEF123456-00001.mdb", "T-ABCDEF123456-00001.zip"}));
  EXPECT_EQ(ListedDocuments(company_.Db(), folder_), BothDocumentsIn("T-ABCDEF123456-00001.mdb"));

  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 2 WHERE IDDOC = 900102"));
  QProcess station;
  station.start(CRV_EXCHANGE_STATION_PATH, {"lock", DataRoot, "INVIO0001"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs));
  ASSERT_EQ(station.readLine().trimmed(), "held");
  const QStringList marks = DumpTable(company_.Db(), "MOVIVA");
  const Outcome refused = WriteTransfer(company_.Db(), run_, Extract(), nullptr);
  EXPECT_EQ(refused.Message(), QString::fromUtf8("Errore durante il trasferimento\nesportazione della ditta 0001 già in corso"));
  EXPECT_EQ(DumpTable(company_.Db(), "MOVIVA"), marks);
  EXPECT_EQ(QDir(folder_).entryList({".invio-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
  station.closeWriteChannel();
  ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), nullptr));
  EXPECT_EQ(ListedDocuments(company_.Db(), folder_).value("MOVIVA 900102"),
            (QStringList{"T-ABCDEF123456-00001.mdb", "T-ABCDEF123456-00002.mdb"}));
}

// The copy does not hold the company: another workstation commits while
// it runs. What another workstation changes or posts between the copy and
// the marks is not marked: the document changed is in the package as it
// was read and goes again, as it is now, with the next export; the one
// posted meanwhile goes with the next export only.
TEST_F(TransferExportTest, RowsChangedOrPostedDuringTheRunAreNeverMarkedUnsent) {
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  other.SetBusyTimeout(0);
  QString during;
  const auto station = [&](TransferStep step) {
    // A sale like the others, posted whole.
    if (step == TransferStep::Copy)
      for (const char* sql :
           {"BEGIN",
            "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCAU, CODCLI, CODANA, DATREG, DATDOC, ANNO, MESE, TOTFATT, FLAGTRASF) "
            "VALUES (900103, '2', 'V01', '900001', 'C-900001', '2011-03-25', '2011-03-25', '2011', '03', 61, 1)",
            "INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA, DET) VALUES (900103, 1, '22', 50, 11, 100)",
            "INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, OKFISC, OKINI, OKIVA, FLAGTRASF) VALUES (900103, "
            "'2011-03-25', '2011', '03', -1, 0, -1, 1)",
            "INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, ANNO, MESE, OKFISC, OKINI, DARE, AVERE) VALUES "
            "(900103, 1, 'C-900001', '2011-03-25', '2011', '03', -1, 0, 61, 0), (900103, 2, '10-01-01', '2011-03-25', "
            "'2011', '03', -1, 0, 0, 61)",
            "COMMIT"})
        if (during.isEmpty() && !other.Execute(sql)) during = "posted: " + other.LastError();
    if (step == TransferStep::Pack &&
        !other.Execute("UPDATE MOVCON SET NOTE = 'VARIATA' WHERE IDDOC = 900102 AND IDRIG = 1"))
      during = "changed: " + other.LastError();
    return false;
  };
  QString package;
  QStringList notes;
  const Outcome r = WriteTransfer(company_.Db(), run_, Extract(), &package, {}, station, &notes);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(during, QString());
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(IDDOC || ':' || FLAGTRASF) FROM MOVIVA WHERE IDDOC > 900000")
                .toString(),
            "900101:3,900102:1,900103:1");
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(IDDOC || ':' || FLAGTRASF) FROM GIOCON WHERE IDDOC > 900000")
                .toString(),
            "900101:3,900102:1,900103:1");
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].startsWith("1 movimenti variati")) << notes[0].toStdString();
  TMAdoConnection sent;
  ASSERT_TRUE(sent.Open(QDir(folder_).filePath("T-ABCDEF123456-00001.mdb")));
  EXPECT_EQ(sent.SelectValue("SELECT group_concat(IDDOC) FROM MOVIVA").toString(), "900101,900102");
  EXPECT_EQ(sent.SelectValue("SELECT NOTE FROM MOVCON WHERE IDDOC = 900102 AND IDRIG = 1").toString(), "");

  // The next export takes both, the change as it is now.
  ASSERT_TRUE(WriteTransfer(company_.Db(), run_, Extract(), &package, {}, {}, &notes));
  EXPECT_EQ(notes, QStringList());
  TMAdoConnection next;
  ASSERT_TRUE(next.Open(QDir(folder_).filePath("T-ABCDEF123456-00002.mdb")));
  EXPECT_EQ(next.SelectValue("SELECT group_concat(IDDOC) FROM MOVIVA").toString(), "900102,900103");
  EXPECT_EQ(next.SelectValue("SELECT NOTE FROM MOVCON WHERE IDDOC = 900102 AND IDRIG = 1").toString(), "VARIATA");
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(FLAGTRASF) FROM MOVIVA WHERE IDDOC > 900000").toString(),
            "3,3,3");
}

// A row changed once the rows were compared, as the marks' write begins,
// is found by the write's own check and its document stays unmarked.
TEST_F(TransferExportTest, ARowChangedAsTheMarksBeginIsNeverMarkedUnsent) {
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  other.SetBusyTimeout(0);
  QString during;
  RunProgress progress;
  progress.phase = [&](const QString& text, int) {
    if (text == QLatin1String("Marcatura dei movimenti trasferiti") &&
        !other.Execute("UPDATE MOVCON SET DARE = 7.25 WHERE IDDOC = 900101 AND IDRIG = 1"))
      during = other.LastError();
  };
  QString package;
  QStringList notes;
  const Outcome r = WriteTransfer(company_.Db(), run_, Extract(), &package, progress, {}, &notes);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(during, QString());
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(IDDOC || ':' || FLAGTRASF) FROM MOVIVA WHERE IDDOC > 900000")
                .toString(),
            "900101:1,900102:3");
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].startsWith("1 movimenti variati")) << notes[0].toStdString();
}

}  // namespace
}  // namespace crv::test
