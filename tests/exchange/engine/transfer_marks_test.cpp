// The marks of an export while another workstation commits: a document
// changed in any row of any table it travels with, deleted, or given a
// row, stays unmarked and is counted, whether the change lands before the
// rows are compared or as the marks' write begins; the others are marked.
#include <QDir>

#include "exchange/engine/transfer_export.h"
#include "exchange/transfer_fixture.h"

namespace crv::test {
namespace {

struct StationCase {
  const char* title;
  QStringList statements;  // the other workstation's one transaction
  const char* movivaMarks;
  const char* gioconMarks;
  int changed;                  // documents told as changed
  bool customerMarked = true;   // the customer of both documents, sent as changed
};

// When the other workstation commits: before the rows are compared, or
// once they were, as the marks' write begins.
enum class Moment { BeforeComparison, AsTheWriteBegins };

const StationCase kCases[] = {
    {"a column of the document", {"UPDATE MOVIVA SET NOTE = 'CORRETTA' WHERE IDDOC = 900102"}, "900101:3,900102:1",
     "900101:3,900102:1", 1},
    {"a column of one VAT line", {"UPDATE RIGIVA SET IMP = 5 WHERE IDDOC = 900102 AND IDRIG = 2"}, "900101:3,900102:1",
     "900101:3,900102:1", 1},
    {"a column of the entry", {"UPDATE GIOCON SET DESMOV = 'CORRETTA' WHERE IDDOC = 900101"}, "900101:1,900102:3",
     "900101:1,900102:3", 1},
    {"a column of one journal line", {"UPDATE MOVCON SET AVERE = 0.01 WHERE IDDOC = 900102 AND IDRIG = 2"},
     "900101:3,900102:1", "900101:3,900102:1", 1},
    {"a text's case", {"UPDATE MOVCON SET KEYCONTO = 'c-900001' WHERE IDDOC = 900101 AND IDRIG = 1"},
     "900101:1,900102:3", "900101:1,900102:3", 1},
    {"a journal line deleted", {"DELETE FROM MOVCON WHERE IDDOC = 900102 AND IDRIG = 2"}, "900101:3,900102:1",
     "900101:3,900102:1", 1},
    {"a VAT line added", {"INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA) VALUES (900102, 3, '22')"}, "900101:3,900102:1",
     "900101:3,900102:1", 1},
    {"a row of a side table added", {"INSERT INTO MOVIVAMARG (IDDOC, TOTALE) VALUES (900101, 10)"}, "900101:1,900102:3",
     "900101:1,900102:3", 1},
    {"the document deleted",
     {"DELETE FROM MOVCON WHERE IDDOC = 900102", "DELETE FROM RIGIVA WHERE IDDOC = 900102",
      "DELETE FROM GIOCON WHERE IDDOC = 900102", "DELETE FROM MOVIVA WHERE IDDOC = 900102"},
     "900101:3", "900101:3", 1},
    {"both documents", {"UPDATE RIGIVA SET IVA = 1 WHERE IDRIG = 1 AND IDDOC > 900000"}, "900101:1,900102:1",
     "900101:1,900102:1", 2},
    // Commits that leave the sent rows as they were: all is marked.
    {"a value written again as it was", {"UPDATE MOVIVA SET CODCLI = CODCLI, DATREG = DATREG WHERE IDDOC > 900000"},
     "900101:3,900102:3", "900101:3,900102:3", 0},
    {"a number written again as a real", {"UPDATE MOVCON SET IDRIG = 2.0 WHERE IDDOC = 900102 AND IDRIG = 2"},
     "900101:3,900102:3", "900101:3,900102:3", 0},
    {"another document posted", {"INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (900200, '2011-06-15', 'ALTRA')"},
     "900101:3,900102:3", "900101:3,900102:3", 0},
    {"the customer", {"UPDATE CLIENTI SET DES = 'ROSSI SPA' WHERE COD = '900001'"}, "900101:3,900102:3",
     "900101:3,900102:3", 0, false},
};

class TransferMarksFixture : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    folder_ = QFileInfo(Source()).path();
    run_ = HeadOfficeExport();
  }

  QString Marks(const char* table) {
    return company_.Db()
        .SelectValue(QStringLiteral("SELECT group_concat(IDDOC || ':' || FLAGTRASF) FROM (SELECT * FROM %1 WHERE "
                                    "IDDOC BETWEEN 900100 AND 900199 ORDER BY IDDOC)")
                         .arg(QLatin1String(table)))
        .toString();
  }

  // The export of extract while another workstation runs statements, in
  // one transaction, at moment; during gets what it failed with.
  Outcome ExportWhileAnotherCommits(const TransferExtract& extract, Moment moment, const QStringList& statements,
                                    QString* during, QStringList* notes) {
    TMAdoConnection other;
    if (!other.Open(Source())) return Outcome::Failure(other.LastError());
    other.SetBusyTimeout(0);
    bool done = false;
    const auto commit = [&] {
      if (done) return;
      done = true;
      bool ok = other.Execute("BEGIN IMMEDIATE");
      for (const QString& sql : statements) ok = ok && other.Execute(sql);
      if (!ok || !other.Execute("COMMIT")) *during = other.LastError();
    };
    RunProgress progress;
    progress.phase = [&](const QString& text, int) {
      if (moment == Moment::AsTheWriteBegins && text == QLatin1String("Marcatura dei movimenti trasferiti")) commit();
    };
    const auto station = [&](TransferStep step) {
      if (moment == Moment::BeforeComparison && step == TransferStep::Pack) commit();
      return false;
    };
    QString package;
    const Outcome r = WriteTransfer(company_.Db(), run_, extract, &package, progress, station, notes);
    if (r && !done) return Outcome::Failure("the other workstation never committed");
    return r;
  }

  QString folder_;
  TransferRun run_;
};

// A case's title and moment as a test's name.
std::string MomentCaseName(const char* title, Moment moment) {
  std::string name = title;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + (moment == Moment::BeforeComparison ? "_BeforeComparison" : "_AsTheWriteBegins");
}

class TransferMarksTest : public TransferMarksFixture, public ::testing::WithParamInterface<std::tuple<int, Moment>> {};

TEST_P(TransferMarksTest, ADocumentChangedByAnotherStationStaysUnmarked) {
  const StationCase& c = kCases[std::get<0>(GetParam())];
  const Moment moment = std::get<1>(GetParam());
  // The customer goes as changed: its own row is compared too.
  ASSERT_TRUE(company_.Db().Execute("UPDATE CLIENTI SET FLAGTRASF = 2 WHERE COD = '900001'"));
  const TransferExtract extract = Extract();
  ASSERT_EQ(extract.customers, QStringList{"900001"});

  QString during;
  QStringList notes;
  const Outcome r = ExportWhileAnotherCommits(extract, moment, c.statements, &during, &notes);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(during, QString());
  EXPECT_EQ(Marks("MOVIVA"), c.movivaMarks);
  EXPECT_EQ(Marks("GIOCON"), c.gioconMarks);
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM CLIENTI WHERE COD = '900001'").toInt() == 3,
            c.customerMarked);
  if (c.changed == 0) {
    EXPECT_EQ(notes, QStringList());
  } else {
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(QString::number(c.changed) + " movimenti variati")) << notes[0].toStdString();
  }
  // Both went, as they were read.
  TMAdoConnection sent;
  ASSERT_TRUE(sent.Open(QDir(folder_).filePath("T-ABCDEF123456-00001.mdb")));
  EXPECT_EQ(sent.SelectValue("SELECT group_concat(IDDOC) FROM (SELECT IDDOC FROM MOVIVA ORDER BY IDDOC)").toString(),
            "900101,900102");
}

// A journal entry sent alone, to which another station gives a VAT header
// as the marks begin: the entry is marked, the header was never sent.
TEST_F(TransferMarksFixture, AVatHeaderGivenToASentJournalEntryIsNotMarkedSent) {
  ASSERT_TRUE(company_.Db().Execute("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, OKFISC, OKINI, DESMOV, OKIVA, "
                                    "FLAGTRASF) VALUES (900150, '2011-03-10', '2011', '03', -1, 0, 'GIROCONTO', 0, 1)"));
  ASSERT_TRUE(company_.Db().Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, ANNO, MESE, OKFISC, OKINI, DARE, "
                                    "AVERE) VALUES (900150, 1, '10-01-01', '2011-03-10', '2011', '03', -1, 0, 5, 0), "
                                    "(900150, 2, 'C-900001', '2011-03-10', '2011', '03', -1, 0, 0, 5)"));
  const TransferExtract extract = Extract(1, true);
  ASSERT_EQ(extract.journal.size(), 1);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  bool done = false;
  RunProgress progress;
  progress.phase = [&](const QString& text, int) {
    if (done || text != QLatin1String("Marcatura dei movimenti trasferiti")) return;
    done = true;
    EXPECT_TRUE(other.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG, FLAGTRASF) VALUES (900150, '2', "
                              "'2011-03-10', 1)"))
        << other.LastError().toStdString();
  };
  QString package;
  const Outcome r = WriteTransfer(company_.Db(), run_, extract, &package, progress, {}, nullptr);
  ASSERT_TRUE(r) << r.Message().toStdString();
  ASSERT_TRUE(done);
  EXPECT_EQ(Marks("GIOCON"), "900101:3,900102:3,900150:3");
  EXPECT_EQ(Marks("MOVIVA"), "900101:3,900102:3,900150:1");
}

// A customer or supplier the transfer holds, never sent before (FLAGTRASF
// 1), changed by another workstation while the export runs: the package
// has the old row, so the row is marked changed after it was sent and the
// next export sends it; one left as it was is marked sent, whatever
// brought it into the transfer (the documents' customer, the supplier of
// the customer's summary account).
struct RegisterCase {
  const char* title;
  const char* statement;
  int customerMark;  // CLIENTI 900001, named by both documents
  int supplierMark;  // FORNITO 900002, the customer's summary account
};

const RegisterCase kRegisterCases[] = {
    {"the documents' customer renamed", "UPDATE CLIENTI SET DES = 'ROSSI SPA' WHERE COD = '900001'", 2, 3},
    {"the chain's supplier renamed", "UPDATE FORNITO SET DES = 'BIANCHI SRL' WHERE COD = '900002'", 3, 2},
    {"a name written again as it was", "UPDATE CLIENTI SET DES = DES WHERE COD = '900001'", 3, 3},
};

class RegisterMarksTest : public TransferMarksFixture,
                          public ::testing::WithParamInterface<std::tuple<int, Moment>> {};

TEST_P(RegisterMarksTest, ARegisterRowChangedWhileItIsSentTravelsAgain) {
  const RegisterCase& c = kRegisterCases[std::get<0>(GetParam())];
  const Moment moment = std::get<1>(GetParam());
  for (const char* table : {"CLIENTI", "FORNITO"})
    ASSERT_TRUE(company_.Db().Execute(QStringLiteral("UPDATE %1 SET FLAGTRASF = 1").arg(QLatin1String(table))));
  const TransferExtract extract = Extract();
  ASSERT_TRUE(extract.customers.isEmpty() && extract.suppliers.isEmpty());
  // The register routine of another workstation, without the company lock.
  QString during;
  const Outcome r = ExportWhileAnotherCommits(extract, moment, {c.statement}, &during, nullptr);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(during, QString());
  TMAdoConnection sent;
  ASSERT_TRUE(sent.Open(QDir(folder_).filePath("T-ABCDEF123456-00001.mdb")));
  EXPECT_EQ(sent.SelectValue("SELECT DES FROM CLIENTI WHERE COD = '900001'").toString(), "ROSSI");
  EXPECT_EQ(sent.SelectValue("SELECT DES FROM FORNITO WHERE COD = '900002'").toString(), "BIANCHI");
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM CLIENTI WHERE COD = '900001'").toInt(), c.customerMark);
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM FORNITO WHERE COD = '900002'").toInt(), c.supplierMark);
  // The documents went as they were.
  EXPECT_EQ(Marks("MOVIVA"), "900101:3,900102:3");
  // The next export sends what changed.
  const TransferExtract next = Extract();
  EXPECT_EQ(next.customers, c.customerMark == 2 ? QStringList{"900001"} : QStringList());
  EXPECT_EQ(next.suppliers, c.supplierMark == 2 ? QStringList{"900002"} : QStringList());
}

std::string RegisterCaseName(const ::testing::TestParamInfo<std::tuple<int, Moment>>& info) {
  return MomentCaseName(kRegisterCases[std::get<0>(info.param)].title, std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, RegisterMarksTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kRegisterCases))),
                                            ::testing::Values(Moment::BeforeComparison, Moment::AsTheWriteBegins)),
                         RegisterCaseName);

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Moment>>& info) {
  return MomentCaseName(kCases[std::get<0>(info.param)].title, std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryChange, TransferMarksTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCases))),
                                            ::testing::Values(Moment::BeforeComparison, Moment::AsTheWriteBegins)),
                         CaseName);

}  // namespace
}  // namespace crv::test
