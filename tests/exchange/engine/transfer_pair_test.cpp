// A purchase and the self-invoice issued for it travel as one pair: what a
// package brings of one side alone (its deletion, a new version out of step
// with the other side here) never leaves the receiver with one side
// without the other, or the two apart.
#include "entry/engine/document_removal.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_documents.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/self_invoice_link.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/transfer_conflicts.h"
#include "exchange/two_installations.h"

namespace crv::test {
namespace {

class TransferPairTest : public TwoInstallationsTest {
 protected:
  void SetUp() override {
    TwoInstallationsTest::SetUp();
    if (HasFatalFailure()) return;
    // Both ends hold the pair's registers alike.
    for (TMAdoConnection* db : {&company_.Db(), &receiver_->Db()}) {
      for (QString sql : SelfInvoicePairSetup())
        ASSERT_TRUE(db->Execute(sql.replace("INSERT INTO", "INSERT OR REPLACE INTO"))) << db->LastError().toStdString();
      // The accounts travel with their chain.
      for (const char* sql :
           {"INSERT OR IGNORE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES ('18-01-01', '18', '01', "
            "'01', 'IVA ACQUISTI', 0), ('28-01-01', '28', '01', '01', 'IVA VENDITE', 0), ('60-01-01', '60', '01', "
            "'01', 'MERCI C/ACQUISTI', 0)",
            "INSERT OR IGNORE INTO MASTRI (COD, DES) SELECT DISTINCT MASTRO, 'MASTRO ' || MASTRO FROM SOTTOC",
            "INSERT OR IGNORE INTO CONTI (COD, MASTRO, CONTO, DES) SELECT DISTINCT MASTRO || '-' || CONTO, MASTRO, "
            "CONTO, 'CONTO ' || MASTRO || '-' || CONTO FROM SOTTOC"})
        ASSERT_TRUE(db->Execute(sql)) << db->LastError().toStdString();
    }
    // The client's purchase 1 and its self-invoice, linked, sent to the
    // office.
    purchase_ = IntraPurchase(1);
    const Outcome saved = SaveVatDocument(company_.Context(), purchase_);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    RowAsSeen seen;
    ASSERT_TRUE(PurchaseAsSeen(company_.Context(), purchase_.IDDOC, &seen));
    selfInvoice_ = SelfInvoiceOf(purchase_, 1);
    const Outcome linked = SaveSelfInvoice(company_.Context(), seen, selfInvoice_);
    ASSERT_TRUE(linked) << linked.Message().toStdString();
    ASSERT_TRUE(ImportAtTheOffice(Send()));
    officePurchase_ = OfficeIdOf(purchase_.IDDOC);
    officeSelfInvoice_ = OfficeIdOf(selfInvoice_.IDDOC);
    ASSERT_EQ(OfficeLink(), officeSelfInvoice_);
  }
  // The self-invoice the office's purchase is linked to (0 when none).
  qint64 OfficeLink() {
    qint64 linked = 0;
    EXPECT_TRUE(SelfInvoiceLinkedTo(receiver_->Context(), officePurchase_, &linked));
    return linked;
  }
  bool OfficeInStep() {
    bool inStep = false;
    EXPECT_TRUE(PairInStep(receiver_->Context(), officePurchase_, officeSelfInvoice_, &inStep));
    return inStep;
  }
  int OfficeHolds(qint64 id) {
    return receiver_->Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {id}).toInt();
  }

  VatDocument purchase_, selfInvoice_;
  qint64 officePurchase_ = 0, officeSelfInvoice_ = 0;
};

// A purchase deleted alone (as an earlier release could, after unlinking
// it) keeps both sides at the office, listed with the reason; deleted with
// its self-invoice, both go.
TEST_F(TransferPairTest, AReceivedDeletionOfOneSideKeepsThePairWhole) {
  ASSERT_TRUE(company_.Db().Execute("UPDATE MOVIVA SET OKLINKAUTOFT = 0 WHERE IDDOC = ?", {purchase_.IDDOC}));
  ASSERT_TRUE(DeleteEntryDocument(company_.Context(), "1", purchase_.IDDOC));
  TransferImportReport alone;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &alone));
  EXPECT_EQ(OfficeHolds(officePurchase_), 1) << alone.Text().toStdString();
  EXPECT_EQ(OfficeHolds(officeSelfInvoice_), 1);
  EXPECT_EQ(OfficeLink(), officeSelfInvoice_);
  QList<KeptDeletion> kept;
  ASSERT_TRUE(ReadKeptDeletions(receiver_->Db(), &kept));
  ASSERT_EQ(kept.size(), 1) << alone.Text().toStdString();
  EXPECT_EQ(kept[0].here, officePurchase_);
  EXPECT_TRUE(kept[0].reason.startsWith("collegato all'autofattura")) << kept[0].reason.toStdString();

  // The client deletes the self-invoice too: both go at the office.
  ASSERT_TRUE(DeleteEntryDocument(company_.Context(), "2", selfInvoice_.IDDOC));
  TransferImportReport both;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &both));
  EXPECT_EQ(OfficeHolds(officePurchase_), 0) << both.Text().toStdString();
  EXPECT_EQ(OfficeHolds(officeSelfInvoice_), 0) << both.Text().toStdString();
  ASSERT_TRUE(ReadKeptDeletions(receiver_->Db(), &kept));
  EXPECT_TRUE(kept.isEmpty());
  EXPECT_EQ(BookDifferences().toStdString(), "");
}

TEST_F(TransferPairTest, APurchaseDeletedWithItsSelfInvoiceTakesItAlong) {
  ASSERT_TRUE(DeleteEntryDocument(company_.Context(), "1", purchase_.IDDOC));
  TransferImportReport report;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &report));
  EXPECT_EQ(OfficeHolds(officePurchase_), 0) << report.Text().toStdString();
  EXPECT_EQ(OfficeHolds(officeSelfInvoice_), 0) << report.Text().toStdString();
  EXPECT_EQ(BookDifferences().toStdString(), "");
}

// The client changes the self-invoice first (its window lets it, with a
// warning) and sends it alone: the office keeps both sides as they were,
// the new self-invoice held for the pair's sake; the purchase changed to
// match comes next, and both are written together.
TEST_F(TransferPairTest, OneSideBroughtAloneWaitsForTheOther) {
  VatDocument issued = selfInvoice_;
  issued.vatLines = {SelfInvoicePairRow("22", 1100, 242)};
  issued.TOTFATT = Currency::FromDouble(1342);
  issued.entryLines = {{"F-00002", "", Currency::FromDouble(242), Currency(), "", "", ""},
                       {"28-01-01", "", Currency(), Currency::FromDouble(242), "", "", ""}};
  const Outcome first = SaveVatDocument(company_.Context(), issued);
  ASSERT_TRUE(first) << first.Message().toStdString();
  TransferImportReport alone;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &alone));
  EXPECT_TRUE(OfficeInStep()) << alone.Text().toStdString();
  EXPECT_EQ(Total(receiver_->Db(), officeSelfInvoice_), 1220.0) << alone.Text().toStdString();
  QList<HeldVersion> held;
  ASSERT_TRUE(ReadHeldVersions(receiver_->Db(), &held));
  ASSERT_EQ(held.size(), 1) << alone.Text().toStdString();
  EXPECT_TRUE(held[0].pair);
  EXPECT_EQ(held[0].here, officeSelfInvoice_);
  EXPECT_TRUE(alone.Text().contains("non sostituito")) << alone.Text().toStdString();

  VatDocument bought = IntraPurchase(1, 1100);
  bought.IDDOC = purchase_.IDDOC;
  const Outcome second = SaveVatDocument(company_.Context(), bought);
  ASSERT_TRUE(second) << second.Message().toStdString();
  TransferImportReport matched;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &matched));
  EXPECT_EQ(Total(receiver_->Db(), officeSelfInvoice_), 1342.0) << matched.Text().toStdString();
  EXPECT_EQ(Total(receiver_->Db(), officePurchase_), 1342.0) << matched.Text().toStdString();
  EXPECT_EQ(OfficeLink(), officeSelfInvoice_);
  EXPECT_TRUE(OfficeInStep());
  ASSERT_TRUE(ReadHeldVersions(receiver_->Db(), &held));
  EXPECT_TRUE(held.isEmpty());
  EXPECT_EQ(BookDifferences().toStdString(), "");
}

}  // namespace
}  // namespace crv::test
