/*
 * Checks the journal lines proposed for fees with withholding, for payments of instalments and for
 * open items. Each test feeds plain input records and one set of parameter accounts to a builder,
 * with no database. Shown turns the result into text that fixes accounts, sides, amounts, notes
 * and order, while Imbalance checks that debits equal credits.
 */
#include "entry/engine/journal_side_lines.h"

#include <gtest/gtest.h>

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// "account side amount note;" per line, the zero ones left out as the
// window leaves them out.
std::string Shown(const JournalLineRequests& lines) {
  std::string out;
  for (const JournalLineRequest& l : lines) {
    // Zero amounts and lines without an account are skipped here, so a builder may return them
    // without changing the expected text.
    if (l.amount.IsZero() || l.account.isEmpty()) continue;
    out += (l.account + " " + l.side + " " + QString::number(l.amount.ToDouble()) + " " + l.note + ";").toStdString();
  }
  return out;
}

// Debit less credit of what would be appended (a negative amount on the
// other side).
double Imbalance(const JournalLineRequests& lines) {
  Currency d;
  // Counts the lines that Shown skips for lack of an account as well, so the two helpers can see
  // different sets of lines.
  for (const JournalLineRequest& l : lines) d += l.side == QLatin1String("D") ? l.amount : -l.amount;
  return d.ToDouble();
}

// Each role has its own account, so a line posted to the wrong one changes the text.
TRecParacon Parameters() {
  TRecParacon p;
  p.CASSA = "01-01-01";
  p.PATRINI = "90-01-01";
  p.ABBATT = "80-01-01";
  p.ABBPAS = "70-01-01";
  p.ENAVERS = "20-01-01";
  p.ENACOSTO = "61-01-01";
  p.ENPVERS = "20-01-02";
  p.ENPCOSTO = "61-01-02";
  p.INPSVERS1 = "20-01-03";
  p.INPSVERS2 = "20-01-04";
  p.INPSCOSTO = "61-01-03";
  return p;
}

TEST(JournalSideLines, FeeWithWithholdingPostsNetWithholdingContributionsAndCost) {
  TRecCompter fee;
  fee.CODANA = "F-00001";
  fee.CONTOECO = "60-01-01";
  fee.TOTFATT = C(1000);
  fee.TOTRIT = C(200);
  fee.ENASARCO = C(30);
  fee.INPS1 = C(40);
  fee.INPSAZ = C(10);
  // The net is the total less what is held back: 1000 - 200 - 30 - 40 = 730. INPSAZ is not
  // deducted, as it is a cost on top of the fee.
  fee.NETTO = C(730);
  const JournalLineRequests lines = WithholdingEntryLines(fee, Parameters(), "20-02-01");
  // ENASARCO is owed twice over, 30 held back and 30 as own cost, hence 60 against a cost of 30.
  // INPS owes 40 + 10 = 50 with a cost of 10. Both sides come to 1040.
  EXPECT_EQ(Shown(lines),
            "F-00001 A 730 ;20-02-01 A 200 ;20-01-01 A 60 ;61-01-01 D 30 ;20-01-03 A 50 ;61-01-03 D 10 ;"
            "60-01-01 D 1000 ;");
  EXPECT_EQ(Imbalance(lines), 0);
}

// The paid amount and the allowance together are what the instalment is closed for, so 90 and 10
// settle 100.
SettledInstalment Row(const char* key, const char* nrdoc, int rata, double paid, double allowed) {
  SettledInstalment r;
  r.KEYCONTO = key;
  r.NRDOC = nrdoc;
  r.SERIE = "A";
  r.DATDOC = QDate(2011, 3, 1);
  r.NRRATA = rata;
  r.amount = C(paid);
  r.allowance = C(allowed);
  return r;
}

TEST(JournalSideLines, PaymentsSettleInstalmentsAllowancesAndAdvances) {
  struct Case {
    const char* name;
    PaymentLinesInput in;
    const char* lines;
  };
  // The collection closes 90 + 10 = 100 and takes an advance of 5, so the bank receives 90 + 5 =
  // 95. With an allowance of -10 the customer pays 110 to close 100, and the 10 moves to the other
  // allowance account on the credit side. In the compensation the third field is the second party
  // instead of a bank, and the row of F-00009, which is neither party, is ignored.
  const Case cases[] = {
      {"collection with a customer allowance and an advance",
       {{Row("C-00001", "12", 1, 90, 10)}, "C-00001", "03-01-01", C(5), 'A', false, "Incasso"},
       "C-00001 A 100 doc. 12A/01/03/2011 - 1;70-01-01 D 10 abbuoni passivi;C-00001 A 5 c/anticipi;"
       "03-01-01 D 95 Incasso;"},
      {"payment with a supplier allowance",
       {{Row("F-00002", "7", 2, 48, 2)}, "F-00002", "03-01-01", C(0), 'D', false, "Pagamento"},
       "F-00002 D 50 doc. 7A/01/03/2011 - 2;80-01-01 A 2 abbuoni attivi;03-01-01 A 48 Pagamento;"},
      {"negative customer allowance is a gain",
       {{Row("C-00001", "12", 1, 110, -10)}, "C-00001", "03-01-01", C(0), 'A', false, "Incasso"},
       "C-00001 A 100 doc. 12A/01/03/2011 - 1;80-01-01 A 10 abbuoni attivi;03-01-01 D 110 Incasso;"},
      {"compensation: each side's rows, no counter line",
       {{Row("C-00001", "12", 1, 60, 0), Row("F-00002", "7", 1, 60, 0), Row("F-00009", "8", 1, 5, 0)},
        "C-00001",
        "F-00002",
        C(0),
        'A',
        true,
        "Compensazione"},
       "C-00001 A 60 doc. 12A/01/03/2011 - 1;F-00002 D 60 doc. 7A/01/03/2011 - 1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuiltJournalLines built = PaymentEntryLines(c.in, Parameters());
    EXPECT_EQ(Shown(built.lines), c.lines);
    EXPECT_EQ(Imbalance(built.lines), 0);
    EXPECT_TRUE(built.messages.isEmpty());
    EXPECT_EQ(built.description, c.in.typeDescription);
  }
}

TEST(JournalSideLines, AMissingAllowanceAccountIsReportedAndItsLineLeftOut) {
  TRecParacon p = Parameters();
  p.ABBPAS.clear();
  // Without the allowance line the entry stays 10 short, 100 against 90, so the balance is not
  // checked here; the message tells the operator why.
  const BuiltJournalLines built =
      PaymentEntryLines({{Row("C-00001", "12", 1, 90, 10)}, "C-00001", "03-01-01", C(0), 'A', false, "Incasso"}, p);
  EXPECT_EQ(built.messages, QStringList{"Nella scheda parametri di contabilità manca il conto abbuoni passivi"});
  EXPECT_EQ(Shown(built.lines), "C-00001 A 100 doc. 12A/01/03/2011 - 1;03-01-01 D 90 Incasso;");
}

TEST(JournalSideLines, OpenItemsByCounterpartKindAndUnpaidReturns) {
  struct Case {
    const char* name;
    OpenItemLinesInput in;
    const char* description;
    const char* lines;
  };
  const QDate day(2011, 4, 12);
  // The input runs account, number, series, bank, date, amount, deposit, allowance, unpaid flag.
  // In the first case the customer is credited 100 + 20 = 120, matched by 100 in cash and 20 of
  // allowance. The description names the document only when it has a number, and leaves out a null
  // date. An unpaid item goes against the bank if one is given, otherwise the cash; its deposit
  // goes to cash even when there is a bank.
  const Case cases[] = {
      {"new customer item with a deposit and an allowance",
       {"C-00001", "15", "B", "", day, C(500), C(100), C(20), false},
       "Crediti v/clienti riferimenti documento nr 15B del 12/04/2011",
       "C-00001 D 500 Nuova partita;90-01-01 A 500 ;C-00001 A 120 Acconto;01-01-01 D 100 ;80-01-01 D 20 ;"},
      {"new supplier item", {"F-00002", "", "", "", day, C(300), C(0), C(0), false}, "Debiti v/fornitori",
       "F-00002 A 300 Nuova partita;90-01-01 D 300 ;"},
      {"other account as a supplier", {"25-01-01", "9", "", "", QDate(), C(80), C(0), C(0), false},
       "Debiti diversi riferimenti documento nr 9", "25-01-01 A 80 Nuova partita;90-01-01 D 80 ;"},
      {"unpaid customer bill back through the bank", {"C-00001", "", "", "03-01-01", day, C(200), C(50), C(0), true},
       "Insoluto cliente",
       "C-00001 D 200 * Insoluto *;03-01-01 A 200 * Insoluto *;C-00001 A 50 Acconto su insoluto;01-01-01 D 50 ;"},
      {"unpaid supplier item, cash without a bank", {"F-00002", "", "", "", day, C(70), C(0), C(0), true},
       "Insoluto v/fornitori", "F-00002 A 70 * Insoluto *;01-01-01 D 70 * Insoluto *;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuiltJournalLines built = OpenItemEntryLines(c.in, Parameters());
    EXPECT_EQ(built.description, c.description);
    EXPECT_EQ(Shown(built.lines), c.lines);
    EXPECT_EQ(Imbalance(built.lines), 0);
  }
}

}  // namespace
}  // namespace crv::test
