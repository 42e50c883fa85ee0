// The journal lines of VAT documents built from their posting alone: no
// window and no database (the context stands on a connection that was
// never opened). Each case sets the posting and lists the lines expected,
// in order; a product of registers, causal signs, withholding, assets and
// non-deductible VAT to costs checks what must hold for every document.
#include <gtest/gtest.h>

#include <functional>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "ledger/engine/vat_entry_lines.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

// Fills postings in memory, has BuildVatEntryLines turn them into journal lines, and compares
// account, debit, credit and note of every line as text. Check gives each case a fresh Invoice and
// its own copy of the parameters, lets the case alter both, and only then makes the context from
// them. The last test goes round Check and builds the same invoice under every mix of its options,
// testing relations between the results instead of listed lines.
class VatEntryLinesTest : public ::testing::Test {
 protected:
  // Accounts in the expected lines that Invoice does not name, such as 18-01-01 for deductible
  // purchase VAT, come from these parameters.
  VatEntryLinesTest() { SetParameterAccounts(paracon_); }
  static Currency C(double v) { return Currency::FromDouble(v); }

  CompanyContext Company(const TRecParacon& paracon) {
    // The clock is fixed at noon on 15 June 2011, so no result can depend on the day the test
    // runs.
    return CompanyContext(never_, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                          [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
  }

  // The causal of a register: "1" purchase, "2" sale, "3" takings; SEGNO 2
  // on purchases and 1 on the others is the invoice, the other side the
  // credit note.
  static TRecCauiva Causal(const QString& kind, bool creditNote = false) {
    TRecCauiva c;
    c.found = true;
    c.TIPOREG = kind.toInt();
    const bool purchase = kind == "1";
    // A purchase invoice gives 2 and its credit note 1. For sales and takings both operands start
    // from false, so the invoice gives 1 and the credit note 2.
    c.SEGNO = (purchase != creditNote) ? 2 : 1;
    c.TIPOOPE = 1;
    // At 100 the whole cost goes to KEYCONTO1. A lower value sends the rest to a second account,
    // as the half deductible cases show.
    c.DETCOSTI = 100;
    c.IVASOSP = 1;
    c.KEYCONTO1 = purchase ? "60-01-01" : "05-01-01";
    return c;
  }

  // A document of 1000 taxable and 220 VAT, all deductible, on the
  // register's counterpart.
  static VatPosting Invoice(const QString& kind, bool creditNote = false) {
    VatPosting p;
    p.causal = Causal(kind, creditNote);
    p.document.TIPOREG = kind;
    p.document.CODANA = kind == "1" ? "F-00001" : "C-00012";
    // This total is 1000 + 220 and is not derived from the totals below. A case that changes the
    // VAT has to change it as well, or its lines will not balance.
    p.document.TOTFATT = C(1220);
    p.totals.TOTIMP = C(1000);
    p.totals.TOTIVA = C(220);
    p.totals.TOTIVADET = C(220);
    // Both withholding accounts are set on every posting but show up only when TOTRIT is not zero:
    // RITVERS on a purchase, RITSUB on a sale.
    p.withholdingCode.RITVERS = "25-01-01";
    p.withholdingCode.RITSUB = "15-01-01";
    p.options.note = "merce";
    return p;
  }

  // The lines as "KEYCONTO DARE AVERE NOTE".
  static QStringList Text(const TEntryLines& lines) {
    QStringList out;
    for (const TEntryLine& l : lines) {
      QString line = QString("%1 %2 %3").arg(l.KEYCONTO, l.DARE.ToPlainText(2), l.AVERE.ToPlainText(2));
      // The note is added only when there is one, so a line without it ends at the credit amount,
      // with no trailing space.
      if (!l.NOTE.isEmpty()) line += " " + l.NOTE;
      out << line;
    }
    return out;
  }

  struct Case {
    const char* name;
    std::function<void(VatPosting&, TRecParacon&)> setup;
    QStringList expected;
  };
  void Check(const QString& kind, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      VatPosting posting = Invoice(kind);
      // A copy, so that a case which clears an account or sets a flag leaves the next case
      // untouched.
      TRecParacon paracon = paracon_;
      c.setup(posting, paracon);
      EXPECT_EQ(Text(BuildVatEntryLines(Company(paracon), posting)), c.expected) << c.name;
    }
  }

  TMAdoConnection never_;
  TRecParacon paracon_;
};

TEST_F(VatEntryLinesTest, PurchaseLines) {
  Check("1",
        {{"plain", [](VatPosting&, TRecParacon&) {},
          {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"credit note", [](VatPosting& v, TRecParacon&) { v.causal.SEGNO = 1; },
          {"F-00001 1220.00 0.00", "18-01-01 0.00 220.00", "60-01-01 0.00 1000.00 merce"}},
         {"half deductible cost",
          [](VatPosting& v, TRecParacon&) {
            // The cost of 1000 is split in two, 500 on the account of the causal and 500 on
            // 60-01-02. The VAT is wholly non-deductible here and goes to 18-01-04.
            v.causal.DETCOSTI = 50;
            v.document.TOTFATT = C(1100);
            v.totals.TOTIVA = C(100);
            v.totals.TOTIVADET = C(0);
            v.totals.TOTIVAIND = C(100);
          },
          {"F-00001 0.00 1100.00", "18-01-04 100.00 0.00", "60-01-01 500.00 0.00 merce",
           "60-01-02 500.00 0.00 merce"}},
         {"half deductible cost with its VAT",
          [](VatPosting& v, TRecParacon& p) {
            // With this flag the 100 of non-deductible VAT joins the cost before the split, so
            // each half is (1000 + 100) / 2 = 550 and the 18-01-04 line disappears.
            p.OKIVAINDCOSTI = true;
            v.causal.DETCOSTI = 50;
            v.document.TOTFATT = C(1100);
            v.totals.TOTIVA = C(100);
            v.totals.TOTIVADET = C(0);
            v.totals.TOTIVAIND = C(100);
          },
          {"F-00001 0.00 1100.00", "60-01-01 550.00 0.00 merce", "60-01-02 550.00 0.00 merce"}},
         {"withholding",
          [](VatPosting& v, TRecParacon&) {
            // What is withheld comes off the supplier, 1220 - 200 = 1020, and is owed on the
            // RITVERS account instead.
            v.withholding.TOTRIT = C(200);
            v.withholding.CODRIT = "1040";
          },
          {"F-00001 0.00 1020.00", "25-01-01 0.00 200.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"enasarco",
          [](VatPosting& v, TRecParacon&) {
            // The 40 kept from the supplier is matched by 40 at the firm's expense. The supplier
            // gets 1180, 80 is owed on 25-01-02 and 40 is a cost, so both sides come to 1260.
            v.withholding.ENASARCO = C(40);
            v.withholding.TOTTRATT = C(40);
          },
          {"F-00001 0.00 1180.00", "25-01-02 0.00 80.00", "60-02-01 40.00 0.00", "18-01-01 220.00 0.00",
           "60-01-01 1000.00 0.00 merce"}},
         {"enpals and both inps",
          [](VatPosting& v, TRecParacon&) {
            // ENPALS has its own amount for the firm: 30 + 60 = 90 owed, 60 of it a cost. INPSAZ
            // is added to each of the two INPS amounts, giving 13 and 8 and two cost lines of 3.
            // The supplier loses only the 45 withheld, which is 30 + 10 + 5.
            v.withholding.ENPALS = C(30);
            v.withholding.ENPALSDITTA = C(60);
            v.withholding.INPS1 = C(10);
            v.withholding.INPS2 = C(5);
            v.withholding.INPSAZ = C(3);
            v.withholding.TOTTRATT = C(45);
          },
          {"F-00001 0.00 1175.00", "25-01-03 0.00 90.00", "60-02-02 60.00 0.00", "25-01-04 0.00 13.00",
           "60-02-03 3.00 0.00", "25-01-05 0.00 8.00", "60-02-03 3.00 0.00", "18-01-01 220.00 0.00",
           "60-01-01 1000.00 0.00 merce"}},
         {"paid at once", [](VatPosting& v, TRecParacon&) { v.document.PAGONLINE = 1; },
          {"F-00001 0.00 1220.00", "F-00001 1220.00 0.00 pagamento contanti", "01-01-01 0.00 1220.00",
           "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"paid at once with a down payment",
          [](VatPosting& v, TRecParacon&) {
            // The down payment takes the place of the full amount: 200 is paid instead of 1220,
            // and the note says acconto.
            v.document.PAGONLINE = 1;
            v.openItem.ACCONTO = C(200);
          },
          {"F-00001 0.00 1220.00", "F-00001 200.00 0.00 acconto contanti", "01-01-01 0.00 200.00",
           "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"down payment and allowance",
          [](VatPosting& v, TRecParacon&) {
            // The supplier is debited in two lines, one for the cash paid and one for the
            // allowance, each with its own counterpart. 1100 of the 1220 stays open.
            v.openItem.ACCONTO = C(100);
            v.openItem.ABBUONO = C(20);
          },
          {"F-00001 0.00 1220.00", "F-00001 100.00 0.00 acconto contanti", "F-00001 20.00 0.00 abbuono",
           "01-01-01 0.00 100.00", "70-01-01 0.00 20.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"negative allowance without its account",
          [](VatPosting& v, TRecParacon& p) {
            // Without the allowance account the counterpart falls back to cash. The negative
            // amount is written as 5 on the opposite side, not as -5.
            p.ABBPAS.clear();
            v.openItem.ABBUONO = C(-5);
          },
          {"F-00001 0.00 1220.00", "F-00001 0.00 5.00 abbuono", "01-01-01 5.00 0.00", "18-01-01 220.00 0.00",
           "60-01-01 1000.00 0.00 merce"}},
         {"suspended VAT", [](VatPosting& v, TRecParacon&) { v.causal.IVASOSP = 2; },
          {"F-00001 0.00 1220.00", "18-01-03 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
         {"suspended VAT paid", [](VatPosting& v, TRecParacon&) { v.causal.IVASOSP = 3; },
          {"18-01-03 0.00 220.00", "18-01-01 220.00 0.00"}},
         // The invoice posted the part not deductible when it was registered.
         {"suspended VAT paid, 40 % deductible",
          [](VatPosting& v, TRecParacon&) {
            // 88 is 40 % of 220 and 132 the rest. Only the 88 moves from the suspended account to
            // the ordinary one, with no line for the supplier or the cost.
            v.causal.IVASOSP = 3;
            v.totals.TOTIVADET = C(88);
            v.totals.TOTIVAIND = C(132);
          },
          {"18-01-03 0.00 88.00", "18-01-01 88.00 0.00"}},
         {"professional's books", [](VatPosting&, TRecParacon& p) { p.accountingType = 2; },
          {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00", "60-01-03 1000.00 0.00 merce"}},
         {"operation without VAT",
          [](VatPosting& v, TRecParacon&) {
            // Type 2 posts against cash instead of the supplier and has no VAT line. The cost
            // splits at 40 %: 488 on the first account and 732 on the second.
            v.causal.TIPOOPE = 2;
            v.causal.DETCOSTI = 40;
            // The totals are emptied first, as the 220 of VAT set by Invoice would otherwise
            // remain.
            v.totals = TVatLineTotals();
            v.totals.TOTIMP = C(1220);
          },
          {"01-01-01 0.00 1220.00", "60-01-01 488.00 0.00 merce", "60-01-02 732.00 0.00 merce"}},
         {"taxable lines skipped", [](VatPosting& v, TRecParacon&) { v.options.skipTaxableLines = true; },
          {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00"}}});
}

TEST_F(VatEntryLinesTest, SaleLines) {
  Check("2",
        {{"plain", [](VatPosting&, TRecParacon&) {},
          {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
         {"fees with pension contribution, expenses and withholding",
          [](VatPosting& v, TRecParacon&) {
            // The customer owes 1020 and the 200 withheld goes to RITSUB. The contribution and the
            // expenses are part of the 1000, so the fee account gets 1000 - 40 - 60 = 900 and each
            // of them its own line.
            v.withholding.TOTRIT = C(200);
            v.withholding.CODRIT = "1040";
            v.withholding.CPA = C(40);
            v.withholding.RIMBORSI = C(60);
          },
          {"C-00012 1020.00 0.00", "15-01-01 200.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 900.00 merce",
           "05-01-02 0.00 40.00 merce", "05-01-03 0.00 60.00 merce"}},
         {"agent's enasarco",
          [](VatPosting& v, TRecParacon&) {
            // On a sale the 30 is booked once, as a credit towards the customer's side. There is
            // no share at the firm's expense as there is on a purchase.
            v.withholding.ENASARCO = C(30);
            v.withholding.TOTTRATT = C(30);
          },
          {"C-00012 1190.00 0.00", "15-01-02 30.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
         {"self-invoice", [](VatPosting& v, TRecParacon&) { v.causal.OKAUTOFT = true; },
          {"C-00012 220.00 0.00", "18-01-02 0.00 220.00"}},
         // The purchase's rows, 40 % and 0 % deductible: the whole VAT is
         // owed and comes off the supplier; the purchase made the rest a cost.
         {"self-invoice of a 40 % deductible purchase",
          [](VatPosting& v, TRecParacon&) {
            // The VAT line is 88 + 132 = 220 in one piece, with no 18-01-04 line. The taxable
            // amount is left out, so the customer's line is the VAT alone.
            v.causal.OKAUTOFT = true;
            v.totals.TOTIVADET = C(88);
            v.totals.TOTIVAIND = C(132);
          },
          {"C-00012 220.00 0.00", "18-01-02 0.00 220.00"}},
         {"self-invoice of a purchase with no deductible VAT",
          [](VatPosting& v, TRecParacon&) {
            // The lines are the same as with 88 deductible, which shows that a self-invoice does
            // not go by TOTIVADET.
            v.causal.OKAUTOFT = true;
            v.totals.TOTIVADET = Currency();
            v.totals.TOTIVAIND = C(220);
          },
          {"C-00012 220.00 0.00", "18-01-02 0.00 220.00"}},
         {"collected at once", [](VatPosting& v, TRecParacon&) { v.document.PAGONLINE = 1; },
          {"C-00012 1220.00 0.00", "C-00012 0.00 1220.00 incasso contanti", "01-01-01 1220.00 0.00",
           "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
         {"non-deductible VAT",
          [](VatPosting& v, TRecParacon&) {
            // An ordinary sale does split its VAT, 200 on 18-01-02 and 20 on 18-01-04, unlike the
            // self-invoices above.
            v.totals.TOTIVADET = C(200);
            v.totals.TOTIVAIND = C(20);
          },
          {"C-00012 1220.00 0.00", "18-01-02 0.00 200.00", "18-01-04 0.00 20.00", "05-01-01 0.00 1000.00 merce"}},
         {"professional's books", [](VatPosting&, TRecParacon& p) { p.accountingType = 3; },
          {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "61-01-01 0.00 1000.00 merce"}}});
}

TEST_F(VatEntryLinesTest, TakingsLines) {
  // Clears the "merce" set by Invoice, so the taxable lines of these cases are expected without a
  // note.
  const auto noNote = [](VatPosting& v) { v.options.note.clear(); };
  Check("3",
        {{"to the customer", [&](VatPosting& v, TRecParacon&) { noNote(v); },
          {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
         {"to cash",
          [&](VatPosting& v, TRecParacon&) {
            noNote(v);
            // Cash takes the place of the customer altogether. A sale collected at once instead
            // debits the customer and then credits the same amount back.
            v.document.PAGONLINE = 1;
          },
          {"01-01-01 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
         {"to listed accounts",
          [&](VatPosting& v, TRecParacon&) {
            noNote(v);
            v.document.PAGONLINE = 1;
            // Each listed account gets a line with its own amount, in the order listed. The
            // amounts have to make up the 1220 of the document, here 1000 + 220, for the lines to
            // balance.
            v.document.collectedOn = {{"01-01-01", C(1000)}, {"01-02-01", C(220)}};
          },
          {"01-01-01 1000.00 0.00", "01-02-01 220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
         {"down payment and allowance",
          [&](VatPosting& v, TRecParacon&) {
            noNote(v);
            // The customer is credited once with 100 + 10 = 110, where a purchase writes two
            // lines. Cash and the allowance account still get one line each.
            v.openItem.ACCONTO = C(100);
            v.openItem.ABBUONO = C(10);
          },
          {"C-00012 1220.00 0.00", "C-00012 0.00 110.00", "01-01-01 100.00 0.00", "70-01-01 10.00 0.00",
           "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}}});
}

// What every document of the product must show. The document: 1000
// taxable, 200 deductible and 20 non-deductible VAT, 1220 in all; with
// withholding, 100 of it withheld.
TEST_F(VatEntryLinesTest, EveryCombinationBalancesMirrorsAndLeavesOutOnlyTheTaxableLines) {
  struct Sums {
    Currency debit, credit;
  };
  const auto sums = [](const TEntryLines& lines) {
    Sums s;
    for (const TEntryLine& l : lines) {
      s.debit += l.DARE;
      s.credit += l.AVERE;
    }
    return s;
  };
  const auto build = [&](const QString& kind, bool creditNote, bool withholding, bool assets, bool vatToCost) {
    VatPosting v = Invoice(kind, creditNote);
    // 200 and 20 keep the VAT at 220, so the document total set by Invoice still holds.
    v.totals.TOTIVADET = C(200);
    v.totals.TOTIVAIND = C(20);
    if (withholding) {
      v.withholding.TOTRIT = C(100);
      v.withholding.CODRIT = "1040";
    }
    v.options.skipTaxableLines = assets;
    TRecParacon paracon = paracon_;
    paracon.OKIVAINDCOSTI = vatToCost;
    return BuildVatEntryLines(Company(paracon), v);
  };
  // Three registers, with and without withholding and with VAT to cost on or off, make twelve
  // combinations, each built four times: invoice and credit note, with and without the taxable
  // lines.
  for (const QString kind : {"1", "2", "3"})
    for (bool withholding : {false, true})
      for (bool vatToCost : {false, true}) {
        const QString name = QString("register %1%2%3").arg(kind, withholding ? " withholding" : "",
                                                              vatToCost ? " VAT to cost" : "");
        const TEntryLines invoice = build(kind, false, withholding, false, vatToCost);
        const TEntryLines credit = build(kind, true, withholding, false, vatToCost);
        const TEntryLines assets = build(kind, false, withholding, true, vatToCost);
        const TEntryLines creditAssets = build(kind, true, withholding, true, vatToCost);
        // Balanced, and the total moved is the document's, on either side.
        const Sums s = sums(invoice);
        EXPECT_EQ(s.debit, s.credit) << name.toStdString();
        // A lower bound and not the exact total. Withholding may take 100 off it on purchases and
        // sales, while takings must reach the full 1220 even when a withholding is set.
        EXPECT_GE(s.debit, C(1220) - C(withholding && kind != "3" ? 100 : 0)) << name.toStdString();
        // A credit note moves the same lines on the other side.
        ASSERT_EQ(credit.size(), invoice.size()) << name.toStdString();
        // Lines are compared by position, so the credit note must keep the invoice's order too.
        // The size check above has to come first, because the index runs over both lists.
        for (size_t k = 0; k < invoice.size(); ++k) {
          EXPECT_EQ(credit[k].KEYCONTO, invoice[k].KEYCONTO) << name.toStdString();
          EXPECT_EQ(credit[k].DARE, invoice[k].AVERE) << name.toStdString();
          EXPECT_EQ(credit[k].AVERE, invoice[k].DARE) << name.toStdString();
        }
        ASSERT_EQ(creditAssets.size(), assets.size()) << name.toStdString();
        // With the assets in their place, the taxable lines go and nothing
        // else: what is left is the invoice's lines in their order, and
        // what is missing is the taxable amount (with the VAT the cost
        // takes, and a sale's withholding, which the assets carry too).
        QStringList kept = Text(assets), all = Text(invoice);
        // The search for each kept line starts after the last match. A line out of order is then
        // not found and gives -1, and two equal lines need two matches in the invoice.
        int at = 0;
        for (const QString& line : kept) {
          at = int(all.indexOf(line, at));
          ASSERT_GE(at, 0) << name.toStdString() << " " << line.toStdString();
          ++at;
        }
        const Sums left = sums(assets);
        Currency missing = C(1000);
        if (kind == "1" && vatToCost) missing += C(20);
        if (kind == "2" && withholding) missing -= C(100);
        // The lines left out are debits on a purchase and credits on the other registers, hence
        // the change of sign. A sale with withholding keeps the customer's 1120 in debit and the
        // VAT of 220 in credit, which leaves 900 = 1000 - 100.
        EXPECT_EQ(left.debit - left.credit, kind == "1" ? -missing : missing) << name.toStdString();
        // Non-deductible VAT goes to the cost only on purchases.
        const bool vatLine = all.join("|").contains("18-01-04");
        // A purchase shows the account only while the flag is off, and a sale shows it whatever
        // the flag. Takings never show it, although 20 of their VAT is non-deductible.
        EXPECT_EQ(vatLine, !(kind == "1" && vatToCost) && kind != "3") << name.toStdString();
      }
}

}  // namespace
}  // namespace crv::test
