/*
 * Follows a fee invoice from the client's memo card into the books and back out again. An invoice
 * is filled from defaults and card, its totals are computed, and SaveFeeInvoice writes it and,
 * unless it is pro forma, posts its VAT document, journal, withholding and open items under one
 * IDDOC. The tests read the tables directly or compare snapshots of them, so that a refused,
 * failed or deleted invoice can be shown to leave the books as they were. The last tests issue
 * invoices for several clients in one run.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "books/company_context.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/withholding_records.h"
#include "invoicing/engine/fee_invoice_posting.h"
#include "invoicing/fee_billing_fixture.h"
#include "support/balanced_books.h"

using namespace crv;

namespace {

Currency Amount(double value) { return Currency::FromDouble(value); }

class FeeInvoicePosting : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a company that was not set up.
  void SetUp() override { ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString(); }

  CompanyContext& Ctx() { return company.Context(); }
  TMAdoConnection& Db() { return company.Db(); }
  // A failed query is reported as a test failure with its SQL and the database's message; a null
  // result counts as 0, so a sum over no rows reads as zero.
  double Number(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    const QVariant v = Db().SelectValue(sql, params, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v.toDouble();
  }
  int Count(const QString& table, qint64 iddoc) {
    return int(Number(QStringLiteral("SELECT count(*) FROM %1 WHERE IDDOC = ?").arg(table), {iddoc}));
  }
  // The net credit (credit less debit) of the invoice's lines on an account.
  Currency Credit(qint64 iddoc, const QString& account) {
    // Coalesce makes an account without lines read as 0. Debits come out negative, which is why
    // the withholding check turns the sign round.
    return Amount(Number("SELECT coalesce(sum(AVERE - DARE), 0) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?",
                         {iddoc, account}));
  }

  // A final invoice of client 12 from its memo card (fee 1.000, expenses 50;
  // the one-off expenses put back on the card when an earlier invoice billed
  // them).
  FeeInvoice CardInvoice(bool paid) {
    // OR IGNORE leaves the row alone when it is still on the card, so the helper can be called
    // repeatedly within a test.
    EXPECT_TRUE(Db().Execute("INSERT OR IGNORE INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) "
                             "VALUES ('000012', 2, 'RS', 'TRASFERTA', 50, '')"));
    FeeInvoice invoice;
    NewFeeInvoiceDefaults(company.Setup(), QDate(2011, 3, 10), invoice);
    // Applying the client brings in the card's rows and the computed figures; the callers check or
    // save them without computing totals first.
    EXPECT_TRUE(ApplyFeeInvoiceClient(Ctx(), company.Setup(), "000012", false, invoice).Ok());
    invoice.DATDOC = QDate(2011, 3, 10);
    // The number is asked for anew on each call, so several invoices saved in one test do not
    // collide.
    invoice.NRDOC = NextFeeInvoiceNumber(Ctx(), company.Setup(), 2011);
    invoice.SERIE = "B";
    invoice.PAGATA = paid;
    return invoice;
  }

  // Every table an invoice writes, and the balances (a row left at zero
  // counts as no row); skip leaves tables out.
  QStringList Books(const QStringList& skip = {}) {
    // The result is a flat list that two moments can be compared by. Adding a table that posting
    // writes to belongs here too, or the tests on refusal and rollback would not notice changes in
    // it.
    QStringList all;
    for (const char* t : {"PARCFAT", "PARCFATRIG", "PARCSCHEDEMOV", "MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER",
                          "NEWPART", "NEWSCAD", "PROGSEZ"})
      if (!skip.contains(t)) all << QString(t) << test::DumpTable(Db(), t);
    QList<QVariantList> rows;
    // Rounding to four decimals keeps tiny floating-point remainders, left when a posting is taken
    // back, from looking like a balance.
    EXPECT_TRUE(Db().Select("SELECT KEYCONTO, round(DAREFISC, 4), round(AVEREFISC, 4) FROM SALDI WHERE "
                            "round(DAREFISC, 4) <> 0 OR round(AVEREFISC, 4) <> 0 ORDER BY 1",
                            {}, &rows));
    for (const QVariantList& r : rows) all << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
    return all;
  }

  // The test framework builds a new object for each test, so every test starts from its own
  // company and books.
  test::FeeBillingFixture company;
};

// What is posted is what the invoice says, whatever the company keeps.
TEST_F(FeeInvoicePosting, PostedInvoiceCarriesItsOwnFigures) {
  // Each case sets the company's accounting type and open-item switch and says where the fees and
  // instalments should end up. For the professional type the account depends on payment: 61-01-01
  // while unpaid, 05-01-01 once paid.
  struct Case {
    const char* name;
    bool paid;
    int accountingType;
    bool openItemsOff;
    int instalments;        // NEWSCAD rows; -1: no open item at all
    const char* revenue;    // where the fees go
  };
  const Case cases[] = {
      {"unpaid, ordinary, open items", false, 0, false, 2, "05-01-01"},
      {"paid, ordinary, open items", true, 0, false, 0, "05-01-01"},
      {"unpaid, professional", false, 2, false, 2, "61-01-01"},
      {"paid, professional", true, 2, false, 0, "05-01-01"},
      {"unpaid, no open items", false, 0, true, -1, "05-01-01"},
      {"unpaid, simplified professional", false, 3, false, -1, "61-01-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parameters are changed in the open company context, so they have to be set again for
    // each case; otherwise one case would inherit the previous one's.
    Ctx().MutableParacon().accountingType = c.accountingType;
    Ctx().MutableParacon().openItemsOff = c.openItemsOff;
    FeeInvoice invoice = CardInvoice(c.paid);
    const FeeInvoiceFigures& f = invoice.figures;
    // These fix the starting figures: 1000 in fees and 50 in expenses give a total of 1298 and a
    // withholding of 200. The posting checks below compare against them.
    ASSERT_EQ(f.ONORARI, Amount(1000));
    ASSERT_EQ(f.RIMBORSI, Amount(50));
    ASSERT_EQ(f.TOTFATT, Amount(1298));
    ASSERT_EQ(f.TOTRIT, Amount(200));
    const Outcome saved = SaveFeeInvoice(Ctx(), company.Setup(), invoice);
    ASSERT_TRUE(saved.Ok()) << saved.Message().toStdString();
    const qint64 id = invoice.IDDOC;

    EXPECT_EQ(Number("SELECT sum(DARE) - sum(AVERE) FROM MOVCON WHERE IDDOC = ?", {id}), 0);
    // The client owes the total less the withholding, 1298 - 200 = 1098. Only debits are summed,
    // so a credit to the client in the same journal would not hide the amount.
    EXPECT_EQ(Amount(Number("SELECT sum(DARE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'C-000012'", {id})),
              f.TOTFATT - f.TOTRIT);
    EXPECT_EQ(Credit(id, "18-01-02"), f.IVA);
    EXPECT_EQ(Credit(id, "05-01-02"), f.CPA);
    EXPECT_EQ(Credit(id, "05-01-03"), f.RIMBORSI);
    EXPECT_EQ(Credit(id, c.revenue), f.ONORARI);
    EXPECT_EQ(-Credit(id, "15-01-01"), f.TOTRIT);
    // The taxable amounts include the exempt expenses: 1000 + 40 + 50 = 1090.
    EXPECT_EQ(Amount(Number("SELECT sum(IMP) FROM RIGIVA WHERE IDDOC = ?", {id})), Amount(1090));
    EXPECT_EQ(Amount(Number("SELECT sum(IVA) FROM RIGIVA WHERE IDDOC = ?", {id})), f.IVA);
    EXPECT_EQ(Number("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {id}), invoice.NRDOC);
    // The document carries the invoice's paid flag whatever the company's kind.
    EXPECT_EQ(Number("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {id}), c.paid ? -1 : 0);

    QList<QVariantList> compter;
    ASSERT_TRUE(Db().Select("SELECT ONORARI, CPA, RIMBORSI, IVA, TOTFATT, IMPIRPEF, TOTRIT, TIPOMOV FROM COMPTER "
                            "WHERE IDDOC = ?",
                            {id}, &compter));
    ASSERT_EQ(compter.size(), 1);
    // The order has to follow the columns of the SELECT above, since the loop pairs them by
    // position.
    const Currency expected[] = {f.ONORARI, f.CPA, f.RIMBORSI, f.IVA, f.TOTFATT, f.IMPIRPEF, f.TOTRIT};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Amount(compter[0][i].toDouble()), expected[i]) << i;
    EXPECT_EQ(compter[0][7].toString(), "C");

    // Minus one stands for no open item at all, while zero means an open item that has no
    // instalments, as for a paid invoice.
    EXPECT_EQ(Count("NEWPART", id), c.instalments < 0 ? 0 : 1);
    EXPECT_EQ(Count("NEWSCAD", id), std::max(c.instalments, 0));
    if (c.instalments > 0) {
      // The instalments together ask for what the client owes, net of the withholding.
      EXPECT_EQ(Amount(Number("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = ?", {id})), f.TOTFATT - f.TOTRIT);
    }
  }
}

// The journal of a final invoice is the one the sales entry window proposes
// for the same document with the same withholding: same lines, same
// description.
TEST_F(FeeInvoicePosting, JournalIsTheSalesEntryWindowsOwn) {
  for (bool paid : {false, true}) {
    SCOPED_TRACE(paid ? "paid" : "unpaid");
    FeeInvoice invoice = CardInvoice(paid);
    ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
    // This is the document as typed in the sales entry window, built by hand so that it owes
    // nothing to the code that posts invoices. Only the number and date come from the saved
    // invoice.
    VatDocument sale;
    sale.TIPOREG = "2";
    sale.CODATT = "00001";
    sale.NRSEZ = "P";
    sale.ANNO = "2011";
    // The causal code follows payment, as PAGONLINE does further down; both have to agree with the
    // invoice for the journals to match.
    sale.CODCAU = paid ? "PI" : "PN";
    sale.DESIVA = "Parcella";
    sale.CODCLI = "000012";
    sale.CODANA = "C-000012";
    sale.NRPROT = invoice.NRDOC;
    sale.DATREG = sale.DATDOC = invoice.DATDOC;
    sale.NRDOC = QString::number(invoice.NRDOC);
    sale.SERIE = "B";
    sale.TOTFATT = Amount(1298);
    sale.PAGONLINE = paid ? 1 : 0;
    // The VAT lines split the total as the invoice does: 1040 at 20% gives 208, and 50 is exempt,
    // so 1040 + 208 + 50 = 1298.
    for (const auto& [code, description, kind, rate, taxable, vat] :
         {std::tuple{"20", "IVA 20%", 1, 20, 1040, 208}, std::tuple{"E1", "ESENTE 15", 3, 0, 50, 0}}) {
      TVatLine line;
      line.CODIVA = code;
      line.DESIVA = description;
      line.TIVA = kind;
      line.PERCIVA = Amount(rate);
      line.IMP = Amount(taxable);
      line.IVA = Amount(vat);
      line.DET = Amount(100);
      line.TVENT = "N";
      sale.vatLines.push_back(line);
    }
    EntryLineInputs inputs;
    // The withholding is read back from the posted invoice, so the proposal starts from the same
    // record and any difference lies in the journal lines.
    ASSERT_TRUE(LoadCompter(Ctx(), invoice.IDDOC, inputs.withholding).Ok());
    QStringList proposed;
    for (const TEntryLine& l : ProposeEntryLines(Ctx(), sale, inputs))
      proposed << QString("%1|%2|%3").arg(l.KEYCONTO).arg(l.DARE.ToDouble()).arg(l.AVERE.ToDouble());
    QList<QVariantList> rows;
    // Ordering by IDRIG makes the comparison cover the sequence of the lines as well as their
    // accounts and amounts.
    ASSERT_TRUE(Db().Select("SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? ORDER BY IDRIG",
                            {invoice.IDDOC}, &rows));
    QStringList posted;
    for (const QVariantList& r : rows)
      posted << QString("%1|%2|%3").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble());
    EXPECT_EQ(posted, proposed);
    EXPECT_EQ(Db().SelectValue("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {invoice.IDDOC}).toString(),
              VatJournalDescription(VatHeaderOf(sale)));
  }
}

TEST_F(FeeInvoicePosting, BillingTakesOneOffItemsOffTheCardOnlyForFinalInvoices) {
  FeeInvoice proForma = CardInvoice(false);
  proForma.proForma = true;
  // A pro forma is saved without a number of its own and so takes none from the final invoices.
  proForma.NRDOC = 0;
  ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), proForma).Ok());
  // Both card rows are still there: a pro forma bills nothing for good and posts no VAT document.
  EXPECT_EQ(Number("SELECT count(*) FROM PARCSCHEDEMOV WHERE CODCLI = '000012'"), 2);
  EXPECT_EQ(Count("MOVIVA", proForma.IDDOC), 0);

  FeeInvoice final = CardInvoice(false);
  ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), final).Ok());
  QList<QVariantList> left;
  ASSERT_TRUE(Db().Select("SELECT NRRIG, OKMEM FROM PARCSCHEDEMOV WHERE CODCLI = '000012'", {}, &left));
  ASSERT_EQ(left.size(), 1);
  // The row marked X is the recurring fee and stays for the next invoice; the one-off expenses,
  // whose OKMEM is blank, have left the card.
  EXPECT_EQ(left[0][1].toString(), "X");
  // The saved invoice keeps both rows, although one of them is no longer on the card.
  EXPECT_EQ(Number("SELECT count(*) FROM PARCFATRIG WHERE IDDOC = ?", {final.IDDOC}), 2);
  EXPECT_NE(proForma.IDDOC, final.IDDOC);
}

// An invoice read without the switches its figures imply gets them back:
// the withholding from the client's card, the CPA from the parameters.
TEST_F(FeeInvoicePosting, ReadingRepairsSwitchesTheFiguresImply) {
  struct Case {
    const char* name;
    double totrit, cpa;
    bool okclirit, okclicpa;
    double percrit, perccpa;
    bool expectRit, expectCpa;
    double expectPerccpa;
  };
  const Case cases[] = {
      {"withholding without its switch", 200, 0, false, false, 20, 0, true, false, 0},
      {"withholding without its rate", 200, 0, true, false, 0, 0, true, false, 0},
      {"CPA without its switch", 0, 40, false, false, 0, 0, false, true, 4},
      {"nothing to repair", 0, 0, false, false, 0, 0, false, false, 0},
  };
  // A figure that is not zero implies its switch: a CPA of 40 turns the CPA switch on and fetches
  // the rate of 4. Zero figures imply nothing, so the last case must come out unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeeInvoice invoice;
    invoice.CODCLI = "000012";
    invoice.figures.TOTRIT = Amount(c.totrit);
    invoice.figures.CPA = Amount(c.cpa);
    invoice.figures.OKCLIRIT = c.okclirit;
    invoice.figures.OKCLICPA = c.okclicpa;
    invoice.figures.PERCRIT = c.percrit;
    invoice.figures.PERCCPA = c.perccpa;
    ASSERT_TRUE(RepairFeeInvoiceFlags(Ctx(), company.Setup(), invoice).Ok());
    EXPECT_EQ(invoice.figures.OKCLIRIT, c.expectRit);
    EXPECT_EQ(invoice.figures.OKCLICPA, c.expectCpa);
    EXPECT_EQ(invoice.figures.PERCCPA, c.expectPerccpa);
  }
}

TEST_F(FeeInvoicePosting, RowOfAnUnknownCodeIsSavedButCountsInNeitherTotal) {
  FeeInvoice invoice = CardInvoice(false);
  invoice.rows.append({0, "ZZ", "VOCE LIBERA", Amount(77), QString()});
  // Totals are worked out from the rows only when asked, so a row appended by hand needs this call
  // before the figures are read.
  ASSERT_TRUE(ComputeFeeInvoiceTotals(Ctx(), company.Setup(), invoice).Ok());
  EXPECT_EQ(invoice.figures.ONORARI, Amount(1000));
  EXPECT_EQ(invoice.figures.RIMBORSI, Amount(50));
  ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
  // The free row comes third, after the two from the card, and keeps its amount even though no
  // total includes it.
  EXPECT_EQ(Number("SELECT IMPORTO FROM PARCFATRIG WHERE IDDOC = ? AND IDRIG = 3", {invoice.IDDOC}), 77);
}

TEST_F(FeeInvoicePosting, ModifyingRepostsUnderTheSameIddocAndDeletingLeavesNothing) {
  // The card loses its one-off item and the section keeps its last number.
  const QStringList kept = {"PARCSCHEDEMOV", "PROGSEZ"};
  const QStringList before = Books(kept);
  FeeInvoice invoice = CardInvoice(false);
  ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
  const qint64 id = invoice.IDDOC;

  invoice.rows[0].IMPORTO = Amount(2000);
  invoice.PAGATA = true;
  // Changing a row or the paid flag does not touch the figures held in the invoice; without this
  // call the old totals would be saved with the new rows.
  ASSERT_TRUE(ComputeFeeInvoiceTotals(Ctx(), company.Setup(), invoice).Ok());
  const Outcome again = SaveFeeInvoice(Ctx(), company.Setup(), invoice);
  ASSERT_TRUE(again.Ok()) << again.Message().toStdString();
  EXPECT_EQ(invoice.IDDOC, id);
  // One row in each table shows that the second save replaced the first posting and did not add to
  // it.
  EXPECT_EQ(Count("MOVIVA", id), 1);
  EXPECT_EQ(Count("GIOCON", id), 1);
  EXPECT_EQ(Count("COMPTER", id), 1);
  EXPECT_EQ(Count("NEWSCAD", id), 0);  // paid now
  EXPECT_EQ(Amount(Number("SELECT TOTFATT FROM MOVIVA WHERE IDDOC = ?", {id})), invoice.figures.TOTFATT);

  FeeInvoice read;
  ASSERT_TRUE(ReadFeeInvoice(Ctx(), false, id, &read).Ok());
  // Reading back from the database makes sure the new total was stored and not just kept in
  // memory.
  EXPECT_EQ(read.figures.TOTFATT, invoice.figures.TOTFATT);
  EXPECT_EQ(read.rows.size(), 2);

  ASSERT_TRUE(DeleteFeeInvoice(Ctx(), false, id).Ok());
  for (const char* t : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "NEWPART", "NEWSCAD", "PARCFATRIG"})
    EXPECT_EQ(Count(t, id), 0) << t;
  // Apart from the card and the section counter, deletion restores the tables and balances seen
  // before the first save, including the account balances that both postings had moved.
  EXPECT_EQ(Books(kept), before);
}

// An invoice whose instalment the client has paid (or that went out on a
// printed bill) is not posted again: the posting would write its open item
// anew and lose what settled it.
TEST_F(FeeInvoicePosting, AnInvoiceWithASettledInstalmentIsNotPostedAgain) {
  struct Case {
    const char* what;
    const char* settles;
  };
  // Either mark is enough to settle an instalment. The text is put into the SET clause of the
  // update below, once as a payment equal to the instalment and once as the printed-bill flag.
  for (const Case c : {Case{"collected", "PAGAMENTI = TOTRATA"}, Case{"on a printed bill", "OKSTP = 1"}}) {
    SCOPED_TRACE(c.what);
    FeeInvoice invoice = CardInvoice(false);
    ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
    const qint64 id = invoice.IDDOC;
    // Without an instalment the update below would match no row and the refusal would not be put
    // to the test.
    ASSERT_GT(Count("NEWSCAD", id), 0);
    ASSERT_TRUE(Db().Execute(QStringLiteral("UPDATE NEWSCAD SET %1 WHERE IDDOC = ? AND NRRATA = 1").arg(c.settles), {id}));
    // The snapshot is taken after the instalment is settled, so the final comparison shows that
    // the refused save kept that mark too.
    const QStringList settled = Books();

    invoice.rows[0].IMPORTO = Amount(2000);
    ASSERT_TRUE(ComputeFeeInvoiceTotals(Ctx(), company.Setup(), invoice).Ok());
    const Outcome again = SaveFeeInvoice(Ctx(), company.Setup(), invoice);
    // The refusal has to come back as a failed outcome with a reason, and the invoice in memory
    // keeps its IDDOC.
    EXPECT_FALSE(again.Ok());
    EXPECT_TRUE(again.Message().contains(QStringLiteral("pagate o movimentate"))) << again.Message().toStdString();
    EXPECT_EQ(invoice.IDDOC, id);
    EXPECT_EQ(Books(), settled);
  }
}

// The withholding's payment to the treasury, recorded in the withholding
// inquiry after the invoice was posted, stays when the invoice is posted
// again: the posting computes the withholding, never its payment.
TEST_F(FeeInvoicePosting, PostingAgainKeepsTheWithholdingPaymentRecordedMeanwhile) {
  FeeInvoice invoice = CardInvoice(true);
  ASSERT_TRUE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
  const qint64 id = invoice.IDDOC;
  TRecCompter shown;
  ASSERT_TRUE(LoadCompter(Ctx(), id, shown).Ok());
  // The record's IDDOC tells whether a withholding was found, since the load alone is not taken as
  // proof of it.
  ASSERT_EQ(shown.IDDOC, id) << "the invoice carries its withholding";
  const WithholdingPaymentData paid{QDate(2011, 3, 20), QDate(2011, 4, 16), shown.TOTRIT};
  Notices said;
  QString codvers;
  // The save is also given the withholding as it was read a moment ago, so it has the state that
  // the entered payment refers to.
  const Outcome recorded =
      SaveWithholdingPaymentData(Ctx(), id, paid, false, &said, &codvers, WithholdingSeenIn(shown));
  ASSERT_TRUE(recorded.Ok()) << recorded.Message().toStdString();

  // The fee goes from 1000 to 1200, which moves the withholding from 200 to 240. The payment
  // recorded at 200 has to stay as it was entered.
  invoice.rows[0].IMPORTO = Amount(1200);
  ASSERT_TRUE(ComputeFeeInvoiceTotals(Ctx(), company.Setup(), invoice).Ok());
  const Outcome again = SaveFeeInvoice(Ctx(), company.Setup(), invoice);
  ASSERT_TRUE(again.Ok()) << again.Message().toStdString();
  TRecCompter now;
  ASSERT_TRUE(LoadCompter(Ctx(), id, now).Ok());
  EXPECT_EQ(now.DATVERS, paid.DATVERS);
  EXPECT_EQ(now.TOTRITVER, paid.TOTRITVER);
  EXPECT_NE(now.TOTRIT, shown.TOTRIT) << "the withholding itself follows the new fee";
}

TEST_F(FeeInvoicePosting, FailureDuringThePostingLeavesEverythingAsItWas) {
  // The trigger stops the posting when the withholding record is written, a point inside the save,
  // so whatever was written before it has to be undone.
  ASSERT_TRUE(Db().Execute("CREATE TRIGGER FAIL_COMPTER BEFORE INSERT ON COMPTER BEGIN "
                           "SELECT RAISE(ABORT, 'prova'); END"));
  const QStringList before = Books();
  FeeInvoice invoice = CardInvoice(false);
  EXPECT_FALSE(SaveFeeInvoice(Ctx(), company.Setup(), invoice).Ok());
  // A new invoice must not keep an id from a save that failed, or a second attempt would pass for
  // a change to an invoice that does not exist.
  EXPECT_EQ(invoice.IDDOC, 0);
  EXPECT_EQ(Books(), before);
}

TEST_F(FeeInvoicePosting, NumberTakenByAnotherInvoiceRefusesTheSecond) {
  qint64 first = 0, second = 0;
  // Number and date are given explicitly, so the second client can be made to ask for number 10 as
  // well.
  ASSERT_TRUE(IssueForClient(Ctx(), company.Setup(), "000012", false, 10, QDate(2011, 3, 31), &first).Ok());
  ASSERT_GT(first, 0);
  const QStringList before = Books();
  EXPECT_FALSE(IssueForClient(Ctx(), company.Setup(), "000020", false, 10, QDate(2011, 3, 31), &second).Ok());
  EXPECT_EQ(second, 0);
  // The refusal leaves the second client's card and balances alone as well as the invoice tables.
  EXPECT_EQ(Books(), before);
}

TEST_F(FeeInvoicePosting, AutomaticIssueNumbersTheSelectedClientsInCodeOrder) {
  // The section's last number is set to 9, so the run should begin at 10.
  ASSERT_TRUE(Db().Execute("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '2', 'P', "
                           "'2011', 9)"));
  // This client has a card but no items on it: the selection should include it, and the issue
  // should report it as not billed.
  ASSERT_TRUE(Db().Execute("INSERT INTO CLIENTI (COD, DES, KEYCONTO) VALUES ('000040', 'SENZA VOCI', 'C-000040')"));
  ASSERT_TRUE(Db().Execute("INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK03) VALUES ('000040', 'MENS', -1, -1)"));

  struct Case {
    const char* name;
    // The selection holds month, category and first and last client code; zero or an empty text
    // leaves that condition out. The range includes both its ends.
    FeeIssueSelection selection;
    QStringList clients;
  };
  const Case cases[] = {
      {"everyone", {}, {"000012", "000020", "000030", "000040"}},
      {"March", {3, "", "", ""}, {"000012", "000020", "000040"}},
      {"March, category TRIM", {3, "TRIM", "", ""}, {}},
      {"range", {0, "", "000020", "000030"}, {"000020", "000030"}},
  };
  for (const Case& c : cases) {
    QStringList clients;
    // The list is compared with its order, because the issue hands out numbers in the order of the
    // clients it receives.
    ASSERT_TRUE(SelectClientsToBill(Ctx(), c.selection, &clients).Ok());
    EXPECT_EQ(clients, c.clients) << c.name;
  }

  QStringList clients;
  ASSERT_TRUE(SelectClientsToBill(Ctx(), {}, &clients).Ok());
  QList<qint64> printed;
  FeeIssueRun run;
  // The callback receives the id of each invoice as it is issued; the run's own list has to hold
  // the same ids in the same order.
  RunFeeIssue(Ctx(), company.Setup(), clients, QDate(2011, 3, 31), NextFeeInvoiceNumber(Ctx(), company.Setup(), 2011),
              [&](qint64 id) { printed << id; }, &run);
  EXPECT_EQ(run.issued, printed);
  ASSERT_EQ(run.issued.size(), 3);
  // Four clients were selected and three invoices issued; the client with nothing to bill is
  // reported without stopping the run.
  EXPECT_EQ(run.notBilled.size(), 1);
  EXPECT_TRUE(run.notBilled.value(0).startsWith("000040")) << run.notBilled.join("; ").toStdString();
  QList<QVariantList> numbers;
  ASSERT_TRUE(Db().Select("SELECT CODCLI, NRDOC, SERIE FROM PARCFAT WHERE PROFORMA = '2' ORDER BY NRDOC", {}, &numbers));
  ASSERT_EQ(numbers.size(), 3);
  const char* const expected[] = {"000012", "000020", "000030"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(numbers[i][0].toString(), expected[i]);
    // Numbers follow the client codes without gaps: 000012 gets 10, 000020 gets 11 and 000030 gets
    // 12.
    EXPECT_EQ(numbers[i][1].toInt(), 10 + i);
    EXPECT_EQ(numbers[i][2].toString(), "B");
  }
  // Client 20's card applies no withholding.
  EXPECT_EQ(Number("SELECT TOTRIT FROM PARCFAT WHERE CODCLI = '000020'"), 0);
  // Each issued invoice also has its document in the sales VAT register, so the run posts and does
  // not merely save.
  EXPECT_EQ(Number("SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2'"), 3);
}

}  // namespace
