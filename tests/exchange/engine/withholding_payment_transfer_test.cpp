// A withholding's payment recorded in its payment dialog after its document
// went out changes the document: the next export carries it again, with the
// payment, as it would after a change made in the document's own window.
#include <QDir>

#include "entry/engine/withholding_payment_data.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/transfer_fixture.h"
#include "ledger/engine/document_version.h"
#include "ledger/engine/withholding_records.h"

namespace crv::test {
namespace {

class WithholdingPaymentTransfer : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    // The first sale withheld 20.00 on 100.00 of fees by its customer,
    // not paid yet.
    ASSERT_TRUE(company_.Db().Execute(
        "INSERT INTO COMPTER (IDDOC, OKMOVIVA, OKGIOCON, TIPOMOV, CODANA, DATREG, DATDOC, DES, ONORARI, IMPIRPEF, "
        "PERCIMP, PERCRIT, TOTRIT, NETTO, TOTFATT, TOTPAG) VALUES (900101, -1, 0, 'C', 'C-900001', '2011-03-01', "
        "'2011-03-01', 'CONSULENZA', 100, 100, 100, 20, 20, 102, 122, 102)"));
    ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET OKCOMPTER = -1 WHERE IDDOC = 900101"));
    // The customer owes the net; the withholding is a credit of its own.
    ASSERT_TRUE(company_.Db().Execute("UPDATE MOVCON SET DARE = 102 WHERE IDDOC = 900101 AND IDRIG = 1"));
    ASSERT_TRUE(company_.Db().Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, ANNO, MESE, OKFISC, OKINI, "
                                      "DARE, AVERE) VALUES (900101, 3, ?, '2011-03-01', '2011', '03', -1, 0, 20, 0)",
                                      {account_}));
  }

  // The payment as the withholding inquiry's payment dialog saves it.
  Outcome RecordPayment() {
    TRecCompter shown;
    if (Outcome r = LoadCompter(company_.Context(), 900101, shown); !r) return r;
    Notices said;
    QString code;
    return SaveWithholdingPaymentData(company_.Context(), 900101,
                                      {QDate(2011, 4, 10), QDate(2011, 5, 16), Currency::FromUnits(20)}, false, &said,
                                      &code, WithholdingSeenIn(shown));
  }
  QString Sent(const QString& prog) const {
    return QDir(QFileInfo(Source()).path()).filePath("T-ABCDEF123456-" + prog + ".mdb");
  }
};

TEST_F(WithholdingPaymentTransfer, APaymentRecordedInTheDialogTravelsInTheNextExport) {
  const TransferRun run = HeadOfficeExport();
  ASSERT_TRUE(WriteTransfer(company_.Db(), run, Extract(), nullptr));
  ASSERT_TRUE(Extract().Empty());

  const Outcome paid = RecordPayment();
  ASSERT_TRUE(paid) << paid.Message().toStdString();
  const TransferExtract next = Extract();
  ASSERT_EQ(next.vat.size(), 1);
  EXPECT_EQ(next.vat[0].IDDOC, 900101);
  const Outcome r = WriteTransfer(company_.Db(), run, next, nullptr);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection package;
  ASSERT_TRUE(package.Open(Sent("00002")));
  EXPECT_EQ(package.SelectValue("SELECT group_concat(IDDOC) FROM MOVIVA").toString(), "900101");
  EXPECT_EQ(package
                .SelectValue("SELECT DATPAG || ' ' || DATVERS || ' ' || printf('%.2f', TOTRITVER) FROM COMPTER WHERE "
                             "IDDOC = 900101")
                .toString(),
            "2011-04-10 2011-05-16 20.00");
  EXPECT_TRUE(Extract().Empty());
}

// The same write of a received package leaves the document as it came:
// what a package brought is not sent back.
TEST_F(WithholdingPaymentTransfer, APaymentWrittenFromAReceivedPackageIsNotSentBack) {
  ASSERT_TRUE(WriteTransfer(company_.Db(), HeadOfficeExport(), Extract(), nullptr));
  const QString stamps = company_.Db().SelectValue("SELECT group_concat(VARDAT) FROM MOVIVA").toString();
  {
    WritingReceived received(company_.Context());
    ASSERT_TRUE(RecordPayment());
  }
  EXPECT_FALSE(company_.Context().WritesReceived());
  EXPECT_TRUE(Extract().Empty());
  EXPECT_EQ(company_.Db().SelectValue("SELECT group_concat(VARDAT) FROM MOVIVA").toString(), stamps);
}

}  // namespace
}  // namespace crv::test
