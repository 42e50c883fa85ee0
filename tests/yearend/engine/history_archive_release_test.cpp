// A professional's fee invoice part-collected in a year that is closed,
// opened again in the next and then moved to history: its document and the
// year's collection leave the company database, and the collection of the
// rest still releases what the invoice holds suspended, no more, no less.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "entry/engine/paid_invoice.h"
#include "entry/engine/suspended_release_fixture.h"
#include "ledger/engine/fiscal_year_change.h"
#include "support/balanced_books.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/history_archive.h"
#include "yearend/engine/opening_run.h"

namespace crv::test {
namespace {

struct HeldDocument {
  const char* document;
  int accountingKind;
};

void PrintTo(const HeldDocument& d, std::ostream* out) { *out << d.document << ", kind " << d.accountingKind; }

class HistoryArchiveRelease : public SuspendedReleaseTest, public ::testing::WithParamInterface<HeldDocument> {
 protected:
  void SetUp() override {
    SuspendedReleaseTest::SetUp();
    // The ledgers' kinds (1 balance sheet, 2 income statement) and the
    // year-end accounts the closing and the opening post on.
    Exec("INSERT OR REPLACE INTO MASTRI (COD, DES, TIPO) VALUES ('01', 'CASSA', 1), ('05', 'BANCHE', 1), "
         "('18', 'ERARIO', 1), ('20', 'CLIENTI', 1), ('28', 'ERARIO', 1), ('29', 'ERARIO', 1), "
         "('40', 'FORNITORI', 1), ('61', 'SOSPESI', 1), ('71', 'SOSPESI', 1), ('60', 'COSTI', 2), "
         "('70', 'RICAVI', 2), ('90', 'CHIUSURE', 1), ('91', 'CONTO ECONOMICO', 2)");
    const std::pair<const char*, const char*> yearEnd[] = {
        {"90-01-01", "UTILE D'ESERCIZIO"},    {"90-01-02", "PERDITA D'ESERCIZIO"}, {"90-02-01", "STATO PATR. FINALE"},
        {"90-02-02", "STATO PATR. INIZIALE"}, {"91-01-01", "PROFITTI E PERDITE"}};
    for (const auto& [key, des] : yearEnd) {
      const QString k = key;
      Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES (?, ?, ?, ?, ?, 0)",
           {k, k.left(2), k.mid(3, 2), k.right(2), des});
      Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')", {k, des});
    }
    Exec("UPDATE PARACON SET UTILE = '90-01-01', PERDITA = '90-01-02', PATREND = '90-02-01', PATRINI = '90-02-02', "
         "PROFITTI = '91-01-01' WHERE COD = '01'");
    ASSERT_TRUE(ReadParacon(Db(), "01", &Company().MutableParacon()));
    Professional();
  }
  // The company's kind is the office's, not its parameters': the runs that
  // read the parameters again leave it to be set back.
  void Professional() { Company().MutableParacon().accountingType = GetParam().accountingKind; }

  // The year 2011 closed, 2012 opened and 2011 moved to history, each by
  // the program's own runs.
  void CloseOpenAndMoveToHistory() {
    ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    ClosingChoice closing;
    closing.epilogue = closing.customers = closing.suppliers = closing.assets = closing.liabilities = true;
    closing.date = QDate(2011, 12, 31);
    YearEndReport report;
    Outcome r = RunClosing(Company(), closing, {}, {}, &report);
    ASSERT_TRUE(r) << r.Message().toStdString();
    ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
    Professional();
    r = RunOpening(Company(), {true, true, true, true, false}, {}, {}, &report);
    ASSERT_TRUE(r) << r.Message().toStdString();
    ASSERT_EQ(Company().YearStart(), QDate(2012, 1, 1));

    const QFileInfo company(DatabasePath());
    // Where the program keeps it: the year's folder beside the company's file.
    HistoryTransfer transfer;
    transfer.companyDatabase = DatabasePath();
    transfer.historyDatabase = company.absoluteDir().filePath("STO-2011/KV-0001-STO2011." + company.suffix());
    transfer.safetyCopy = QDir(safety_.path()).filePath("KV-0001." + company.suffix());
    transfer.year = 2011;
    transfer.companyCode = "0001";
    transfer.decimals = Company().Decimals();
    transfer.session = Company().CurrentSession();
    Db().Close();
    r = TransferYearToHistory(transfer, {});
    ASSERT_TRUE(Db().Open(DatabasePath()));
    ASSERT_TRUE(r) << r.Message().toStdString();
    Professional();
    ASSERT_EQ(Count("MOVIVA"), 0);
    ASSERT_EQ(Value("SELECT count(*) FROM MOVCON WHERE DATREG < '2012-01-01'").toInt(), 0);
  }

  QString DatabasePath() { return company_.DatabasePath(); }

  // Debit less credit of an account in 2011, as the fiscal save kept it
  // before the closing.
  Currency Saved2011(const QString& account) {
    return C(Value("SELECT ifnull(sum(DAREFISC - AVEREFISC), 0) FROM SALDIFISC WHERE ANNO = '2011' AND "
                   "KEYCONTO = ?",
                   {account})
                 .toDouble());
  }

  QTemporaryDir safety_;
};

// Fees of 1,000.00, 1,268.80 to collect: 300.00 collected in 2011 released
// 236.44; 2012 opens with 763.56 held, which the collection of the rest
// releases whole, as it would without the archive. Removed and made again
// after the move, the collection releases the same.
TEST_P(HistoryArchiveRelease, TheRestCollectedAfterTheMoveReleasesWhatTheDocumentStillHolds) {
  const QString kind = GetParam().document;
  const bool sale = kind != "purchase", suspendedVat = kind == "sale with suspended VAT";
  const QString held = sale ? "71-01-01" : "61-01-01", economic = sale ? "70-01-01" : "60-01-01";
  const int sign = sale ? -1 : 1;
  const qint64 document = Document(kind, 1000, 268.80, {634.40, 634.40});
  Settle(document, sale, 300, QDate(2011, 6, 1));
  ASSERT_EQ(Balance(held), C(sign * (1000 - 236.44)));

  CloseOpenAndMoveToHistory();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Balance(held), C(sign * 763.56)) << "the opening";
  EXPECT_EQ(Saved2011(economic), C(sign * 236.44));

  // The collection as a document of its own takes the same from the invoice.
  PaidInvoiceEntry own;
  ASSERT_TRUE(SettlementEntryFor(Company(), document, sale, sale ? "C-00001" : "F-00001", C(968.80), false,
                                 Currency(), &own));
  EXPECT_EQ(own.costAccount, economic);
  EXPECT_EQ(own.suspendedCost, C(763.56));

  qint64 rest = Settle(document, sale, 968.80, QDate(2012, 2, 1));
  for (const char* step : {"collected", "removed and collected again"}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Balance(held), Currency());
    EXPECT_EQ(Balance(economic), C(sign * 763.56));
    EXPECT_EQ(Saved2011(economic) + Balance(economic), C(sign * 1000)) << "the income of both years";
    if (suspendedVat) {
      EXPECT_EQ(Balance("29-01-01"), Currency());
      EXPECT_EQ(Balance("28-01-01"), C(-268.80)) << "sales VAT, opened with the part of 2011";
    }
    EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
    ASSERT_TRUE(RemoveJournalEntry(Company(), rest));
    EXPECT_EQ(Balance(held), C(sign * 763.56));
    rest = Settle(document, sale, 968.80, QDate(2012, 2, 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, HistoryArchiveRelease,
                         ::testing::Values(HeldDocument{"sale", 2}, HeldDocument{"sale with suspended VAT", 3},
                                           HeldDocument{"purchase", 2}),
                         [](const ::testing::TestParamInfo<HeldDocument>& info) {
                           const QString name = info.param.document;
                           return name == "sale" ? std::string("FeeInvoice")
                                                 : name == "purchase" ? std::string("Purchase")
                                                                      : std::string("FeeInvoiceWithSuspendedVat");
                         });

}  // namespace
}  // namespace crv::test
