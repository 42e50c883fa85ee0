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
#include "exchange/two_installations.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

using TransferTwoWayTest = TwoInstallationsTest;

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
