// The instalments of a document: amounts that always add up to the
// residual, due dates by the payment type's rules, and the item with its
// instalments written and taken back whole.
#include <gtest/gtest.h>

#include "data/nested_transaction.h"
#include "entry/engine/due_dates.h"
#include "ledger/engine/payments.h"
#include "purchase_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Amounts are written as decimals in the tables and compared as Currency, so checks on cents don't
// depend on double arithmetic.
Currency C(double v) { return Currency::FromDouble(v); }

// One row of the table below. The rows are brace-initialised by position, so a field added or
// moved here shifts the values in them.
struct InstalmentCase {
  const char* name;
  double residual;
  double vat;
  // The only expense the table sets. It matters just where the terms have SPESE on: 1010 with 10
  // of stamps in two parts gives 10.00 first and 1000.00 after.
  double expenses;  // SPESEBOLLI
  QDate documentDate;
  bool creditNote, unpaid;
  bool withTerms;
  PaymentTerms terms;
  // "dd/mm/yyyy type amount" per instalment.
  std::vector<const char*> expected;
};

// Terms(3, 30, 30) means three instalments, the first 30 days after the document date and the
// others 30 days apart. laterType counts from 1 while TIPORATA counts from 0: a laterType of 3
// comes out as type 2 on the second and third instalments, while type is used as it is.
PaymentTerms Terms(int count, int first = 0, int period = 0, int type = 0, int laterType = 0) {
  PaymentTerms t;
  t.NRRATE = count;
  t.GGPRIMA = first;
  t.PERIODO = period;
  t.TIPO = type;
  t.TIPORATESUC = laterType;
  return t;
}
// With vat alone the first instalment is the VAT and the rest share the taxable amount: 1220 with
// 220 of VAT in three gives 220, 500, 500. With base as well, the first also takes its share of
// the 1000, so 220 + 333.34 = 553.34.
PaymentTerms With(PaymentTerms t, bool vat, bool base, bool expenses = false) {
  t.IVA = vat;
  t.BASE = base;
  t.SPESE = expenses;
  return t;
}
// The days are counted first and the date then moves to the end of the month it falls in: 10
// January plus 60 days is 11 March, due on 31 March.
PaymentTerms MonthEnd(PaymentTerms t) {
  t.FINEMESE = true;
  return t;
}
// The date moves forward to the given day of the month: 10 January plus 30 days is 9 February,
// which becomes 15 February with day 15. A day the month lacks is cut to its end, as 31 April
// becomes the 30th.
PaymentTerms Fixed(PaymentTerms t, int day) {
  t.GGFIX = day;
  return t;
}
// Months are given as 1 to 12 and stored from index 0, so a value outside that range would write
// out of the array. A due date in an excluded month moves on to the next allowed one, keeping its
// day: 20 August becomes 20 September.
PaymentTerms Excluding(PaymentTerms t, std::initializer_list<int> months) {
  for (int m : months) t.excludedMonths[m - 1] = true;
  return t;
}

// Puts a whole list on one line so that a failure shows all dates, types and amounts together. An
// empty list gives an empty string, which is what a row with no expected instalments compares to.
QString Describe(const TInstalments& list) {
  QStringList out;
  for (const TInstalment& i : list)
    out << QStringLiteral("%1 %2 %3").arg(i.DATSCAD.toString("dd/MM/yyyy")).arg(i.TIPORATA).arg(i.TOTRATA.ToPlainText(2));
  return out.join(" | ");
}

// Each row changes few inputs from a plain case, so a failing name points at the rule involved.
// With terms, days are real days and not months: 30, 60 and 90 days from 10 January 2011 are 9
// February, 11 March and 10 April. Without terms the cash case moves by a calendar month, from 15
// January to 15 February.
TEST(DueDateInstalments, TableOfCases) {
  const QDate jan10(2011, 1, 10), jan15(2011, 1, 15);
  const std::vector<InstalmentCase> cases = {
      {"three equal parts, the first takes the cent", 1000, 0, 0, jan10, false, false, true, Terms(3, 30, 30),
       {"09/02/2011 0 333.34", "11/03/2011 0 333.33", "10/04/2011 0 333.33"}},
      {"first carries the VAT", 1220, 220, 0, jan10, false, false, true, With(Terms(3, 0, 30), true, false),
       {"10/01/2011 0 220.00", "09/02/2011 0 500.00", "11/03/2011 0 500.00"}},
      {"VAT with the taxable spread over all", 1220, 220, 0, jan10, false, false, true,
       With(Terms(3, 0, 30), true, true), {"10/01/2011 0 553.34", "09/02/2011 0 333.33", "11/03/2011 0 333.33"}},
      {"first carries the expenses", 1010, 0, 10, jan10, false, false, true,
       With(Terms(2, 30, 30), false, false, true), {"09/02/2011 0 10.00", "11/03/2011 0 1000.00"}},
      {"one instalment with VAT and no base: the divisor is 0", 1220, 220, 0, jan10, false, false, true,
       With(Terms(1, 30), true, false), {"09/02/2011 0 1220.00"}},
      {"NRRATE 0 counts as one", 99.99, 0, 0, jan10, false, false, true, Terms(0, 0), {"10/01/2011 0 99.99"}},
      {"credit note splits a negative residual", -500, 0, 0, jan10, true, false, true, Terms(2, 30, 30),
       {"09/02/2011 0 -250.00", "11/03/2011 0 -250.00"}},
      {"credit note with a positive residual: none", 500, 0, 0, jan10, true, false, true, Terms(2, 30, 30), {}},
      {"invoice with nothing left: none", 0, 0, 0, jan10, false, false, true, Terms(2, 30, 30), {}},
      {"no payment code: same day next month, cash", 800, 0, 0, jan15, false, false, false, {},
       {"15/02/2011 0 800.00"}},
      {"no payment code, unpaid item: on the date, remittance", 800, 0, 0, jan15, false, true, false, {},
       {"15/01/2011 1 800.00"}},
      {"later instalments of another type", 300, 0, 0, jan10, false, false, true, Terms(3, 30, 30, 6, 3),
       {"09/02/2011 6 100.00", "11/03/2011 2 100.00", "10/04/2011 2 100.00"}},
      {"month end, 60 days", 200, 0, 0, jan10, false, false, true, MonthEnd(Terms(2, 60, 30)),
       {"31/03/2011 0 100.00", "30/04/2011 0 100.00"}},
      {"month end from the 31st keeps month ends", 200, 0, 0, QDate(2011, 1, 31), false, false, true,
       MonthEnd(Terms(2, 30, 60)), {"28/02/2011 0 100.00", "30/04/2011 0 100.00"}},
      {"fixed day 31 in February is the 28th, in April the 30th", 300, 0, 0, jan10, false, false, true,
       Fixed(Terms(3, 30, 30), 31), {"28/02/2011 0 100.00", "31/03/2011 0 100.00", "30/04/2011 0 100.00"}},
      {"fixed day 29 in a leap February is still the 28th", 100, 0, 0, QDate(2012, 1, 20), false, false, true,
       Fixed(Terms(1, 20), 29), {"28/02/2012 0 100.00"}},
      {"fixed day 15", 200, 0, 0, jan10, false, false, true, Fixed(Terms(2, 30, 30), 15),
       {"15/02/2011 0 100.00", "15/03/2011 0 100.00"}},
      {"August excluded", 100, 0, 0, QDate(2011, 7, 21), false, false, true, Excluding(Terms(1, 30), {8}),
       {"20/09/2011 0 100.00"}},
      {"August and September excluded", 100, 0, 0, QDate(2011, 7, 21), false, false, true,
       Excluding(Terms(1, 30), {8, 9}), {"20/10/2011 0 100.00"}},
      {"excluded month at month end", 100, 0, 0, QDate(2011, 6, 10), false, false, true,
       Excluding(MonthEnd(Terms(1, 60)), {8}), {"30/09/2011 0 100.00"}},
      {"every month excluded still ends", 100, 0, 0, jan10, false, false, true,
       Excluding(Terms(1, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {"10/02/2012 0 100.00"}},
  };
  for (const InstalmentCase& c : cases) {
    InstalmentRequest request;
    request.residual = C(c.residual);
    request.TOTIVA = C(c.vat);
    request.expenses.SPESEBOLLI = C(c.expenses);
    request.DATDOC = c.documentDate;
    request.creditNote = c.creditNote;
    request.unpaidItem = c.unpaid;
    // Null stands for a document without a payment code, which is a different case from terms left
    // at their defaults. The pointer goes into the table, which outlives the call.
    request.terms = c.withTerms ? &c.terms : nullptr;
    const TInstalments got = ComputeInstalments(request);
    QStringList expected;
    for (const char* e : c.expected) expected << QString::fromLatin1(e);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(Describe(got).toStdString(), expected.join(" | ").toStdString()) << c.name;
    // Numbers run from 1 without gaps in list order, and a new instalment is wholly open: its
    // balance equals its amount. Where no instalments are expected this loop has nothing to check.
    for (size_t n = 0; n < got.size(); ++n) {
      EXPECT_EQ(got[n].NRRATA, int(n + 1)) << c.name;
      EXPECT_EQ(got[n].SALDORATA, got[n].TOTRATA) << c.name;
    }
  }
}

// Runs 1 to 12 instalments over awkward amounts, with and without the VAT on the first, to catch
// cents lost or gained in the division. One instalment with VAT and no base is included, where no
// later instalment is left to share the rest.
TEST(DueDateInstalments, AlwaysAddUpToTheResidual) {
  for (int count = 1; count <= 12; ++count)
    for (double residual : {0.01, 0.05, 1.0, 100.01, 999.99, 1000.0, 12345.67}) {
      for (bool vat : {false, true}) {
        PaymentTerms t = With(Terms(count, 30, 30), vat, false);
        InstalmentRequest request;
        request.residual = C(residual);
        // A fifth of the residual need not be a whole number of cents: 999.99 gives 199.998. The
        // sum must come out exact all the same.
        request.TOTIVA = C(residual / 5);
        request.DATDOC = QDate(2011, 1, 31);
        request.terms = &t;
        const TInstalments got = ComputeInstalments(request);
        // The count holds even when there is too little to go round, as with 0.01 over twelve
        // instalments: none may be dropped for being zero.
        ASSERT_EQ(int(got.size()), count);
        EXPECT_EQ(InstalmentTotal(got), C(residual)) << count << " " << residual << " " << vat;
      }
    }
}

// The item total is what the counterpart is really owed: 1220 less 100 withheld and 20 retained is
// 1100.
TEST(DueDateDocumentRules, ItemTotalAndResidual) {
  DueDateDocument d;
  d.TOTFATT = C(1220);
  d.TOTIVA = C(220);
  d.TOTRIT = C(100);
  d.TRATTENUTE = C(20);
  EXPECT_EQ(DocumentItemTotal(d), C(1100));
  // The VAT of an intra-community purchase is not owed to the supplier, so 220 more comes off:
  // 1100 - 220 = 880.
  d.IntraPurchase = true;
  EXPECT_EQ(DocumentItemTotal(d), C(880));
  d.IntraPurchase = false;
  // A self-invoice leaves the VAT out in the same way, and the credit note turns the sign of the
  // result, hence -880.
  d.SelfInvoice = true;
  d.CreditNote = true;
  EXPECT_EQ(DocumentItemTotal(d), C(-880));

  // All four reductions come off the item total: 1000 - 100 - 50 - 5 - 45 = 800. The amounts
  // differ so that leaving one out changes the result.
  DueDateForm f;
  f.TOTPART = C(1000);
  f.ACCONTO = C(100);
  f.ANTICIPO = C(50);
  f.ABBUONO = C(5);
  f.AUTORIP = C(45);
  EXPECT_EQ(DueDateResidual(f), C(800));
}

// The basis keeps the values the last computation started from. It is set equal to the document
// here, so that whatever a case alters is the sole reason for a new computation.
TEST(DueDateDocumentRules, WhenTheDocumentDataAskForANewComputation) {
  DueDateDocument d;
  d.DATDOC = QDate(2011, 3, 8);
  d.CODPAG = "R3";
  DueDateBasis last;
  last.DATDOC = d.DATDOC;
  last.CODPAG = "R3";
  last.TOTPART = C(1000);
  last.ACCONTO = C(0);
  struct Case {
    const char* name;
    // Receives copies of the document, the basis and the item total, and may alter them before the
    // comparison.
    std::function<void(DueDateDocument&, DueDateBasis&, Currency&)> change;
    // Two separate answers: whether the instalments must be computed again, and whether the form
    // must also take the document's payment code. A changed code calls for the first in all the
    // cases here, but for the second only when it isn't empty and the document isn't a credit
    // note.
    bool recompute, takeCodpag;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](auto&, auto&, auto&) {}, false, false},
      {"document date", [](auto& doc, auto&, auto&) { doc.DATDOC = QDate(2011, 3, 9); }, true, false},
      {"an expense", [](auto& doc, auto&, auto&) { doc.expenses.SPESEINCASSO = C(2); }, true, false},
      {"item total, same code", [](auto&, auto&, auto& total) { total = C(900); }, true, false},
      {"another document code", [](auto& doc, auto&, auto&) { doc.CODPAG = "R2"; }, true, true},
      {"another code on a credit note is not taken",
       [](auto& doc, auto&, auto&) {
         doc.CODPAG = "R2";
         doc.CreditNote = true;
       },
       true, false},
      {"an emptied document code is not taken", [](auto& doc, auto&, auto&) { doc.CODPAG.clear(); }, true, false},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so that one change doesn't carry over into the next.
    DueDateDocument doc = d;
    DueDateBasis basis = last;
    Currency total = C(1000);
    c.change(doc, basis, total);
    const DueDateRefresh r = DocumentDataChanged(basis, doc, total, C(0));
    EXPECT_EQ(r.recompute, c.recompute) << c.name;
    EXPECT_EQ(r.takeCodpag, c.takeCodpag) << c.name;
  }
  // The last argument is the down payment: 10 against the 0 kept in the basis is enough to ask for
  // a new computation.
  EXPECT_TRUE(DocumentDataChanged(last, d, C(1000), C(10)).recompute) << "down payment";
}

// The arguments are the advance available, the advance used, the residual and the credit note
// mark. Using exactly what is available, with nothing left to split, is accepted.
TEST(DueDateDocumentRules, Problems) {
  EXPECT_TRUE(DueDateProblems(C(100), C(100), C(0), false).isEmpty());
  // Both problems are reported together, the advance first: 100 used of 50 available, and a
  // residual of -1.
  EXPECT_EQ(DueDateProblems(C(50), C(100), C(-1), false),
            QStringList({"Dettaglio scadenze\rIl valore indicato nel campo [già Anticipato] eccede il massimo "
                         "utilizzabile",
                         "Il residuo da ripartizzare\rnon può essere minore di 0"}));
  // On a credit note the sign rule is reversed: a residual of 1 is refused and one of -1 is
  // accepted.
  EXPECT_EQ(DueDateProblems(C(0), C(0), C(1), true),
            QStringList({"Il residuo da ripartizzare\rnon può essere maggiore di 0"}));
  EXPECT_TRUE(DueDateProblems(C(0), C(0), C(-1), true).isEmpty());
  // The proposal is the smaller of the two amounts, so it neither exceeds the supplier's advances
  // nor the amount to cover.
  EXPECT_EQ(ProposedAdvance(C(1000), C(300)), C(300));
  EXPECT_EQ(ProposedAdvance(C(200), C(300)), C(200));
}

// Writes due dates to the database and reads them back as text. The supplier starts with 150.00 of
// advances, so each test can tell from that figure whether an advance was taken, given back or
// left alone.
class DueDatesWriteTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("UPDATE FORNITO SET ANTICIPI = 150 WHERE COD = '00001'");
    // R3 is three instalments of type 2, at 30, 60 and 90 days, moved to month end. A flag is true
    // when stored as -1.
    Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO, FINEMESE) VALUES "
         "('R3', 'RIBA 30-60-90 FM', 2, 3, 30, 30, -1)");
  }
  QString Item(qint64 iddoc) {
    return Value("SELECT printf('%s %.2f %.2f %.2f %d', KEYCONTO, TOTPART, ANTICIPO, SALDO, NRRATE) FROM NEWPART "
                 "WHERE IDDOC = ?",
                 {iddoc})
        .toString();
  }
  QString Instalments(qint64 iddoc) {
    // The inner ORDER BY puts the instalments in number order before they are joined; without it
    // the text could depend on the order of the rows in the table.
    return Value("SELECT group_concat(printf('%d %s %d %d %.2f %.2f', NRRATA, DATSCAD, TIPORATA, CLASSE, TOTRATA, "
                 "SALDORATA), ' | ') FROM (SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA)",
                 {iddoc})
        .toString();
  }
  double SupplierAdvance() { return Value("SELECT ANTICIPI FROM FORNITO WHERE COD = '00001'").toDouble(); }

  // The due dates of a 1,220.00 invoice, 100.00 of advance used.
  TInstalments Save(qint64 iddoc) {
    // The request points at this local, so it must live until ComputeInstalments has returned.
    PaymentTerms terms;
    EXPECT_TRUE(ReadPaymentTerms(Company(), "R3", &terms));
    DueDateDocument doc;
    doc.KEYCONTO = "F-00001";
    doc.DATDOC = QDate(2011, 3, 8);
    doc.NRDOC = "101";
    doc.TOTFATT = C(1220);
    doc.TOTIVA = C(220);
    doc.TOTIMP = C(1000);
    DueDateForm form;
    form.KEYCONTO = doc.KEYCONTO;
    form.CODPAG = "R3";
    form.TOTPART = DocumentItemTotal(doc);
    form.ANTICIPO = C(100);
    InstalmentRequest request;
    // 1220 less the 100 of advance leaves 1120 to split, which gives 373.34 and twice 373.33.
    request.residual = DueDateResidual(form);
    request.DATDOC = doc.DATDOC;
    request.terms = &terms;
    const TInstalments instalments = ComputeInstalments(request);
    TRecNewPart item;
    FillRecNewPart(item, form, doc, int(instalments.size()), true, false);
    // The item and its instalments go in through one edit of the document, and the same call takes
    // the advance off the supplier.
    EXPECT_TRUE(
        test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, instalments); }));
    return instalments;
  }
};

TEST_F(DueDatesWriteTest, SavedDueDatesAddUpToTheResidualAndDeleteWhole) {
  Save(500);
  EXPECT_EQ(Item(500), "F-00001 1220.00 100.00 1120.00 3");
  // 30 days from 8 March is 7 April, moved to 30 April; the next two end up on 31 May and 30 June.
  EXPECT_EQ(Instalments(500),
            "1 2011-04-30 2 1 373.34 373.34 | 2 2011-05-31 2 1 373.33 373.33 | 3 2011-06-30 2 1 373.33 373.33");
  EXPECT_EQ(Value("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = 500").toDouble(), 1120.0);
  EXPECT_DOUBLE_EQ(SupplierAdvance(), 50.0) << "the advance used is taken off the supplier";

  // Saved again over itself (a modified document): the advance is not taken twice.
  {
    // Deleting gives the 100 back, from 50 to 150, and saving takes it again. The outer
    // transaction makes the two steps one, as a modified document needs.
    NestedTransaction tx(Db());
    ASSERT_TRUE(test::WithEdit(Company(), 500, [&](DocumentEdit& edit) { return DeleteDueDates(edit); }));
    Save(500);
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_DOUBLE_EQ(SupplierAdvance(), 50.0);
  // Three rows and not six: the old instalments were replaced.
  EXPECT_EQ(Count("NEWSCAD"), 3);

  // Deleted with no save after it, the advance returns to the supplier for good.
  ASSERT_TRUE(test::WithEdit(Company(), 500, [&](DocumentEdit& edit) { return DeleteDueDates(edit); }));
  EXPECT_EQ(Count("NEWPART"), 0);
  EXPECT_EQ(Count("NEWSCAD"), 0);
  EXPECT_DOUBLE_EQ(SupplierAdvance(), 150.0);
}

TEST_F(DueDatesWriteTest, AFailingInstalmentWriteLeavesNoItem) {
  // An instalment whose note does not fit refuses the whole save.
  TInstalments bad(1);
  // Only the note is at fault. The item also uses 10 of advance, so a save that stopped halfway
  // would show as 140 on the supplier.
  bad[0].NRRATA = 1;
  bad[0].TOTRATA = C(10);
  bad[0].NOTE = QString(40, 'x');
  TRecNewPart item;
  item.KEYCONTO = "F-00001";
  item.TOTPART = C(10);
  item.ANTICIPO = C(10);
  EXPECT_FALSE(test::WithEdit(Company(), 501, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, bad); }));
  EXPECT_EQ(Count("NEWPART"), 0);
  EXPECT_EQ(Count("NEWSCAD"), 0);
  EXPECT_DOUBLE_EQ(SupplierAdvance(), 150.0);
}

// A document paid at once has nothing to split: 1220 less 200 withheld is 1020, all of it down
// payment, and the residual is zero.
TEST_F(DueDatesWriteTest, PaidAtOnceIsAllDownPayment) {
  DueDateDocument doc;
  doc.KEYCONTO = "F-00001";
  doc.TOTFATT = C(1220);
  doc.TOTRIT = C(200);
  TRecNewPart r;
  // Set beforehand to show that filling the record clears it, since no payment terms apply.
  r.CODPAG = "R3";
  FillRecNewPartPaidAtOnce(r, doc, true, false);
  EXPECT_EQ(r.TIPOPART, "F");
  EXPECT_EQ(r.TOTPART, C(1020));
  EXPECT_EQ(r.ACCONTO, C(1020));
  EXPECT_EQ(OpenItemResidual(r), Currency());
  EXPECT_TRUE(r.CODPAG.isEmpty());
  EXPECT_TRUE(r.OKMOVIVA);
}

// The guard looks at payments on the due dates, not at the document alone. A payment of 100 on the
// second instalment of 373.33 is enough to block it; the instalment need not be settled.
TEST_F(DueDatesWriteTest, APurchaseWhoseInstalmentWasPaidCannotBeChangedOrDeleted) {
  Company().MutableParacon().openItemsOff = false;
  VatDocument invoice = Invoice();
  VatDocumentSaveResult saved;
  ASSERT_TRUE(SaveVatDocument(Company(), invoice, &saved));
  Save(saved.IDDOC);
  EXPECT_TRUE(CheckPurchaseGuards(Company(), saved.IDDOC, false)) << "untouched due dates";
  TPaymentLine line;
  line.NRRIG = 1;
  line.IDDOCPART = saved.IDDOC;
  line.NRRATA = 2;
  line.KEYCONTO = "F-00001";
  line.DATPAG = QDate(2011, 5, 31);
  line.PAGAMENTI = C(100);
  // The payment belongs to a document of its own, 9000, and reaches the invoice through IDDOCPART
  // and NRRATA. The same edit later deletes its rows.
  DocumentEdit paying(Company(), 9000, BookContent::None);
  ASSERT_TRUE(WriteNewpagrigRows(Company(), paying, {line}, false));
  // The last argument chooses the wording, false for a change and true for a deletion; both are
  // refused.
  EXPECT_EQ(CheckPurchaseGuards(Company(), saved.IDDOC, false).Message(),
            "Non è possibile modificare il documento poiché le scadenze risultano pagate o movimentate");
  EXPECT_EQ(CheckPurchaseGuards(Company(), saved.IDDOC, true).Message(),
            "Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate");
  // The payment is still there: the setting alone lifts the guard. It is put back below so that
  // the final check depends on the deletion.
  Company().MutableParacon().openItemsOff = true;
  EXPECT_TRUE(CheckPurchaseGuards(Company(), saved.IDDOC, false)) << "a company without open items";
  Company().MutableParacon().openItemsOff = false;
  ASSERT_TRUE(DeleteNewpagrigRows(Company(), paying));
  EXPECT_TRUE(CheckPurchaseGuards(Company(), saved.IDDOC, false)) << "the payment deleted";
}

TEST_F(DueDatesWriteTest, TheSuppliersPaymentTypeAndTheCausalsCreditNoteMark) {
  Exec("UPDATE FORNITO SET CODPAG = 'R3' WHERE COD = '00001'");
  // The two causals differ in TIPODOC, 1 for FA and 2 for NC, and the 2 is what makes a credit
  // note.
  Exec("UPDATE CAUIVA SET MODAGGPART = 1, TIPODOC = 1 WHERE COD = 'FA'");
  Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPODOC, MODAGGPART) VALUES ('NC', 'NOTA CREDITO', '1', 1, 2, 1)");
  DocumentDueDateTerms terms;
  ASSERT_TRUE(ReadDocumentDueDateTerms(Company(), "F-00001", "FA", &terms));
  EXPECT_EQ(terms.CODPAG, "R3");
  EXPECT_FALSE(terms.creditNote);
  ASSERT_TRUE(ReadDocumentDueDateTerms(Company(), "F-00001", "NC", &terms));
  EXPECT_TRUE(terms.creditNote);
  // An unknown supplier and causal are no failure. The record still holds R3 from the calls above,
  // so the empty code shows that a read clears what was there.
  ASSERT_TRUE(ReadDocumentDueDateTerms(Company(), "F-99999", "XX", &terms));
  EXPECT_EQ(terms.CODPAG, "");
  EXPECT_EQ(CounterpartKey("1", "00001"), "F-00001");
  EXPECT_EQ(CounterpartKey("2", "00001"), "C-00001");
  // With no register type the key is already a full account and is returned unchanged.
  EXPECT_EQ(CounterpartKey("", "05-01-01"), "05-01-01");
}

}  // namespace
}  // namespace crv::test
