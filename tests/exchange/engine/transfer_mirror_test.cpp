// The head office mirrors the accountant's payments and reversals whatever
// the order its packages arrive in: a collection or a credit note's
// reversal received before the invoice it settles waits for it, and once
// the last package is in, the head office's open items and payments are
// the accountant's, compared table by table. A package's payment rows are
// held to the rule of a payment saved here: a damaged one is refused,
// naming table, column and row, with nothing written.
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_payments_check.h"
#include "exchange/mirror_books.h"
#include "support/company_holder.h"

namespace crv::test {
namespace {

class TransferMirrorTest : public MirrorBooksTest {};

// The invoice, a collection of its first instalment, a credit note
// reversing part of its second and a collection of the rest of the second
// in two parts, each sent in a package of its own: in every order of the
// four packages, and with the first imported twice, the head office ends
// with the accountant's documents, open items and payments.
TEST_F(TransferMirrorTest, PaymentsAndReversalsReceivedBeforeTheirInvoiceSettleItInEveryOrder) {
  const qint64 sale = SaveSale(1);
  ASSERT_GT(sale, 0);
  QStringList packages{Send()};
  SaveCollection(sale, 1, 600, QDate(2011, 4, 20));
  packages << Send();
  SaveCreditNote(sale, 2, 2);
  packages << Send();
  SaveCollection(sale, 2, 300, QDate(2011, 5, 10));
  SaveCollection(sale, 2, 198, QDate(2011, 5, 20));
  packages << Send();
  ASSERT_EQ(company_.Db().SelectValue("SELECT SALDO FROM NEWPART WHERE IDDOC = ?", {sale}).toDouble(), 0.0);
  if (HasFailure()) return;

  std::sort(packages.begin(), packages.end());
  do {
    const QString order = Names(packages);
    SCOPED_TRACE(order.toStdString());
    NewReceiver();
    for (const QString& package : packages) {
      TransferImportReport report;
      const Outcome r = Import(package, &report);
      ASSERT_TRUE(r) << r.Message().toStdString();
      EXPECT_FALSE(report.Text().contains("azzerato")) << report.Text().toStdString();
    }
    // Imported again, the first package changes nothing.
    ASSERT_TRUE(Import(packages.first()));
    EXPECT_EQ(OpenItemDifferences().toStdString(), "");
    EXPECT_EQ(Differences().toStdString(), "");
  } while (std::next_permutation(packages.begin(), packages.end()));
}

// A package's payment lines and headers damaged one way at a time: each
// is refused before anything is written, naming the table, the column and
// the row; the package as sent then goes in.
TEST_F(TransferMirrorTest, DamagedPaymentRowsAreRefusedNamingTableColumnAndRowWithNothingWritten) {
  const qint64 sale = SaveSale(1);
  const qint64 collection = SaveCollection(sale, 1, 600, QDate(2011, 4, 20));
  const qint64 note = SaveCreditNote(sale, 2, 2);
  if (HasFailure()) return;
  const QString package = Send();
  const QString c = QString::number(collection), n = QString::number(note), s = QString::number(sale);
  const struct Case {
    const char* title;
    QStringList sql;  // on the sent database
    QString refusal;  // what the refusal names
  } cases[] = {
      {"a line naming no document", {"UPDATE NEWPAGRIG SET IDDOCPART = 0 WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna IDDOCPART, riga IDDOC=" + c + " NRRIG=1: riga di pagamento senza documento"},
      {"a line naming no instalment", {"UPDATE NEWPAGRIG SET NRRATA = 7 WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna NRRATA, riga IDDOC=" + c + " NRRIG=1: rata 7 del documento " + s + " non esiste"},
      {"a line paying ten times",
       {"UPDATE NEWPAGRIG SET PAGAMENTI = 6000 WHERE IDDOC = " + c,
        "UPDATE NEWPAG SET TOTDOC = 6000, TOTINC = 6000 WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna PAGAMENTI, riga IDDOC=" + c + " NRRIG=1: rata 1 del documento " + s +
           " sarebbe saldata per 6.000,00 su un importo di 600,00"},
      {"a negative payment",
       {"UPDATE NEWPAGRIG SET PAGAMENTI = -600 WHERE IDDOC = " + c,
        "UPDATE NEWPAG SET TOTDOC = -600, TOTINC = -600 WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna PAGAMENTI, riga IDDOC=" + c + " NRRIG=1: rata 1 del documento " + s +
           " riceve un importo di segno opposto al suo (-600,00 su 600,00)"},
      {"one instalment paid twice by one operation",
       {"INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, STORNI, ABBUONI, "
        "INSOLUTI) SELECT IDDOC, 2, IDDOCPART, NRRATA, KEYCONTO, DATPAG, 0, 0, 0, 0 FROM NEWPAGRIG WHERE IDDOC = " +
            c},
       "tabella NEWPAGRIG, colonna NRRATA, riga IDDOC=" + c + " NRRIG=2: rata 1 del documento " + s +
           " è già saldata da un'altra riga della stessa operazione"},
      {"the reversal and a collection settling more than the instalment between them",
       {"UPDATE NEWPAGRIG SET NRRATA = 1 WHERE IDDOC = " + n},
       "tabella NEWPAGRIG, colonna PAGAMENTI, riga IDDOC=" + c + " NRRIG=1: rata 1 del documento " + s +
           " sarebbe saldata per 722,00 su un importo di 600,00"},
      {"a payment under another counterpart", {"UPDATE NEWPAGRIG SET KEYCONTO = '01-01-01' WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna KEYCONTO, riga IDDOC=" + c + " NRRIG=1: rata 1 del documento " + s +
           " è del conto C-00001, non del conto 01-01-01"},
      {"a collection's total unlike its lines", {"UPDATE NEWPAGRIG SET PAGAMENTI = 0 WHERE IDDOC = " + c},
       "tabella NEWPAG, colonna ANTICIPO, riga IDDOC=" + c + ": totale 0,00 invece di 600,00, come dicono le sue righe"},
      {"a reversal's total unlike its lines", {"UPDATE NEWPAG SET TOTSTORNI = 12.2 WHERE IDDOC = " + n},
       "tabella NEWPAG, colonna TOTSTORNI, riga IDDOC=" + n + ": totale 12,20 invece di 122,00, come dicono le sue righe"},
      {"a payment without its journal entry",
       {"DELETE FROM MOVCON WHERE IDDOC = " + c, "DELETE FROM GIOCON WHERE IDDOC = " + c},
       "tabella NEWPAG, riga IDDOC=" + c + ": manca la testata MOVIVA o GIOCON di " + c},
      {"a line without its header", {"DELETE FROM NEWPAG WHERE IDDOC = " + c},
       "tabella NEWPAGRIG, colonna IDDOC, riga IDDOC=" + c + " NRRIG=1: manca la testata NEWPAG di " + c},
  };
  NewReceiver();
  const QStringList before = CompanyState(receiver_->Db());
  QString intact;
  QDir().mkpath(Outside("intact"));
  QDir().mkpath(Outside("damaged"));
  ASSERT_TRUE(UnzipTransferFile(package, Outside("intact"), &intact));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    const QString database = Outside("damaged/" + QFileInfo(intact).fileName());
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(intact, database));
    {
      TMAdoConnection t;
      ASSERT_TRUE(t.Open(database));
      for (const QString& statement : k.sql) ASSERT_TRUE(t.Execute(statement)) << t.LastError().toStdString();
    }
    const QString damaged = Outside("damaged/" + QFileInfo(package).fileName());
    QFile::remove(damaged);
    ASSERT_TRUE(ZipTransferFile(database, damaged));
    const Outcome r = Import(damaged);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().contains(k.refusal)) << r.Message().toStdString();
    EXPECT_EQ(CompanyState(receiver_->Db()), before);
  }
  ASSERT_TRUE(Import(package));
  EXPECT_EQ(OpenItemDifferences().toStdString(), "");
}

// A collection paying ten times an instalment the receiver already holds,
// checked while another station holds the receiver's company: the check
// cannot read the instalment, and says the company is busy instead of
// letting the package through as one that settles nothing it knows.
TEST_F(TransferMirrorTest, APaymentCheckedOnABusyReceiverIsToldBusy) {
  const qint64 sale = SaveSale(1);
  const QString first = Send();
  SaveCollection(sale, 1, 600, QDate(2011, 4, 20));
  const QString second = Send();
  if (HasFailure()) return;
  NewReceiver();
  ASSERT_TRUE(Import(first));
  QString database;
  QDir().mkpath(Outside("busy"));
  ASSERT_TRUE(UnzipTransferFile(second, Outside("busy"), &database));
  TMAdoConnection package;
  ASSERT_TRUE(package.Open(database));
  ASSERT_TRUE(package.Execute("UPDATE NEWPAGRIG SET PAGAMENTI = 6000"));
  ASSERT_TRUE(package.Execute("UPDATE NEWPAG SET TOTDOC = 6000, TOTINC = 6000"));
  ASSERT_TRUE(CheckTransferPayments(receiver_->Db(), package, 2).contains("sarebbe saldata per 6.000,00"));

  receiver_->Db().SetBusyTimeout(200);
  CompanyHolder other;
  ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, receiver_->Db().FileName(), "write"));
  const FailureText busy = CheckTransferPayments(receiver_->Db(), package, 2);
  EXPECT_EQ(busy.kind(), FailureKind::Busy) << busy.toStdString();
  ASSERT_TRUE(other.Release());
}

}  // namespace
}  // namespace crv::test
