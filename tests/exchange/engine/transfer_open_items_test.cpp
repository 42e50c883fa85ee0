// The accountant's packages carry the open items to the head office: what
// a collection settles, and what its deletion takes back, leaves the
// receiver's items and instalments as the sender's, whatever package
// carried the item, the collection and the deletion.
#include "entry/engine/collected_item_fixture.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/transfer_import_fixture.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferOpenItemsTest : public TransferImportTest {
 protected:
  void SetUp() override {
    senderDocuments_ = 12;
    TransferImportTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(company_.Db().Execute("INSERT OR IGNORE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES "
                                      "('90-01-01', '90', '01', '01', 'RICAVI DIVERSI', 0)"));
    ASSERT_TRUE(company_.Db().Execute("INSERT OR IGNORE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                                      "('90-01-01', 'RICAVI DIVERSI', 0, '')"));
    ASSERT_TRUE(company_.Db().Execute("INSERT OR IGNORE INTO MASTRI (COD, DES) VALUES ('90', 'MASTRO 90')"));
    ASSERT_TRUE(company_.Db().Execute("INSERT OR IGNORE INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('90-01', '90', "
                                      "'01', 'CONTO 90-01')"));
    // The accountant's office sends its corrections to the head office.
    SendToTheHeadOffice();
    // Both keep open items.
    for (CompanyContextFixture* end : {&company_, &Receiver()}) KeepOpenItems(*end);
  }

  void SendAndImport(const char* step) {
    SCOPED_TRACE(step);
    TransferImportReport report;
    const Outcome r = Import(Send(), &report);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(OpenItemDifferences().toStdString(), "") << report.Text().toStdString();
  }

  double Paid(TMAdoConnection& db, qint64 item) {
    return db.SelectValue("SELECT SUM(PAGAMENTI) FROM NEWSCAD WHERE IDDOC = ?", {item}).toDouble();
  }
};

// The collection sent with its item, or in a later package; its deletion
// in the next one.
TEST_F(TransferOpenItemsTest, ADeletedCollectionLeavesTheReceiversInstalmentAsTheSenders) {
  qint64 item = 0, collection = 0;
  SaveCollectedItem(company_.Context(), &item, &collection);
  if (HasFatalFailure()) return;
  SendAndImport("item and collection");
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), collection));
  ASSERT_EQ(Paid(company_.Db(), item), 0);
  SendAndImport("the deletion");
}

TEST_F(TransferOpenItemsTest, ACollectionSentAfterItsItemAndThenDeletedLeavesTheReceiverAsTheSender) {
  JournalEntry opened = OpenItemEntry({300, 300, 300});
  ASSERT_TRUE(SaveJournalEntry(company_.Context(), opened));
  SendAndImport("the item");
  qint64 collection = 0;
  SaveCollection(company_.Context(), opened.IDDOC, &collection);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Paid(company_.Db(), opened.IDDOC), 300);
  SendAndImport("the collection");
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), collection));
  SendAndImport("the deletion");
}

}  // namespace
}  // namespace crv::test
