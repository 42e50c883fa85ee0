// A package is judged with what it carries applied in order, as the import
// applies it: a sale collected, its collection deleted and the sale
// collected again goes in whatever order its packages arrive; received
// payments move the customer's advances as the sender's did; payments
// received before their invoice are held to its instalments when it
// arrives, and the office sees and clears those that wait; an invoice
// deleted with its collection goes in the same import.
#include <algorithm>

#include "entry/engine/document_removal.h"
#include "exchange/engine/awaited_documents.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/mirror_books.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferReceivedPaymentsTest : public MirrorBooksTest {
 protected:
  // Each package imported in turn; the last one leaves both ends alike.
  void ImportAll(const QStringList& packages) {
    for (const QString& package : packages) {
      TransferImportReport report;
      const Outcome r = Import(package, &report);
      ASSERT_TRUE(r) << QFileInfo(package).baseName().toStdString() << ": " << r.Message().toStdString();
    }
    EXPECT_EQ(OpenItemDifferences().toStdString(), "");
    EXPECT_EQ(Differences().toStdString(), "");
  }

  double Advances(TMAdoConnection& db) {
    return db.SelectValue("SELECT ANTICIPI FROM CLIENTI WHERE COD = '00001'").toDouble();
  }

};

// The sale of 3,294.00 collected and sent with its collection; the
// collection deleted and the sale collected again, sent; once more: in
// every order of the three packages the head office takes them all and
// ends with the accountant's books.
TEST_F(TransferReceivedPaymentsTest, ASaleCollectedAgainGoesInWhateverTheOrderOfItsPackages) {
  const qint64 sale = SaveSale(151, {3294}, QDate(2011, 3, 12), 2700);
  ASSERT_GT(sale, 0);
  qint64 collection = SaveCollection(sale, 1, 3294, QDate(2011, 4, 20));
  QStringList packages{Send()};
  for (const QDate& day : {QDate(2011, 4, 28), QDate(2011, 5, 9)}) {
    ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), collection));
    collection = SaveCollection(sale, 1, 3294, day);
    packages << Send();
  }
  if (HasFailure()) return;
  std::sort(packages.begin(), packages.end());
  do {
    SCOPED_TRACE(Names(packages).toStdString());
    NewReceiver();
    ImportAll(packages);
    if (HasFatalFailure()) return;
  } while (std::next_permutation(packages.begin(), packages.end()));
}

// A collection of 1,520.00 on an instalment of 1,220.00 leaves 300.00 on
// the customer's advances at the sender: the head office's advances move
// alike when it arrives, when it comes again changed and when its deletion
// comes.
TEST_F(TransferReceivedPaymentsTest, ReceivedPaymentsMoveTheAdvancesAsTheSendersDid) {
  // The head office's customer as the sender's before any payment.
  NewReceiver();
  const qint64 sale = SaveSale(1, {1220});
  const qint64 collection = SaveCollection(sale, 1, 1220, QDate(2011, 4, 20), 300);
  ASSERT_EQ(Advances(company_.Db()), 300);
  ASSERT_TRUE(Import(Send()));
  EXPECT_EQ(Advances(receiver_->Db()), 300);

  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), collection));
  const qint64 again = SaveCollection(sale, 1, 1220, QDate(2011, 4, 21), 450);
  ASSERT_EQ(Advances(company_.Db()), 450);
  ASSERT_TRUE(Import(Send()));
  EXPECT_EQ(Advances(receiver_->Db()), 450);

  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), again));
  ASSERT_TRUE(Import(Send()));
  EXPECT_EQ(Advances(receiver_->Db()), 0);
  EXPECT_EQ(OpenItemDifferences().toStdString(), "");
}

// A collection received before its invoice, damaged on the way to pay
// three times the instalment, waits; the invoice's package is refused
// naming the instalment and the list where the collection waits; the
// office clears it there, and the invoice goes in.
TEST_F(TransferReceivedPaymentsTest, PaymentsReceivedBeforeTheirInvoiceAreHeldToItsInstalments) {
  const qint64 sale = SaveSale(1);
  const QString invoice = Send();
  const qint64 collection = SaveCollection(sale, 1, 600, QDate(2011, 4, 20));
  const QString paid = Send();
  if (HasFailure()) return;
  const QString c = QString::number(collection);
  const QString tripled =
      Repacked(paid, {"UPDATE NEWPAGRIG SET PAGAMENTI = 1800 WHERE IDDOC = " + c,
                     "UPDATE NEWPAG SET TOTDOC = 1800, TOTINC = 1800 WHERE IDDOC = " + c,
                     "UPDATE MOVCON SET DARE = CASE WHEN DARE <> 0 THEN 1800 ELSE 0 END, AVERE = CASE WHEN AVERE <> 0 "
                     "THEN 1800 ELSE 0 END WHERE IDDOC = " + c});
  NewReceiver();
  ASSERT_TRUE(Import(tripled));
  QList<AwaitedDocument> awaited;
  ASSERT_TRUE(ReadAwaitedDocuments(receiver_->Db(), &awaited));
  ASSERT_EQ(awaited.size(), 1);
  EXPECT_EQ(awaited[0].theirs, sale);
  ASSERT_EQ(awaited[0].payments.size(), 1);
  EXPECT_EQ(awaited[0].payments[0].settled, C(1800));

  const QStringList before = CompanyState(receiver_->Db());
  const Outcome refused = Import(invoice);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.Message().contains(
      QString("tabella NEWSCAD, colonna TOTRATA, riga IDDOC=%1 NRRATA=1: rata 1 del documento %1 sarebbe saldata per "
              "1.800,00 su un importo di 600,00, con i pagamenti ricevuti prima del documento")
          .arg(sale)))
      << refused.Message().toStdString();
  EXPECT_TRUE(refused.Message().contains("\"Pagamenti in attesa\"")) << refused.Message().toStdString();
  EXPECT_EQ(CompanyState(receiver_->Db()), before);

  QStringList told;
  ASSERT_TRUE(ClearAwaitedPayments(receiver_->Context(), awaited[0].sender, sale, &told));
  ASSERT_TRUE(ReadAwaitedDocuments(receiver_->Db(), &awaited));
  EXPECT_TRUE(awaited.isEmpty());
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM MOVCANC").toInt(), 0) << "cleared here alone";
  const Outcome taken = Import(invoice);
  ASSERT_TRUE(taken) << taken.Message().toStdString();
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT SUM(PAGAMENTI) FROM NEWSCAD").toDouble(), 0.0);
}

// A journal entry of the sender received after a VAT document of the
// same sender that names it as the invoice it pays: the id kept for it
// awaits a VAT document, and the entry is refused.
TEST_F(TransferReceivedPaymentsTest, AnIdKeptForAVatDocumentIsNeverTakenByAJournalEntry) {
  JournalEntry e;
  e.DATREG = QDate(2011, 3, 2);
  e.DESMOV = "GIROCONTO";
  e.lines = {Line("01-01-01", 100, 0), Line("01-01-02", 0, 100)};
  ASSERT_TRUE(SaveJournalEntry(company_.Context(), e));
  const QString entry = Send();
  SaveSale(2);
  const QString sale = Repacked(Send(), {QString("UPDATE MOVIVA SET IDDOCFATPAG = %1").arg(e.IDDOC)});
  if (HasFailure()) return;
  NewReceiver();
  ASSERT_TRUE(Import(sale));
  const Outcome r = Import(entry);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().contains(QString("tabella GIOCON, colonna OKIVA, riga IDDOC=%1: movimento contabile atteso come "
                                           "documento iva (colonna IDDOCFATPAG")
                                       .arg(e.IDDOC)))
      << r.Message().toStdString();
}

// The collection and its invoice deleted at the sender and sent in one
// package: the head office removes both in that import, whatever the
// order of their ids, and keeps no deletion listed.
TEST_F(TransferReceivedPaymentsTest, AnInvoiceDeletedWithItsCollectionGoesAtOnce) {
  const qint64 sale = SaveSale(1);
  const qint64 collection = SaveCollection(sale, 1, 600, QDate(2011, 4, 20));
  ASSERT_LT(sale, collection);
  NewReceiver();
  ASSERT_TRUE(Import(Send()));
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), collection));
  ASSERT_TRUE(test::RemovedVatDocument(company_.Context(), sale));
  TransferImportReport report;
  ASSERT_TRUE(Import(Send(), &report));
  EXPECT_EQ(report.removed, 2) << report.Text().toStdString();
  QList<KeptDeletion> kept;
  ASSERT_TRUE(ReadKeptDeletions(receiver_->Db(), &kept));
  EXPECT_TRUE(kept.isEmpty()) << report.Text().toStdString();
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM MOVIVA").toInt(), 0);
  EXPECT_EQ(OpenItemDifferences().toStdString(), "");
  EXPECT_EQ(Differences().toStdString(), "");
}

}  // namespace
}  // namespace crv::test
