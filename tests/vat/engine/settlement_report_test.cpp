// The settlement's printable lines: texts cut and dotted to the column, the
// letters each activity adds by its regime, the company settlement of two
// activities from a real run, and the activity detail by regime.
#include <gtest/gtest.h>

#include "vat/engine/settlement_report.h"
#include "vat/engine/settlement_run.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

// Takes whole units, not cents, and so involves no floating-point rounding.
Currency Eur(qint64 units) { return Currency::FromUnits(units); }

// A copy of one grid row, compared field by field. A blank amount and a zero amount look the same
// here, so a test that cares must ask the grid's fields for IsNull.
struct Line {
  QString des, kind;
  Currency debit, credit;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this operator and uses it to print both rows when a comparison fails; the debit
// comes before the credit.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "[" << l.des.toStdString() << "|" << l.kind.toStdString() << "|" << l.debit.ToPlainText(2).toStdString()
            << "|" << l.credit.ToPlainText(2).toStdString() << "]";
}

// Reads the grid from its first row to the end and so moves its cursor. The order of the rows is
// kept, which lets tests compare whole reports.
std::vector<Line> Lines(TMemDataSet& grid) {
  std::vector<Line> lines;
  for (grid.First(); !grid.Eof(); grid.Next())
    lines.push_back({grid.FieldByName("DES")->AsString(), grid.FieldByName("TIPORIGA")->AsString(),
                     grid.FieldByName("DEBITI")->AsCurrency(), grid.FieldByName("CREDITI")->AsCurrency()});
  return lines;
}

// Builds the expected column text: the text, one space, then dots, cut at 60. "Totali" gets 53
// dots, while a text of 60 characters or more gets none.
QString Dotted(const QString& text) { return (text + " " + QString(80, '.')).left(60); }

// The letters of the company summary with their amounts, in COD order.
std::vector<std::pair<QString, Line>> Letters(TMemDataSet& riep) {
  std::vector<std::pair<QString, Line>> out;
  for (riep.First(); !riep.Eof(); riep.Next())
    out.push_back({riep.FieldByName("COD")->AsString(),
                   {riep.FieldByName("DES")->AsString(), riep.FieldByName("TIPORIGA")->AsString(),
                    riep.FieldByName("DEBITI")->AsCurrency(), riep.FieldByName("CREDITI")->AsCurrency()}});
  // Sorting by letter makes the result independent of the order in which the lines were added to
  // the summary.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

TEST(SettlementReportLines, TextsAreDottedOrCutToTheColumnAndZeroLinesSkippedOnRequest) {
  // The literal has 71 characters and is cut to 70, so the report has to drop ten more to fit the
  // column.
  const QString long70 = QString("Descrizione lunga che supera la colonna di sessanta caratteri 123456789").left(70);
  struct Case {
    QString text;
    // Drops a line whose amounts are both zero. A debit of -1 still prints, so the test is for
    // zero and not for a positive amount, and even the "-" rule is dropped when this is set.
    bool skipZero;
    // Credit stands before debit, as in the parameters of AddReportLine; Line has them the other
    // way round.
    Currency credit, debit;
    bool added;
    QString des, kind;
    bool blank;  // no amount printed, not even 0
  } cases[] = {
      {"-", false, {}, {}, true, QString(60, '-'), "S", true},
      {"", false, {}, {}, true, "", "N", true},
      {"Totali", false, Eur(5), Eur(7), true, Dotted("Totali"), "", false},
      {long70, false, {}, {}, true, long70.left(60), "", false},
      {"IVA A DEBITO", true, {}, {}, false, "", "", false},
      {"IVA A DEBITO", true, {}, Eur(-1), true, Dotted("IVA A DEBITO"), "", false},
      {"-", true, {}, {}, false, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    SettlementReport report;
    report.AddReportLine(c.text, c.skipZero, c.credit, c.debit);
    const std::vector<Line> lines = Lines(report.STPIVA);
    // Must stop the case on a wrong count, because lines[0] is read next.
    ASSERT_EQ(lines.size(), c.added ? 1u : 0u);
    if (!c.added) continue;
    EXPECT_EQ(lines[0], (Line{c.des, c.kind, c.debit, c.credit}));
    EXPECT_LE(lines[0].des.size(), 60);
    // Reading the lines left the cursor on the only row, so its fields can still be asked whether
    // they are null. Rules and empty lines must hold null, an ordinary line a real 0.
    EXPECT_EQ(report.STPIVA.FieldByName("DEBITI")->IsNull(), c.blank);
    EXPECT_EQ(report.STPIVA.FieldByName("CREDITI")->IsNull(), c.blank);
  }
}

TEST(SettlementReportLines, SummaryLinesAddUpByLetter) {
  SettlementReport report;
  // The credit is passed before the debit. The two R calls add up to 10 + 5 = 15 of credit and 0 +
  // 1 = 1 of debit in a single row.
  report.AddSummaryLine("R", "-  Iva acquisti ammessa in detrazione", false, Eur(10), {});
  report.AddSummaryLine("A", "-  Iva fatture emesse", false, {}, Eur(30));
  report.AddSummaryLine("R", "-  Iva acquisti ammessa in detrazione", false, Eur(5), Eur(1));
  report.AddSummaryLine("B", "-  Iva incasso", true, {}, {});
  const auto letters = Letters(report.STPIVA_RIEP);
  // B is missing because it was added with zero amounts and the request to skip them.
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[0].first, "A");
  EXPECT_EQ(letters[1].first, "R");
  EXPECT_EQ(letters[1].second, (Line{Dotted("-  Iva acquisti ammessa in detrazione"), "", Eur(1), Eur(15)}));
}

class SettlementReportTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    VatTotalsTest::SetUp();
    // With 0 the periods are months, so a run for value 3 ends in March.
    Company().MutableParacon().TIPOIVAFISC = 0;
  }
  // A sale and a purchase of the activity in March.
  void Trade(const QString& activity, double sold, double bought) {
    Doc sale;
    sale.reg = "2";
    sale.causal = "FV";
    sale.activity = activity;
    // One fifth of the taxable is the VAT at 20 %.
    sale.lines = {DocLine("20", sold, sold / 5)};
    Post(sale);
    // Register and causal keep the defaults of Doc, which stand for a purchase.
    Doc purchase;
    purchase.activity = activity;
    purchase.lines = {DocLine("20", bought, bought / 5)};
    Post(purchase);
  }
};

TEST_F(SettlementReportTest, EachRegimeAddsItsOwnLetters) {
  struct Case {
    // Set on the sheet by hand. Regimes 3, 4, 5, 6 and 9 are given the same L4 of 12, and only the
    // letter that receives it changes: H, I, L, M or S.
    int regime;
    // Values for the sheet as text, turned into whole units below. In regime 7 the N line is what
    // remains of P3_A once P3_7 and P3_8 have their own letters: 50 - 10 - 5 = 35.
    std::vector<std::pair<const char*, const char*>> amounts;
    // Sorted by letter, as Letters returns them. A, C and D appear even at zero, except in regime
    // 8, which gives Q alone and ignores its IVAFATVEN and L4. B, F and G show up just in the
    // cases that give them an amount.
    std::vector<std::pair<QString, Currency>> letters;  // letter, its amount (debit or credit)
  } cases[] = {
      {0, {{"IVAFATVEN", "100"}, {"L4", "40"}}, {{"A", Eur(100)}, {"C", {}}, {"D", {}}, {"R", Eur(40)}}},
      {2, {{"IVAINCSOSP", "7"}, {"IVABENI", "3"}}, {{"A", {}}, {"B", Eur(7)}, {"C", {}}, {"D", {}}, {"F", Eur(3)},
                                                   {"R", {}}}},
      {3, {{"L4", "12"}}, {{"A", {}}, {"C", {}}, {"D", {}}, {"H", Eur(12)}}},
      {4, {{"L4", "12"}}, {{"A", {}}, {"C", {}}, {"D", {}}, {"I", Eur(12)}}},
      {5, {{"L4", "12"}}, {{"A", {}}, {"C", {}}, {"D", {}}, {"L", Eur(12)}}},
      {6, {{"L4", "12"}}, {{"A", {}}, {"C", {}}, {"D", {}}, {"M", Eur(12)}}},
      {7, {{"P3_A", "50"}, {"P3_7", "10"}, {"P3_8", "5"}},
       {{"A", {}}, {"C", {}}, {"D", {}}, {"N", Eur(35)}, {"O", Eur(10)}, {"P", Eur(5)}}},
      {8, {{"IVAFATVEN", "100"}, {"P3_F", "22"}, {"L4", "9"}}, {{"Q", Eur(22)}}},
      {9, {{"L4", "12"}, {"P4_IVA", "2"}}, {{"A", {}}, {"C", {}}, {"D", {}}, {"G", Eur(2)}, {"S", Eur(12)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regime);
    SettlementRun run(Company());
    // Nothing is computed here: the sheet is filled directly, so the case tests just how its
    // values are spread over the letters.
    run.Sheet.Regime = c.regime;
    for (const auto& [name, amount] : c.amounts) run.Sheet.Set(name, Eur(QString(amount).toLongLong()));
    SettlementReport report;
    report.AddActivitySummaryLines(run.Sheet);
    const auto letters = Letters(report.STPIVA_RIEP);
    // The loop below walks both lists by one index, so a different length has to end the test
    // first.
    ASSERT_EQ(letters.size(), c.letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
      EXPECT_EQ(letters[i].first, c.letters[i].first);
      // The sum gives the amount whichever column it is in; this test does not check the column.
      EXPECT_EQ(letters[i].second.debit + letters[i].second.credit, c.letters[i].second) << letters[i].first.toStdString();
    }
  }
}

TEST_F(SettlementReportTest, CompanySettlementSumsEveryActivityByLetterFromTheRun) {
  Exec("INSERT INTO CODATT (COD, DES, TIPOLIQIVA) VALUES ('00002', 'SECONDA ATTIVITA', 0)");
  Trade("00001", 1000, 300);  // VAT 200 due, 60 deductible
  Trade("00002", 500, 100);   // VAT 100 due, 20 deductible
  SettlementRun run(Company());
  SettlementReport report;
  // Attached before the run starts, because the report takes in the activities' letters while the
  // run computes them.
  report.Attach(run);
  ASSERT_TRUE(run.LoadActivities());
  // The empty activity asks for the settlement of all activities, not of a single one.
  ASSERT_TRUE(run.RunSettlement("2011", QString(), false, 3));
  report.BuildSettlementReport(1, run);
  const std::vector<Line> lines = Lines(report.STPIVA);

  // Only March is in the summary, although the run computed January and
  // February first.
  const std::vector<Line> head(lines.begin(), lines.begin() + 10);
  // By letter over both activities: sales VAT 200 + 100 = 300, purchases VAT 60 + 20 = 80, leaving
  // 300 - 80 = 220 to pay. The amount of the last line is read from the sheet.
  const std::vector<Line> expected = {
      {Dotted("-  Iva fatture emesse"), "", Eur(300), {}},
      {Dotted("-  Iva corrispettivi scorporabili"), "", {}, {}},
      {Dotted("-  Iva ventilazione corrispettivi"), "", {}, {}},
      {Dotted("-  Iva acquisti ammessa in detrazione"), "", {}, Eur(80)},
      {QString(60, '-'), "S", {}, {}},
      {Dotted("Totali"), "", Eur(300), Eur(80)},
      {Dotted("IVA A DEBITO"), "", Eur(220), {}},
      {QString(60, '-'), "S", {}, {}},
      {"", "N", {}, {}},
      {Dotted("01 Totale rimborsi infrannuali richiesti Art. 38Bis/2"), "", run.Sheet.Value("ANN_CRERIMB"), {}},
  };
  EXPECT_EQ(head, expected);
  // The X lines carry the company values of the sheet, in their columns.
  auto find = [&lines](const QString& prefix) {
    for (const Line& l : lines)
      if (l.des.startsWith(prefix)) return l;
    // If no line has the prefix the result is an empty Line with zero amounts, which also fits an
    // expected zero.
    return Line{};
  };
  EXPECT_EQ(find("06 Iva a debito del periodo").debit, run.Sheet.Value("LIQ_TOTDEB"));
  EXPECT_EQ(find("12 Iva a credito del periodo").credit, run.Sheet.Value("LIQ_TOTCRE"));
  // Checked against the literal 220 as well as the sheet, so a wrong figure shared by sheet and
  // report would still show.
  EXPECT_EQ(find("-> Imposta a debito da versare").debit, Eur(220));
  EXPECT_EQ(find("-> Imposta a debito da versare").debit, run.Sheet.Value("LIQ_DAVERS"));
  // The text ends in a space of its own, and Dotted adds another before the dots.
  EXPECT_EQ(find("11 Vers. period.").des, Dotted("11 Vers. period. / ravv / rego  + inter. + ACC.TO "));
  for (const Line& l : lines) EXPECT_LE(l.des.size(), 60);
  // Computed again, the summary is not doubled.
  ASSERT_TRUE(run.RunSettlement("2011", QString(), false, 3));
  report.BuildSettlementReport(1, run);
  // Letters kept from the first run would make this 600.
  EXPECT_EQ(Lines(report.STPIVA)[0].debit, Eur(300));
}

TEST_F(SettlementReportTest, EqualTotalsPrintADebitOfZeroAndDecemberTellsTheAdvance) {
  SettlementRun run(Company());
  SettlementReport report;
  // The report is not attached to the run; the two letters are entered by hand with 50 on each
  // side.
  report.AddSummaryLine("A", "-  Iva fatture emesse", false, {}, Eur(50));
  report.AddSummaryLine("R", "-  Iva acquisti ammessa in detrazione", false, Eur(50), {});
  run.CurrentPeriodCode = 12;
  report.BuildSettlementReport(1, run);
  std::vector<Line> lines = Lines(report.STPIVA);
  // Index 4 is the balance, after the two letters, the rule and the totals. A balance of 0 is
  // labelled as a debit, not as a credit.
  EXPECT_EQ(lines[4], (Line{Dotted("IVA A DEBITO"), "", {}, {}}));
  bool advance = false;
  for (const Line& l : lines) advance |= l.des == Dotted("11 Acconto iva versato");
  EXPECT_TRUE(advance);
  // The advance run is the one that works out the advance, and its report has no line for an
  // advance already paid.
  run.DecemberAdvanceRun = true;
  report.BuildSettlementReport(1, run);
  lines = Lines(report.STPIVA);
  advance = false;
  for (const Line& l : lines) advance |= l.des == Dotted("11 Acconto iva versato");
  EXPECT_FALSE(advance);
}

TEST_F(SettlementReportTest, ActivityDetailFollowsTheRegime) {
  // Each case fills the sheet with figures that agree with one another and lists the complete
  // detail expected from them.
  struct Case {
    // Decides the middle block of the report: plain deductible VAT for 0, the flat-rate lines for
    // 8, the percentage of deductible VAT for 3.
    int regime;
    // In regime 0 the purchases line is L4 less the suspended part, 60 - 10 = 50. In regime 3 the
    // suspended VAT splits into 9 - 4 = 5 and 4, and 80 x 75 % gives the 60 of L4.
    std::vector<std::pair<const char*, qint64>> amounts;
    // Percentages sit in an amount column next to real amounts, such as 10 in regime 8, where 1000
    // x 10 % = 100, yet the totals leave them out.
    std::vector<Line> expected;
  } cases[] = {
      {0,
       {{"IVAFATVEN", 200}, {"L4", 60}, {"ACQ_IVAINCSOSP", 10}, {"L3", 200}, {"L5D", 140}},
       {{Dotted("Iva fatture emesse"), "", Eur(200), {}},
        {Dotted("Iva corrispettivi scorporabili"), "", {}, {}},
        {Dotted("Iva ventilazione corrispettivi"), "", {}, {}},
        {Dotted("Iva acquisti ammessa in detrazione"), "", {}, Eur(50)},
        {Dotted("Iva pag.to fatture in sospensione di imposta"), "", {}, Eur(10)},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Totali"), "", Eur(200), Eur(60)},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Iva a D E B I T O"), "", Eur(140), {}}}},
      {8,
       {{"P3_F1", 1000}, {"P3_F2", 10}, {"P3_F", 100}, {"L3", 100}, {"L5D", 100}},
       {{Dotted("Iva fatture emesse"), "", {}, {}},
        {Dotted("Iva corrispettivi scorporabili"), "", {}, {}},
        {Dotted("Iva ventilazione corrispettivi"), "", {}, {}},
        {Dotted("CONTRIBUENTI MINIMI - Totale vendite"), "", {}, Eur(1000)},
        {Dotted("................... - % forfettizzazione iva"), "", {}, Eur(10)},
        {Dotted("................... - Iva a debito"), "", Eur(100), {}},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Totali"), "", Eur(100), {}},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Iva a D E B I T O"), "", Eur(100), {}}}},
      {3,
       {{"P3_B2", 80}, {"P3_B1", 75}, {"L4", 60}, {"L5C", 60}, {"IVAINCSOSP", 9}, {"IVAINCSOSP_DL185", 4}},
       {{Dotted("Iva fatture emesse"), "", {}, {}},
        {Dotted("Iva incasso fatture in sospensione di imposta"), "", Eur(5), {}},
        {Dotted("Iva incasso fatture con iva a esigibilità diff. DL.185/2008"), "", Eur(4), {}},
        {Dotted("Iva corrispettivi scorporabili"), "", {}, {}},
        {Dotted("Iva ventilazione corrispettivi"), "", {}, {}},
        {Dotted("OPERAZIONI ESENTI - Totale iva su acquisti"), "", {}, Eur(80)},
        {Dotted("................. - % di detraibilità"), "", {}, Eur(75)},
        {Dotted("................. - Iva ammessa in detrazione"), "", {}, Eur(60)},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Totali"), "", {}, Eur(60)},
        {QString(60, '-'), "S", {}, {}},
        {Dotted("Iva a C R E D I T O"), "", {}, Eur(60)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regime);
    SettlementRun run(Company());
    run.Sheet.Regime = c.regime;
    for (const auto& [name, amount] : c.amounts) run.Sheet.Set(name, Eur(amount));
    SettlementReport report;
    // This line is put in so that the build has something to clear; if it stayed, the comparison
    // of the whole grid would fail.
    report.AddReportLine("left over", false, {}, {});
    // Report kind 2 is the detail of the activity on the sheet, where kind 1 is the company
    // settlement.
    report.BuildSettlementReport(2, run);
    EXPECT_EQ(Lines(report.STPIVA), c.expected);
  }
}

TEST_F(SettlementReportTest, TaxReportOfTheLSection) {
  SettlementRun run(Company());
  // All the L values are given, and they agree: 180 + 20 = 200 of debit against 260 of credit
  // leaves 60 of credit in L5C.
  for (const auto& [name, amount] : std::vector<std::pair<const char*, qint64>>{
           {"L1", 180}, {"L2", 20}, {"L3", 200}, {"L4", 260}, {"L5C", 60}})
    run.Sheet.Set(name, Eur(amount));
  SettlementReport report;
  report.BuildTaxReport(run.Sheet);
  // L5C is filled and L5D is not, so the balance is printed in the credit column.
  const std::vector<Line> expected = {
      {Dotted("1 Iva su operazioni imponibili"), "", Eur(180), {}},
      {Dotted("2 Iva da operazioni particolari"), "", Eur(20), {}},
      {Dotted("3 Iva a debito L1 + L2"), "", Eur(200), {}},
      {Dotted("4 Iva a credito ( G iva detraibile )"), "", {}, Eur(260)},
      {QString(60, '-'), "S", {}, {}},
      {Dotted("5  Imposta a debito o a credito"), "", {}, Eur(60)},
  };
  EXPECT_EQ(Lines(report.STPIVA), expected);
}

}  // namespace
}  // namespace crv::test
