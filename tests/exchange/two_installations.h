#pragma once
// Two installations of one company: the client's head office (site "00",
// the company of the fixture) sends its books to the accountant's office
// (kind 2); the office (site "XX", the receiver) imports them (kind 1) and
// sends back its corrections (kind 1), which the client imports (kind 3).
#include <QDir>

#include "entry/engine/journal_entry_save.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/mirror_books.h"

namespace crv::test {

class TwoInstallationsTest : public MirrorBooksTest {
 protected:
  void SetUp() override {
    MirrorBooksTest::SetUp();
    if (HasFatalFailure()) return;
    // The client (head office "00") sends its books to the office (kind 2);
    // the office receives them (kind 1) and sends back its corrections
    // (kind 1), which the client receives (kind 3).
    run_.kind = 2;
    run_.programKind = "VIVURA";
    TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
    par.SEDE = "00";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    receiverKind_ = 1;
    receiverSite_ = "XX";
    NewReceiver();
    ASSERT_TRUE(receiver_->Db().Execute(
        "INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)"));
    office_ = TransferBooks::HeadOfficeRun(receiver_->DatabasePath(), templatePath_);
    office_.serial = "STUDIO01";
    office_.programKind = "CRVWIN";
    office_.kind = 1;
    office_.now = QDateTime(QDate(2011, 12, 31), QTime(19, 0));
  }

  qint64 SaveSaleOf(CompanyContext& company, int number, double taxable, qint64 id = 0) {
    VatDocument s = Sales("V1", number, QDate(2011, 3, 10 + number), taxable);
    s.IDDOC = id;
    const Outcome saved = SaveVatDocument(company, s);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return s.IDDOC;
  }

  // A journal entry alone of amount (cash to a transfer account), saved at
  // one end: new, or over the entry id.
  qint64 SaveEntryOf(CompanyContext& company, double amount, qint64 id = 0, const QDate& day = QDate(2011, 5, 3)) {
    JournalEntry e;
    e.IDDOC = id;
    e.DATREG = day;
    e.DESMOV = QStringLiteral("GIROCONTO");
    e.lines = {Line("01-01-05", amount, 0), Line("01-02-04", 0, amount)};
    const Outcome saved = SaveJournalEntry(company, e);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return e.IDDOC;
  }
  double EntryAmount(TMAdoConnection& db, qint64 id) {
    return db.SelectValue("SELECT total(DARE) FROM MOVCON WHERE IDDOC = ?", {id}).toDouble();
  }

  // The office's package, copied outside its installation.
  QString SendFromTheOffice() {
    QString package;
    const Outcome r = TransferBooks::SendYear(receiver_->Db(), office_, 2011, &package);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return CopiedOutside(package);
  }
  Outcome ImportAtTheClient(const QString& package, TransferImportReport* report) {
    NoAnswers answers;
    const Outcome r = ImportTransferPackage(company_.Context(), package, company_.Installation().Root() + "/config/user001",
                                           ReceivingAt(company_, 3, "00"), answers, report);
    EXPECT_TRUE(answers.questions.isEmpty()) << answers.questions.join(", ").toStdString();
    EXPECT_TRUE(r) << r.Message().toStdString();
    return r;
  }

  // The client's package imported at the office, as the office's import
  // window of kind 1 does.
  Outcome ImportAtTheOffice(const QString& package, TransferImportReport* report = nullptr) {
    const Outcome r = Import(package, report);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return r;
  }

  // The office's document ids read as the client's: those it received from
  // the client, and its own through the client's map of them.
  QHash<qint64, qint64> OfficeToClient() {
    QHash<qint64, qint64> ids;
    QList<QVariantList> rows;
    EXPECT_TRUE(receiver_->Db().Select(
        "SELECT DESTID, ORIGID FROM IMP_IDDOC WHERE FILIALE = '00' AND TABNAME = 'IDDOC' AND DESTID > 0", {}, &rows));
    for (const QVariantList& r : rows) ids.insert(r[0].toLongLong(), r[1].toLongLong());
    rows.clear();
    EXPECT_TRUE(company_.Db().Select(
        "SELECT ORIGID, DESTID FROM IMP_IDDOC WHERE FILIALE = 'XX' AND TABNAME = 'IDDOC' AND DESTID > 0", {}, &rows));
    for (const QVariantList& r : rows) ids.insert(r[0].toLongLong(), r[1].toLongLong());
    return ids;
  }
  QString BookDifferences() {
    const QHash<qint64, qint64> ids = OfficeToClient();
    QStringList out;
    for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI"}) {
      const bool documents = table != QString("SALDI");
      const QStringList d =
          Difference(RowsThrough(receiver_->Db(), table, documents ? &ids : nullptr), RowsThrough(company_.Db(), table, nullptr));
      if (!d.isEmpty()) out << QString(table) + ":\n" + d.join("\n");
    }
    return out.join("\n");
  }
  double Total(TMAdoConnection& db, qint64 id) {
    return db.SelectValue("SELECT TOTFATT FROM MOVIVA WHERE IDDOC = ?", {id}).toDouble();
  }
  qint64 OfficeIdOf(qint64 client) {
    return receiver_->Db()
        .SelectValue("SELECT DESTID FROM IMP_IDDOC WHERE FILIALE = '00' AND TABNAME = 'IDDOC' AND ORIGID = ?", {client})
        .toLongLong();
  }

  TransferRun office_;
};


}  // namespace crv::test
