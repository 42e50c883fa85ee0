// A professional's fees and costs held suspended until the money moves:
// payment operations of due dates release them in proportion to what they
// settle, to the cent, and deleting an operation takes its part back.
#include <gtest/gtest.h>

#include "books/paracon.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/suspended_release.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/open_items.h"
#include "entry/engine/due_dates.h"
#include "sales_fixture.h"

namespace crv::test {
namespace {

// Held 1,234.50 on the suspended account, 271.59 VAT, instalments 3 x 502.03.
const double kHeld = 1234.50, kVat = 271.59, kInstalment = 502.03;

class SuspendedRelease : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('29-01-01', 'IVA IN SOSPESO', 0, ''), ('71-01-01', 'COMPENSI SOSPESI', 0, ''), "
         "('61-01-01', 'SPESE SOSPESE', 0, ''), ('05-01-01', 'BANCA', 0, '')");
    Exec("UPDATE PARACON SET IVASOSP = '29-01-01', COMPSOSP = '71-01-01', COSTISOSP = '61-01-01'");
    // A sales causal that registers its VAT suspended.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FS', 'FATTURA IVA SOSPESA', 'Fatt. sospesa', '2', 1, 1, 0, 100, 100, 2, 0, 0, '70-01-01')");
    TRecParacon& p = Company().MutableParacon();
    p.IVASOSP = "29-01-01";
    p.COMPSOSP = "71-01-01";
    p.COSTISOSP = "61-01-01";
    p.IVAVEN = "28-01-01";
    p.IVAACQ = "18-01-01";
  }

  // The document as the professional's books post it when unpaid: a fee
  // invoice's fees on COMPSOSP (its VAT on the suspended-VAT account when
  // its causal says so), a purchase's cost on COSTISOSP; then its open
  // item of three instalments.
  qint64 Document(const QString& kind) {
    const bool sale = kind != "purchase", suspendedVat = kind == "sale with suspended VAT";
    VatDocument d = sale ? Sale(1, kHeld) : Invoice(1, kHeld);
    d.vatLines[0].IVA = C(kVat);
    d.TOTFATT = C(kHeld + kVat);
    if (suspendedVat) d.CODCAU = "FS";
    if (sale)
      d.entryLines = {{"C-00001", "", d.TOTFATT, Currency(), "", "", ""},
                      {"71-01-01", "", Currency(), C(kHeld), "", "", ""},
                      {suspendedVat ? "29-01-01" : "28-01-01", "", Currency(), C(kVat), "", "", ""}};
    else
      d.entryLines = {{"F-00001", "", Currency(), d.TOTFATT, "", "", ""},
                      {"61-01-01", "", C(kHeld), Currency(), "", "", ""},
                      {"18-01-01", "", C(kVat), Currency(), "", "", ""}};
    VatDocumentSaveResult saved;
    const Outcome r = SaveVatDocument(Company(), d, &saved);
    EXPECT_TRUE(r) << r.Message().toStdString();
    TInstalments list;
    for (int n = 1; n <= 3; ++n) {
      TInstalment i;
      i.NRRATA = n;
      i.DATSCAD = QDate(2011, 3 + n, 10);
      i.TOTRATA = C(kInstalment);
      list.push_back(i);
    }
    TRecNewPart item;
    item.KEYCONTO = d.CODANA;
    item.TIPOPART = OpenItemKind(d.CODANA);
    item.NRDOC = d.NRDOC;
    item.DATDOC = d.DATDOC;
    item.TOTPART = d.TOTFATT;
    item.NRRATE = 3;
    EXPECT_TRUE(WriteDueDates(Company(), saved.IDDOC, item, list));
    return saved.IDDOC;
  }

  // A collection or payment of amount on the document's instalments, oldest
  // first, saved as the journal saves it; its entry's IDDOC.
  qint64 Settle(qint64 document, bool sale, double amount) {
    SettledInstalments rows;
    Currency left = C(amount);
    for (int n = 1; n <= 3 && left > Currency(); ++n) {
      SettledInstalment row;
      row.IDDOC = document;
      row.NRRATA = n;
      EXPECT_TRUE(ReadSettledInstalment(Company(), row));
      if (row.SALDORATA <= Currency()) continue;
      row.amount = std::min(left, row.SALDORATA);
      left -= row.amount;
      rows.push_back(row);
    }
    const PaymentKindSetup& kind = PaymentKind(sale ? 1 : 2);
    const PaymentTotals totals = ComputePaymentTotals(kind, rows, C(amount));
    const QString counterpart = sale ? "C-00001" : "F-00001";
    JournalEntry entry;
    entry.DATREG = QDate(2011, 6, 1);
    entry.DESMOV = sale ? "Incasso" : "Pagamento";
    entry.TIPOOPE = sale ? "02" : "03";
    entry.flags.OKPAGAME = true;
    const BuiltJournalLines built = PaymentEntryLines(
        {rows, counterpart, "05-01-01", totals.RESIDUO, kind.side, false, entry.DESMOV}, Company().Paracon());
    JournalLineRequests released;
    const Outcome release = PaymentReleaseLines(Company(), rows, 0, &released);
    EXPECT_TRUE(release) << release.Message().toStdString();
    for (const JournalLineRequests* lines : std::initializer_list<const JournalLineRequests*>{&built.lines, &released})
      for (const JournalLineRequest& l : *lines)
        AppendEntryLine(Company(), entry.lines, l.account, l.side, QString(), l.note.left(20), l.amount);
    KeepDescribedEntryLines(Company(), entry.lines);
    PaymentOperation operation;
    operation.TIPOOPE = kind.kind;
    operation.DATPAG = entry.DATREG;
    operation.KEYCONTO = counterpart;
    operation.CONTOPAG = "05-01-01";
    operation.TOTDOC = C(amount);
    entry.sides.payments = EntrySideRecords::Payments{operation, rows};
    const Outcome r = SaveJournalEntry(Company(), entry);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return entry.IDDOC;
  }

  // Debit less credit of an account in the journal.
  Currency Balance(const QString& account) {
    return C(Value("SELECT ifnull(sum(DARE - AVERE), 0) FROM MOVCON WHERE KEYCONTO = ?", {account}).toDouble());
  }
  void ExpectBalancesMatchJournal() {
    // Every account of the journal (summary accounts of customers and
    // suppliers add up their accounts' lines besides).
    EXPECT_EQ(Value("SELECT count(*) FROM SALDI s WHERE s.KEYCONTO IN (SELECT KEYCONTO FROM MOVCON) AND ("
                    "abs(s.DAREFISC - (SELECT sum(DARE) FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001 OR "
                    "abs(s.AVEREFISC - (SELECT sum(AVERE) FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001)")
                  .toInt(),
              0);
    EXPECT_EQ(Value("SELECT count(*) FROM SALDI s WHERE s.KEYCONTO NOT IN (SELECT KEYCONTO FROM MOVCON) AND "
                    "s.KEYCONTO NOT IN ('20-01-01', '40-01-01') AND (s.DAREFISC <> 0 OR s.AVEREFISC <> 0)")
                  .toInt(),
              0);
    EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                    "HAVING abs(sum(DARE) - sum(AVERE)) > 0.001)")
                  .toInt(),
              0);
  }
};

TEST_F(SuspendedRelease, PartialPaymentsReleaseTheHeldAmountsToTheCentAndADeletionTakesItsPartBack) {
  struct Case {
    const char* document;
    std::vector<double> payments;
    double releasedAfterDeletion, vatAfterDeletion;  // the last payment deleted
  } const cases[] = {
      {"sale", {1506.09}, 0, 0},
      {"sale", {500, 1006.09}, 409.84, 0},
      {"sale", {333.33, 666.67, 506.09}, 819.67, 0},
      {"purchase", {1506.09}, 0, 0},
      {"purchase", {500, 1006.09}, 409.84, 0},
      {"purchase", {333.33, 666.67, 506.09}, 819.67, 0},
      {"sale with suspended VAT", {333.33, 666.67, 506.09}, 819.67, 180.33},
  };
  for (int accountingKind : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << accountingKind << ", " << c.document << " in "
                                      << c.payments.size() << " payments");
      Exec("DELETE FROM MOVIVA");
      for (const char* table : {"RIGIVA", "GIOCON", "MOVCON", "SALDI", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG"})
        Exec(QString("DELETE FROM ") + table);
      Company().MutableParacon().accountingType = accountingKind;
      const bool sale = QString(c.document) != "purchase";
      const bool suspendedVat = QString(c.document) == "sale with suspended VAT";
      const QString held = sale ? "71-01-01" : "61-01-01", economic = sale ? "70-01-01" : "60-01-01";
      const int sign = sale ? -1 : 1;  // a sale holds a credit, a purchase a debit
      const qint64 document = Document(c.document);
      std::vector<qint64> entries;
      for (double amount : c.payments) entries.push_back(Settle(document, sale, amount));

      // Settled whole: everything released, as the invoice's own collection does.
      EXPECT_EQ(Balance(held), Currency());
      EXPECT_EQ(Balance(economic), C(sign * kHeld));
      if (suspendedVat) {
        EXPECT_EQ(Balance("29-01-01"), Currency());
        EXPECT_EQ(Balance("28-01-01"), C(-kVat));
      }
      ExpectBalancesMatchJournal();

      // The last operation opened again for a change releases what it
      // released when saved, not a second time.
      {
        PaymentOperation operation;
        SettledInstalments rows;
        TRecNewPag header;
        ASSERT_TRUE(LoadPaymentOperation(Company(), entries.back(), &operation, &rows, header));
        JournalLineRequests again;
        ASSERT_TRUE(PaymentReleaseLines(Company(), rows, entries.back(), &again));
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(C(sign * again.front().amount.ToDouble()),
                  C(Value("SELECT ifnull(sum(DARE - AVERE), 0) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?",
                          {entries.back(), economic})
                        .toDouble()));
      }

      ASSERT_TRUE(RemoveJournalEntry(Company(), entries.back()));
      EXPECT_EQ(Balance(economic), C(sign * c.releasedAfterDeletion));
      EXPECT_EQ(Balance(held), C(sign * (kHeld - c.releasedAfterDeletion)));
      if (suspendedVat) {
        EXPECT_EQ(Balance("28-01-01"), C(-c.vatAfterDeletion));
        EXPECT_EQ(Balance("29-01-01"), C(-(kVat - c.vatAfterDeletion)));
      }
      ExpectBalancesMatchJournal();
    }
  }
}

// Ordinary and simplified companies keep their own ways: no release lines.
TEST_F(SuspendedRelease, NothingIsReleasedInTheOtherAccountingKinds) {
  const qint64 document = Document("sale");
  SettledInstalment row;
  row.IDDOC = document;
  row.NRRATA = 1;
  ASSERT_TRUE(ReadSettledInstalment(Company(), row));
  row.amount = row.SALDORATA;
  for (int accountingKind : {0, 1, 2}) {
    Company().MutableParacon().accountingType = accountingKind;
    JournalLineRequests lines;
    ASSERT_TRUE(PaymentReleaseLines(Company(), {row}, 0, &lines));
    EXPECT_EQ(lines.size(), accountingKind == 2 ? 2u : 0u) << accountingKind;
  }
}

// Values in, lines out: the share of what is settled after the operation
// less the share before it; the rest goes with the operation that settles it.
TEST(SuspendedReleaseLines, TheOperationSettlingTheRestTakesTheRemainder) {
  TRecParacon p;
  p.COMPSOSP = "71-01-01";
  p.COSTISOSP = "61-01-01";
  SuspendedDocument d;
  d.economicAccount = "70-01-01";
  d.held = Currency::FromDouble(100);
  d.total = Currency::FromDouble(3);
  Currency released;
  for (int k = 0; k < 3; ++k) {
    d.settledBefore = Currency::FromDouble(k);
    d.settledNow = Currency::FromDouble(1);
    const JournalLineRequests lines = SuspendedReleaseLines({d}, p, 2, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].account, "71-01-01");
    EXPECT_EQ(lines[0].side, "D");
    EXPECT_EQ(lines[1].account, "70-01-01");
    EXPECT_EQ(lines[1].side, "A");
    EXPECT_EQ(lines[0].amount, Currency::FromDouble(k == 1 ? 33.34 : 33.33));
    released += lines[0].amount;
  }
  EXPECT_EQ(released, Currency::FromDouble(100));
}

}  // namespace
}  // namespace crv::test
