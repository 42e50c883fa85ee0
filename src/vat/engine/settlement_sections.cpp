/*
 * Turns the totals collected on a sheet into the sections of one activity's settlement, down to
 * the credit or debit of L5C and L5D. The functions share nothing but the sheet, whose named
 * values each reads and overwrites, so their order is part of the calculation. The travel agency
 * and used goods sections feed the sales totals, sales and purchases feed the deduction of the
 * regime, and the balance closes on L1, L2 and L4. ComputeSettlementSections runs them all in that
 * order.
 */
#include "vat/engine/settlement_sections.h"

#include <algorithm>
#include <initializer_list>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/sql_statement.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/vat_arithmetic.h"

namespace crv {

namespace {

bool Euro(const CompanyContext& company) { return company.Decimals().accountsInEuro; }

Currency SumOf(const PeriodTotalsSheet& sheet, std::initializer_list<const char*> names) {
  Currency total;
  for (const char* n : names) total += sheet.Value(QString::fromLatin1(n));
  return total;
}

Currency Whole(Currency value) { return RoundHalfUp(0, value); }

// The whole euros of each taxable times its rate, summed.
struct TaxableAtRate {
  const char* line;
  qint64 rateRaw;  // percent in ten-thousandths
};
// Each product is rounded before it is added, so the sum can differ from the rounded VAT: products
// of 10.40 and 20.40 give 10 + 20 = 30, while their total of 30.80 rounds to 31. The callers keep
// that difference as a rounding gap.
Currency WholeProducts(const PeriodTotalsSheet& sheet, std::initializer_list<TaxableAtRate> lines) {
  Currency total;
  for (const TaxableAtRate& l : lines)
    total += Whole(PercentageOf(sheet.Value(QString::fromLatin1(l.line)), Currency::FromRaw(l.rateRaw)));
  return total;
}

const std::initializer_list<TaxableAtRate> kSectionI = {
    {"E1", 20000}, {"E2", 40000}, {"E3", 70000}, {"E3B", 73000}, {"E4", 75000}, {"E5", 85000},
    {"E5B", 83000}, {"E5C", 88000}, {"E6", 90000}, {"E7", 125000}, {"E7B", 123000}};
const std::initializer_list<TaxableAtRate> kSectionII = {{"E20_TOT", 40000}, {"E21_TOT", 100000}, {"E22_TOT", 200000}};

}  // namespace

QString VatRegimeCaption(int regime) {
  static const char* const captions[10] = {"0. Normale",
                                           "1. Agenzie viaggio (74/ter)",
                                           "2. Beni usati",
                                           "3. Operazioni esenti",
                                           "4. Agriturismo",
                                           "5. Ass. forfait agricoltura",
                                           "6. Spett.li viagg./contr. minori",
                                           "7. Agricoltura ",
                                           "8. Contribuenti minimi",
                                           "9. Attività agricole connesse Art.34/bis"};
  // The range is tested before the array is indexed; an unknown regime gives an empty caption.
  return regime >= 0 && regime <= 9 ? QString::fromUtf8(captions[regime]) : QString();
}

// Splits P1_3_1 by the percentage P1_7, sets the result against P1_11 and the carried credit, and
// passes a positive remainder on to the 20 percent sales line through E22_T and E22IVA_T.
void ComputeTravelAgencies(const CompanyContext& company, PeriodTotalsSheet& s) {
  const bool euro = Euro(company);
  s.Set("P1_4_1", SumOf(s, {"P1_1_1", "P1_2_1", "P1_3_1"}));
  s.Set("P1_4_2", SumOf(s, {"P1_1_2", "P1_2_2", "P1_3_2"}));
  const Currency mixedCosts = s.Value("P1_3_2");
  // P1_3_2 is the divisor, so when it is not positive the percentage is 0 and the whole of P1_3_1
  // ends up in P1_10.
  s.Set("P1_7", mixedCosts > Currency() ? RoundUpFrom06(0, PercentOf(s.Value("P1_5"), mixedCosts)) : Currency());
  s.Set("P1_8", RoundAmount(2, PercentageOf(s.Value("P1_3_1"), s.Value("P1_7")), euro));
  s.Set("P1_9", s.Value("P1_1_1") + s.Value("P1_8"));
  // P1_8 is added to one side and taken from the other, so P1_9 + P1_10 equals P1_4_1. With 1000,
  // 500 and 200 in the three rows and P1_7 at 30, P1_8 is 60 and the sides are 1060 and 640,
  // together 1700.
  s.Set("P1_10", s.Value("P1_2_1") + s.Value("P1_3_1") - s.Value("P1_8"));
  s.Set("P1_11", s.Value("P1_1_2") + s.Value("P1_5"));
  const Currency h = s.Value("P1_9") - (s.Value("P1_11") + s.Value("P1_CREPREC"));
  // Just one of the two can be above zero: 1060 against 800 gives a debit of 260, against 1100 a
  // credit of 40.
  s.Set("P1_DEB", h > Currency() ? h : Currency());
  s.Set("P1_CRE", h > Currency() ? Currency() : -h);
  // The debit includes its VAT: 120 gives a taxable of 100, and 20 of VAT below.
  s.Set("P1_E22", RoundAmount(2, TaxableOfGross(s.Value("P1_DEB"), Currency::FromUnits(20)), euro));
  s.Set("P1_E32", s.Value("P1_4_1") - s.Value("P1_DEB"));
  s.Set("P1_F12", s.Value("P1_4_2"));
  s.Set("E22_T", s.Value("P1_E22"));
  s.Set("E22IVA_T", RoundAmount(2, PercentageOf(s.Value("P1_E22"), Currency::FromUnits(20)), euro));
}

// Sets the takings less P2_12 and the carried credit, spreads a positive margin over the three
// rates in proportion to the takings, and writes the _Z amounts that ComputeSalesSection adds to
// the ordinary sales.
void ComputeUsedGoods(const CompanyContext& company, PeriodTotalsSheet& s) {
  const bool euro = Euro(company);
  s.Set("P2_4", s.Value("P2_1") - SumOf(s, {"P2_2_4", "P2_2_10", "P2_2_20"}) - s.Value("P2_3"));
  const Currency t = SumOf(s, {"P2_10_4", "P2_10_10", "P2_10_20"});
  const Currency m = t - s.Value("P2_12") - s.Value("P2_CREPREC");
  s.Set("P2_DEB", m > Currency() ? m : Currency());
  s.Set("P2_CRE", m > Currency() ? Currency() : -m);
  const char* const takings[3] = {"P2_10_4", "P2_10_10", "P2_10_20"};
  const char* const margins[3] = {"P2_16_4", "P2_16_10", "P2_16_20"};
  Currency margin[3];
  if (m > Currency()) {
    for (int i = 0; i < 3; ++i) {
      const Currency x = s.Value(takings[i]);
      // With nothing deducted the takings are the margins and no rounding is needed; otherwise
      // each share is rounded to two decimals, which can leave the parts short of m or above it.
      margin[i] = t == m ? x : RoundAmount(2, TimesFraction(m, RoundUpFrom06(2, FractionOf(x, t))), euro);
    }
    const Currency sum = margin[0] + margin[1] + margin[2];
    if (sum != m) {
      // The remainder goes to the first of the largest margins.
      const Currency largest = std::max({Currency(), margin[0], margin[1], margin[2]});
      for (Currency& mg : margin)
        if (mg == largest) {
          // Three equal takings and an m of 100, with shares of 0.33, give 33 each: the missing 1
          // makes the first 34. The break keeps equal margins from receiving it more than once.
          mg += m - sum;
          break;
        }
    }
  }
  // Written also when m is not positive, so that zeros replace the margins of an earlier
  // computation.
  for (int i = 0; i < 3; ++i) s.Set(margins[i], margin[i]);
  const Currency p18 = t + s.Value("P2_11") - s.Value("P2_DEB") - s.Value("P2_17");
  s.Set("P2_18", p18 > Currency() ? p18 : Currency());
  // Adds 25, 50 and 60 percent of the row's three amounts and rounds once, on the sum: 100 in each
  // gives 135.
  auto forfait = [&](const char* row) {
    const QString r = QString::fromLatin1(row);
    return RoundAmount(2,
                       PercentageOf(s.Value(r + "_25"), Currency::FromUnits(25)) +
                           PercentageOf(s.Value(r + "_50"), Currency::FromUnits(50)) +
                           PercentageOf(s.Value(r + "_60"), Currency::FromUnits(60)),
                       euro);
  };
  auto takingsOf = [&](const char* row) {
    const QString r = QString::fromLatin1(row);
    return s.Value(r + "_25") + s.Value(r + "_50") + s.Value(r + "_60");
  };
  s.Set("P2_23", forfait("X1"));
  const struct {
    const char *row, *rate;
  } rates[3] = {{"X2", "4"}, {"X3", "10"}, {"X6", "20"}};
  // For each rate the full takings go to P2_20 and their flat-rate part to P2_22; X1 has no rate,
  // so only its flat-rate part is kept, in P2_23.
  for (const auto& r : rates) {
    s.Set(QStringLiteral("P2_20_") + r.rate, takingsOf(r.row));
    s.Set(QStringLiteral("P2_22_") + r.rate, forfait(r.row));
  }
  s.Set("P2_24", SumOf(s, {"P2_20_4", "P2_20_10", "P2_20_20"}) + s.Value("P2_21") -
                     SumOf(s, {"P2_22_4", "P2_22_10", "P2_22_20"}) - s.Value("P2_23"));
  const struct {
    const char *rate, *line;
    int percent;
  } lines[3] = {{"4", "E20", 4}, {"10", "E21", 10}, {"20", "E22", 20}};
  for (const auto& l : lines) {
    const QString r = QString::fromLatin1(l.rate);
    const Currency gross = s.Value("P2_2_" + r) + s.Value("P2_16_" + r) + s.Value("P2_22_" + r);
    const Currency taxable = RoundAmount(2, TaxableOfGross(gross, Currency::FromUnits(l.percent)), euro);
    s.Set(QString::fromLatin1(l.line) + "_Z", taxable);
    // Taken as a difference, so taxable and VAT always add up to the gross: 100 at 20 percent
    // gives 83.33 and 16.67.
    s.Set(QString::fromLatin1(l.line) + "IVA_Z", gross - taxable);
  }
}

// Needs the _T and _Z amounts of the two special sections already on the sheet, and sets L1, which
// regime 8 later replaces.
void ComputeSalesSection(PeriodTotalsSheet& s) {
  s.Set("E8IVA", SumOf(s, {"E1IVA", "E2IVA", "E3IVA", "E3BIVA", "E4IVA", "E5IVA", "E5BIVA", "E5CIVA", "E6IVA",
                           "E7IVA", "E7BIVA"}));
  const Currency productsI = WholeProducts(s, kSectionI);
  s.SalesRoundingGapI = Whole(s.Value("E8IVA")) - productsI;
  s.Set("E20_TOT", s.Value("E20_Z") + s.Value("E20"));
  s.Set("E21_TOT", s.Value("E21_Z") + s.Value("E21"));
  s.Set("E22_TOT", SumOf(s, {"E22_T", "E22_Z", "E22"}));
  s.Set("E20IVA_TOT", s.Value("E20IVA_Z") + s.Value("E20IVA"));
  s.Set("E21IVA_TOT", s.Value("E21IVA_Z") + s.Value("E21IVA"));
  s.Set("E22IVA_TOT", SumOf(s, {"E22IVA_T", "E22IVA_Z", "E22IVA"}));
  s.Set("E23IVA", SumOf(s, {"E20IVA_TOT", "E21IVA_TOT", "E22IVA_TOT"}));
  // Reads the E20_TOT to E22_TOT just set, so it cannot be moved above them.
  const Currency productsII = WholeProducts(s, kSectionII);
  s.SalesRoundingGapII = Whole(s.Value("E23IVA")) - productsII;
  // The VAT of both sections is rounded once here, so this need not be the sum of the two gaps:
  // 10.40 and 20.40 round to 10 and 20 apart, but to 31 together.
  s.SalesRoundingGapAll = Whole(s.Value("E8IVA") + s.Value("E23IVA")) - productsI - productsII;
  // Sales at rates of no line of the section still owe their VAT.
  s.Set("L1", s.Value("E8IVA") + s.Value("E23IVA") + s.Value("E_ALTREIVA"));
}

void ComputePurchasesSection(PeriodTotalsSheet& s) {
  s.Set("F10IVA", SumOf(s, {"F1IVA", "F2IVA", "F3IVA", "F3BIVA", "F4IVA", "F5IVA", "F5BIVA", "F5CIVA", "F6IVA",
                            "F7IVA", "F8IVA", "F8BIVA", "F9IVA", "F_ALTREIVA"}));
  // F_ALTREIVA is part of F10IVA but has no taxable line in the list below, so it is taken out
  // again before comparing; left in, it would count as a rounding gap.
  s.PurchRoundingGap =
      Whole(s.Value("F10IVA") - s.Value("F_ALTREIVA")) -
      WholeProducts(s, {{"F1", 20000}, {"F2", 40000}, {"F3", 70000}, {"F3B", 73000}, {"F4", 75000}, {"F5", 85000},
                        {"F5B", 83000}, {"F5C", 88000}, {"F6", 90000}, {"F7", 100000}, {"F8", 125000},
                        {"F8B", 123000}, {"F9", 200000}});
}

// Chooses the deduction L4 by the activity's regime, from the sales and purchases sections, which
// must be complete. An activity without a row counts as regime 0 and deducts F10IVA.
Outcome ComputeRegimeDeduction(CompanyContext& company, PeriodTotalsSheet& s, const QString& year,
                               const QString& activity) {
  const bool euro = Euro(company);
  const TRecParacon& p = company.Paracon();
  int regime = 0;
  Currency deduction;
  SqlStatement st(company.Connection(), "SELECT TIPOLIQIVA, PROFISC, PROSUCC FROM CODATT WHERE COD=?");
  if (!st.IsValid() || !st.Bind({activity}))
    return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura dell'attività"));
  if (st.Step()) {
    regime = int(st.Int64(0));
    // A year after ANNOFISCALE takes PROSUCC, that year and earlier ones PROFISC: with 2011 there,
    // 2012 reads the former and 2011 the latter.
    deduction = Currency::FromDouble(year.toInt() > p.ANNOFISCALE ? st.Double(2) : st.Double(1));
  } else if (st.HasError()) {
    return Outcome::Failure(st.LastError());
  }
  // The company's setting overrides the regime read from the activity, whatever it is.
  if (p.OKFORF) regime = 8;
  s.Regime = regime;
  // These are VAT amounts, not taxables, so the shares below are shares of the VAT on sales.
  const Currency sales = s.Value("E8IVA") + s.Value("E23IVA");
  Currency g;
  switch (regime) {
    case 3:
      s.Set("P3_B1", deduction);
      s.Set("P3_B2", s.Value("F10IVA"));
      // The percentage applies to the VAT on purchases: 1000 at 40 percent deducts 400.
      s.Set("P3_B", RoundAmount(2, PercentageOf(s.Value("P3_B2"), deduction), euro));
      g = s.Value("P3_B");
      break;
    case 4:
    case 9:
      s.Set("P3_C1", sales);
      s.Set("P3_C", RoundAmount(2, sales / 2, euro));
      g = s.Value("P3_C");
      break;
    case 5:
      s.Set("P3_D1", sales);
      s.Set("P3_D", RoundAmount(2, sales / 3, euro));
      g = s.Value("P3_D");
      break;
    case 6:
      s.Set("P3_E1", sales);
      s.Set("P3_E", RoundAmount(2, sales / 2, euro));
      g = s.Value("P3_E");
      break;
    case 7:
      // P3_A is not worked out here but taken as it stands on the sheet.
      g = s.Value("P3_A");
      break;
    case 8:
      s.Set("P3_F1", sales);
      s.Set("P3_F2", Currency::FromDouble(p.FORFIVA));
      s.Set("P3_F", RoundAmount(2, PercentageOf(sales, s.Value("P3_F2")), euro));
      // This regime lowers the VAT due and deducts nothing: g stays zero and L1 is overwritten.
      // ComputeSalesSection run after this point would put the full VAT back.
      s.Set("L1", s.Value("P3_F"));
      break;
    // Regimes 0, 1 and 2 come here too; the special sections of 1 and 2 have already acted through
    // the sales.
    default:
      g = s.Value("F10IVA");
      break;
  }
  s.Set("P3_G", g);
  s.Set("L4", g);
  return Outcome::Success();
}

// L2 is added to the VAT due in L3, so this has to run before ComputeTaxBalance.
void ComputeSelfInvoices(PeriodTotalsSheet& s) {
  Currency total;
  for (int n = 1; n <= 14; ++n) total += s.Value(QStringLiteral("P4_%1IVA").arg(n));
  s.Set("P4_IVA", total);
  s.Set("L2", total);
}

void ComputeTaxBalance(PeriodTotalsSheet& s) {
  s.Set("L3", s.Value("L1") + s.Value("L2"));
  const Currency l3 = s.Value("L3"), l4 = s.Value("L4");
  // One side at most is above zero: L3 of 500 and L4 of 700 give a credit of 200 in L5C, and equal
  // amounts leave both at zero.
  s.Set("L5C", l4 >= l3 ? l4 - l3 : Currency());
  s.Set("L5D", l4 >= l3 ? Currency() : l3 - l4);
  s.Set("IVAAGE", s.Value("E22IVA_T"));
  s.Set("IVABENI", SumOf(s, {"E20IVA_Z", "E21IVA_Z", "E22IVA_Z"}));
}

Outcome ComputeSettlementSections(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year,
                                  const QString& activity) {
  ComputeTravelAgencies(company, sheet);
  ComputeUsedGoods(company, sheet);
  ComputeSalesSection(sheet);
  ComputePurchasesSection(sheet);
  // A failed read stops here with the sheet half computed: L2 to L5 still hold what they had
  // before, so the caller must not store it.
  if (Outcome r = ComputeRegimeDeduction(company, sheet, year, activity); !r) return r;
  ComputeSelfInvoices(sheet);
  ComputeTaxBalance(sheet);
  return Outcome::Success();
}

}  // namespace crv
