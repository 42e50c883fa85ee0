// What orders the versions a package brings cannot be moved back by a
// number an operator types or a package's name: the export never draws a
// number already sent, a receiver refuses a package whose name carries no
// number of the sender or a number the sender used for another content,
// and two versions of a document saved in one second travel as two.
#include <QDir>
#include <QFile>

#include "entry/engine/journal_entry_save.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_send_again.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/transfer_import_fixture.h"
#include "support/company_holder.h"

namespace crv::test {
namespace {

class TransferNumbersTest : public TransferImportTest {
 protected:
  TransferNumbersTest() { senderDocuments_ = 20; }

  TMAdoConnection& SenderDb() { return company_.Db(); }
  // A journal entry changed as a station saves it: the next package sends it.
  void Touch(int n, const QString& text) {
    const qint64 id = SenderDb()
                          .SelectValue("SELECT IDDOC FROM GIOCON WHERE OKIVA = 0 ORDER BY IDDOC LIMIT 1 OFFSET ?", {n})
                          .toLongLong();
    ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET DESMOV = ?, FLAGTRASF = 2, VARDAT = ? WHERE IDDOC = ?",
                                   {text, QString("2011-12-%1 10:00:00").arg(10 + n), id}));
  }
  void SetProg(const QString& prog) {
    TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
    par.PROG = prog;
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  }
};

// Three transfers sent, their files cleared from the company folder, and
// the progressive typed back to 00001, then to 00000: the next transfers
// are 00004 and 00005, and the parameters window's rule refuses what was
// typed.
TEST_F(TransferNumbersTest, AnExportNeverDrawsANumberAlreadySent) {
  QStringList sent{Send()};
  Touch(0, "SECONDO");
  sent << Send();
  Touch(1, "TERZO");
  sent << Send();
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(sent[n].endsWith(QString("-0000%1.zip").arg(n + 1))) << sent[n].toStdString();
  int last = 0;
  ASSERT_TRUE(ReadLastSentTransferNumber(SenderDb(), &last));
  EXPECT_EQ(last, 3);
  for (const QString& file : QDir(run_.companyFolder).entryList({"T-*"}, QDir::Files))
    ASSERT_TRUE(QFile::remove(QDir(run_.companyFolder).filePath(file)));

  const struct {
    const char* typed;
    const char* refusal;
  } typed[] = {{"00001", "Il progressivo deve essere maggiore di 00003"},
               {"00003", "Il progressivo deve essere maggiore di 00003"},
               {"00000", "Il progressivo deve essere maggiore di zero"},
               {"0A001", "Il progressivo deve essere formato da cifre"},
               {"00004", ""}};
  for (const auto& t : typed) {
    const QString refusal = TransferProgRefusal(SenderDb(), t.typed);
    EXPECT_TRUE(*t.refusal ? refusal.startsWith(t.refusal) : refusal.isEmpty()) << t.typed << ": " << refusal.toStdString();
  }

  SetProg("00001");
  Touch(2, "QUARTO");
  const QString fourth = Send();
  EXPECT_TRUE(fourth.endsWith("-00004.zip")) << fourth.toStdString();
  SetProg("00000");
  Touch(3, "QUINTO");
  const QString fifth = Send();
  EXPECT_TRUE(fifth.endsWith("-00005.zip")) << fifth.toStdString();
  EXPECT_EQ(ReadTrasfPar(run_.parametersFile, run_.programKind).PROG, "00006");
}

// The receiver has packages 1 and 2; package 3's content under the name of
// package 2, and under names that carry no number of the sender's, is
// refused naming it, nothing written; package 2 imported again, and 3
// under its own name, go in.
TEST_F(TransferNumbersTest, AReceiverRefusesANumberReusedOrNotThere) {
  // Exported on three days.
  run_.now = QDateTime(QDate(2011, 12, 1), QTime(18, 0));
  const QString first = Send();
  Touch(0, "SECONDO");
  run_.now = run_.now.addDays(1);
  const QString second = Send();
  Touch(1, "TERZO");
  run_.now = run_.now.addDays(1);
  const QString third = Send();

  Receiver();
  ASSERT_TRUE(Import(first));
  ASSERT_TRUE(Import(second));
  const QStringList before = CompanyState(receiver_->Db());
  {
    const Outcome r = Import(Repacked(third, {}, QFileInfo(second).fileName()));
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().contains(QFileInfo(second).completeBaseName() + ".mdb: il numero 2 del trasmittente SEDE00 "
                                                                            "è già stato importato"))
        << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains("riutilizzato")) << r.Message().toStdString();
    EXPECT_EQ(CompanyState(receiver_->Db()), before);
  }
  for (const char* name : {"T-SEDE00-0000000003.zip", "T-SEDE00-ABCDE.zip", "T-SEDE00-999999999.zip",
                           "T-SEDE00-00000.zip", "T-SEDE00.zip"}) {
    SCOPED_TRACE(name);
    const Outcome r = Import(Repacked(third, {}, name));
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().startsWith("File specificato non valido !\nil nome " + QFileInfo(name).completeBaseName() +
                                       ".mdb non porta il numero del trasferimento del trasmittente"))
        << r.Message().toStdString();
    EXPECT_EQ(CompanyState(receiver_->Db()), before);
  }
  TransferImportReport again;
  ASSERT_TRUE(Import(second, &again));
  ASSERT_TRUE(Import(third));
  EXPECT_EQ(Differences().toStdString(), "");
}

// The moment a package was made is a date and a time, compared as a moment:
// the same moment written another way is the same export (imported again),
// a text that is no moment is refused naming it.
TEST_F(TransferNumbersTest, TheMomentOfAPackageIsReadAsAMoment) {
  run_.now = QDateTime(QDate(2011, 12, 2), QTime(18, 0));
  const QString package = Send();
  Receiver();
  ASSERT_TRUE(Import(package));
  TransferImportReport again;
  const Outcome same = Import(Repacked(package, {"UPDATE INFO SET DATAORA = '2011-12-02T18:00:00.000'"}), &again);
  EXPECT_TRUE(same) << same.Message().toStdString();
  for (const char* moment : {"ieri sera", "2011-13-45 18:00:00"}) {
    const Outcome r = Import(Repacked(package, {QString("UPDATE INFO SET DATAORA = '%1'").arg(moment)}));
    EXPECT_FALSE(r) << moment;
    EXPECT_TRUE(r.Message().contains(
        QString("tabella INFO, colonna DATAORA, riga COD=01: data e ora non valide \"%1\"").arg(moment)))
        << r.Message().toStdString();
  }
  const Outcome none = Import(Repacked(package, {"UPDATE INFO SET DATAORA = NULL"}));
  EXPECT_TRUE(none.Message().contains("tabella INFO, colonna DATAORA, riga COD=01: data e ora del trasferimento mancanti"))
      << none.Message().toStdString();
}

// The number a progressive typed must pass is the last one sent: read on
// a company another station holds, the check says the company is busy and
// never lets the number through.
TEST_F(TransferNumbersTest, AProgressiveCheckedOnABusyCompanyIsToldBusy) {
  Send();
  ASSERT_TRUE(TransferProgRefusal(SenderDb(), "00001").startsWith("Il progressivo deve essere maggiore di 00001"));
  SenderDb().SetBusyTimeout(200);
  CompanyHolder other;
  ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, senderPath_, "write"));
  for (const char* typed : {"00001", "00002"}) {
    const FailureText refusal = TransferProgRefusal(SenderDb(), typed);
    EXPECT_EQ(refusal.kind(), FailureKind::Busy) << typed << ": " << refusal.toStdString();
    EXPECT_FALSE(refusal.isEmpty()) << typed;
  }
  ASSERT_TRUE(other.Release());
  EXPECT_TRUE(TransferProgRefusal(SenderDb(), "00002").isEmpty());
}

// The sender restored from a backup made after its first transfer: its
// company file, its folder's transfers and its parameters as they were. It
// sends the number of its second transfer again with what it redid; the
// head office refuses it, naming the highest number it holds. The sender
// puts that transfer's documents back among what goes next, and its next
// export, under a number of its own, goes in: both ends alike.
TEST_F(TransferNumbersTest, ARestoredSenderSendsAgainWhatItsReusedNumberCarried) {
  run_.now = QDateTime(QDate(2011, 12, 1), QTime(18, 0));
  const QString first = Send();
  const QString backup = Outside("backup.db"), parameters = Outside("backup.par");
  ASSERT_TRUE(SenderDb().Execute("VACUUM INTO ?", {backup})) << SenderDb().LastError().toStdString();
  ASSERT_TRUE(QFile::copy(run_.parametersFile, parameters));
  Touch(0, "SECONDO");
  run_.now = run_.now.addDays(1);
  const QString second = Send();
  Receiver();
  ASSERT_TRUE(Import(first));
  ASSERT_TRUE(Import(second));

  SenderDb().Close();
  RemoveDatabaseFile(senderPath_);
  ASSERT_TRUE(QFile::copy(backup, senderPath_));
  ASSERT_TRUE(SenderDb().Open(senderPath_));
  for (const QString& file : QDir(run_.companyFolder).entryList({"T-*-00002.*"}, QDir::Files))
    ASSERT_TRUE(QFile::remove(QDir(run_.companyFolder).filePath(file)));
  ASSERT_TRUE(QFile::remove(run_.parametersFile));
  ASSERT_TRUE(QFile::copy(parameters, run_.parametersFile));

  // Done again later: a stamp of its own.
  Touch(0, "SECONDO RIFATTO");
  ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET VARDAT = '2011-12-20 09:00:00' WHERE DESMOV = 'SECONDO RIFATTO'"));
  Touch(1, "TERZO");
  run_.now = run_.now.addDays(1);
  const QString reused = Send();
  ASSERT_TRUE(reused.endsWith("-00002.zip")) << reused.toStdString();
  const QStringList before = CompanyState(receiver_->Db());
  const Outcome refused = Import(reused);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.Message().contains("\"Ritrasferisci\"")) << refused.Message().toStdString();
  EXPECT_TRUE(refused.Message().contains("superiore a 00002")) << refused.Message().toStdString();
  EXPECT_EQ(CompanyState(receiver_->Db()), before);

  int marked = 0;
  ASSERT_TRUE(MarkStoredTransferToSendAgain(
      SenderDb(), QDir(run_.companyFolder).filePath(QFileInfo(reused).completeBaseName() + ".mdb"), &marked));
  EXPECT_EQ(marked, 2);
  run_.now = run_.now.addDays(1);
  const QString third = Send();
  EXPECT_TRUE(third.endsWith("-00003.zip")) << third.toStdString();
  TransferImportReport report;
  const Outcome r = Import(third, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "") << report.Text().toStdString();
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM GIOCON WHERE DESMOV = 'SECONDO RIFATTO'").toInt(), 1);
}

// A journal entry saved, sent, saved again in the same second (the
// company's clock stopped) and sent: the second version bears a stamp of
// its own and replaces the first whatever the order of the packages.
TEST_F(TransferNumbersTest, TwoVersionsSavedInOneSecondAreToldApart) {
  JournalEntry e;
  e.DATREG = QDate(2011, 9, 14);
  e.DESMOV = "PRIMA VERSIONE";
  e.lines = {TEntryLine{"01-01-01", "", Currency::FromUnits(100), Currency(), "", "", ""},
             TEntryLine{"01-01-02", "", Currency(), Currency::FromUnits(100), "", "", ""}};
  ASSERT_TRUE(SaveJournalEntry(company_.Context(), e));
  const QString first = Send();
  e.DESMOV = "SECONDA VERSIONE";
  e.lines[0].DARE = e.lines[1].AVERE = Currency::FromUnits(150);
  ASSERT_TRUE(SaveJournalEntry(company_.Context(), e));
  const QString second = Send();
  const QString stamp = SenderDb().SelectValue("SELECT VARDAT FROM GIOCON WHERE IDDOC = ?", {e.IDDOC}).toString();
  EXPECT_EQ(stamp, "2011-06-15 12:00:01") << "one second past the first version's";

  for (const QStringList& order : {QStringList{first, second}, QStringList{second, first}}) {
    Receiver();
    for (const QString& package : order) ASSERT_TRUE(Import(package));
    EXPECT_EQ(Differences().toStdString(), "") << QFileInfo(order.first()).baseName().toStdString();
    EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM GIOCON WHERE DESMOV = 'SECONDA VERSIONE'").toInt(), 1);
  }
}

}  // namespace
}  // namespace crv::test
