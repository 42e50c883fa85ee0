// The exchange back to the client: the office's corrections of the
// client's documents replace them at the client under their own ids, its
// deletions remove them, its own documents arrive as new; the client's
// next package sends none of them back as copies, but its own changes to
// them, which replace the office's. After client -> office -> client ->
// office both ends hold the same books; a sales number repeated by an
// import is told.
#include <QRegularExpression>

#include "entry/engine/document_removal.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/mirror_books.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferTwoWayTest : public MirrorBooksTest {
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

TEST_F(TransferTwoWayTest, BothEndsHoldTheSameBooksAfterTheExchangeBackAndForth) {
  // The client's three sales, sent to the office.
  const qint64 first = SaveSaleOf(company_.Context(), 1, 1000), second = SaveSaleOf(company_.Context(), 2, 1500),
               third = SaveSaleOf(company_.Context(), 3, 1850);
  ASSERT_EQ(Total(company_.Db(), third), 2257.0);
  ASSERT_TRUE(Import(Send()));
  const qint64 officeThird = OfficeIdOf(third), officeSecond = OfficeIdOf(second);
  ASSERT_GT(officeThird, 0);

  // The office corrects the third, deletes the second and issues a fourth;
  // the client meanwhile issues its own fourth.
  SaveSaleOf(receiver_->Context(), 3, 1861, officeThird);
  ASSERT_TRUE(test::RemovedVatDocument(receiver_->Context(), officeSecond));
  const qint64 officeFourth = SaveSaleOf(receiver_->Context(), 4, 700);
  const qint64 clientFourth = SaveSaleOf(company_.Context(), 4, 400);
  if (HasFailure()) return;
  TransferImportReport back;
  const Outcome r = ImportAtTheClient(SendFromTheOffice(), &back);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // The correction replaced the client's own sale under its id; the
  // deletion removed it; the office's sale came as new, its number told.
  EXPECT_EQ(Total(company_.Db(), third), 2270.42) << back.Text().toStdString();
  EXPECT_EQ(company_.Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE TRIM(NRDOC) = '3'").toInt(), 1);
  EXPECT_EQ(company_.Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {second}).toInt(), 0)
      << back.Text().toStdString();
  EXPECT_EQ(company_.Db().SelectValue("SELECT count(*) FROM MOVIVA").toInt(), 4);
  EXPECT_TRUE(back.Text().contains(QRegularExpression(QString("Fattura di vendita n. 4 del 14/03/2011 \\(rif. \\d+\\) "
                                                              "importata: nr. doc. già assegnato alla fattura del "
                                                              "14/03/2011 \\(cliente 00001, rif. %1\\)")
                                                          .arg(clientFourth))))
      << back.Text().toStdString();

  // The client changes the office's correction again and sends: its own
  // fourth and that change go, nothing the office sent as it came.
  SaveSaleOf(company_.Context(), 3, 1870, third);
  const QString again = Send();
  {
    const QString inside = Outside("inside");
    QDir().mkpath(inside);
    QString database;
    ASSERT_TRUE(UnzipTransferFile(again, inside, &database));
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(database));
    QList<QVariantList> ids;
    ASSERT_TRUE(t.Select("SELECT IDDOC FROM MOVIVA ORDER BY IDDOC", {}, &ids));
    QList<qint64> sent;
    for (const QVariantList& i : ids) sent << i[0].toLongLong();
    EXPECT_EQ(sent, (QList<qint64>{third, clientFourth}));
  }
  TransferImportReport office;
  ASSERT_TRUE(Import(again, &office));
  EXPECT_EQ(Total(receiver_->Db(), officeThird), Total(company_.Db(), third)) << office.Text().toStdString();
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM MOVIVA").toInt(), 4) << office.Text().toStdString();
  EXPECT_GT(officeFourth, 0);
  EXPECT_GT(first, 0);
  EXPECT_EQ(BookDifferences().toStdString(), "");
}

}  // namespace
}  // namespace crv::test
