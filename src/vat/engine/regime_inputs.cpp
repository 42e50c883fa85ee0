/*
 * Turns the sums of a period, grouped by VAT code, into named values of the totals sheet, which
 * later steps read by name. Two database queries supply sales and purchases, the ventilated and
 * travel amounts come from grids already on the sheet, and a third query supplies the used-goods
 * margins. Values are mostly added rather than set, so a second pass over the same sheet would
 * double them. The agricultural deduction reads what the sales and purchase steps wrote and has to
 * follow both. Rows for the annual return go through a separate function that shares only the code
 * table.
 */
#include "vat/engine/regime_inputs.h"

#include <QSet>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/sql_statement.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/vat_arithmetic.h"
#include "vat/engine/vat_code_totals.h"
#include "vat/engine/vat_code_table.h"
#include "vat/engine/vat_rate_lines.h"

namespace crv {

namespace {

const QString kOtherSales = QStringLiteral("E_ALTRE");
const QString kOtherPurchases = QStringLiteral("F_ALTRE");

QString Name(const char* line, const char* suffix = "") {
  return QString::fromLatin1(line) + QString::fromLatin1(suffix);
}

// Holds references only, so the context, sheet, code table and filter must outlive the object. The
// two code sets collect across the steps and are read once, in Warn.
class RegimeInputs {
 public:
  RegimeInputs(CompanyContext& company, PeriodTotalsSheet& sheet, const VatCodeTable& codes,
               const PeriodFilter& filter)
      : company_(company), sheet_(sheet), codes_(codes), filter_(filter) {}

  // The agricultural step needs the P3_ values from PurchasesByRate and the breakdown VAT from
  // SalesByRate, and Warn needs both code sets complete. A failed query returns at once and leaves
  // the sheet with the values added up to then and without these warnings.
  Outcome Run() {
    if (Outcome r = SalesByRate(); !r) return r;
    VentilatedIntoSales();
    if (Outcome r = PurchasesByRate(); !r) return r;
    ComputeAgriculturalDeduction(company_, sheet_);
    TravelAgencies();
    if (Outcome r = UsedGoods(); !r) return r;
    Warn();
    return Outcome::Success();
  }

 private:
  // A sale at a rate of no line of section II.
  void OtherSale(const QString& code, Currency imp, Currency iva) {
    sheet_.Add(kOtherSales, imp);
    sheet_.Add(kOtherSales + "IVA", iva);
    // A set, so a code met both in the sales rows and in the ventilated rows is named once in the
    // warning.
    otherSales_.insert(code);
  }

  Outcome SalesByRate() {
    std::vector<PeriodSumRow> rows;
    if (Outcome r = ReadPeriodSums(company_.Connection(), PeriodQueryId::SalesByRate, filter_, &rows); !r) return r;
    const bool euro = company_.Decimals().accountsInEuro;
    for (const PeriodSumRow& r : rows) {
      const VatCodeInfo* c = codes_.Find(r.key[0]);
      // Rows whose code is not in the table, and rows with code "0", add nothing to the sheet.
      if (!c || r.key[0] == "0") continue;
      if (c->OKAGR == 1) {
        if (const VatRateLine* l = RateLineOf(c->PERCIVA); l && *l->salesLine) {
          sheet_.Add(Name(l->salesLine), r.IMPDET);
          sheet_.Add(Name(l->salesLine, "IVA"), r.IVADET);
        }
      } else if (c->OKREV != 0) {
        // Values 1 to 4 have a line of their own, and any nonzero value counts in the total: 2
        // adds to E34_2 and E34_TOT, 5 to E34_TOT only. No VAT is written for these rows.
        if (c->OKREV >= 1 && c->OKREV <= 4) sheet_.Add(QStringLiteral("E34_%1").arg(c->OKREV), r.IMPDET);
        sheet_.Add(QStringLiteral("E34_TOT"), r.IMPDET);
      } else if (const QString line = OrdinarySalesLine(c->PERCIVA); !line.isEmpty()) {
        sheet_.Add(line, r.IMPDET);
        sheet_.Add(line + "IVA", r.IVADET);
      } else if (!c->PERCIVA.IsZero()) {
        OtherSale(r.key[0], r.IMPDET, r.IVADET);
      }
      // This comes on top of the lines above: a code with OKAGR 2 has already gone through the
      // OKREV or ordinary-rate branch and is counted here as well.
      if (c->OKAGR == 1 || c->OKAGR == 2) {
        // The compensation rate, when there is one, picks the breakdown line. A code with PERCIVA
        // 10 and PERCCOMP 4 goes to the line of rate 4, one with PERCCOMP 0 to the line of rate
        // 10.
        const Currency p = c->PERCCOMP.IsZero() ? c->PERCIVA : c->PERCCOMP;
        const VatRateLine* l = RateLineOf(p);
        if (!l || !*l->breakdown) continue;
        const QString imp = Name(l->breakdown, "IMP"), iva = Name(l->breakdown, "IVA");
        sheet_.Add(imp, r.IMPDET);
        // Set replaces the VAT with the percentage of the taxable summed so far. Two rows of
        // 100.00 and 50.00 at compensation rate 4 leave first 4.00 and then 6.00, so rounding is
        // done on the sum and not row by row.
        if (!c->PERCCOMP.IsZero() && c->PERCCOMP != c->PERCIVA) {
          // The compensation VAT is worked out again on the line's whole taxable.
          sheet_.Set(iva, RoundAmount(2, PercentageOf(sheet_.Value(imp), c->PERCCOMP), euro));
        } else {
          sheet_.Add(iva, r.IVADET);
        }
      }
    }
    return Outcome::Success();
  }

  void VentilatedIntoSales() {
    TMemDataSet& g = sheet_.CORVEN;
    for (g.First(); !g.Eof(); g.Next()) {
      // Rows marked T are passed over, so their amounts do not reach the sales lines.
      if (g.FieldByName("TIPORIGA")->AsString() == "T") continue;
      const QString code = g.FieldByName("CODIVA")->AsString();
      const VatCodeInfo* c = codes_.Find(code);
      if (!c) continue;
      const Currency imp = g.FieldByName("IMPCOR")->AsCurrency(), iva = g.FieldByName("IVACOR")->AsCurrency();
      // The line is chosen by VENTIVA, not by PERCIVA as for ordinary sales, and the VAT is taken
      // from the grid without working it out again.
      if (const QString line = OrdinarySalesLine(c->VENTIVA); !line.isEmpty()) {
        sheet_.Add(line, imp);
        sheet_.Add(line + "IVA", iva);
      } else {
        OtherSale(code, imp, iva);
      }
    }
    // The walk moves the cursor of a grid that belongs to the sheet, so it is put back on the
    // first row.
    g.First();
  }

  Outcome PurchasesByRate() {
    std::vector<PeriodSumRow> rows;
    if (Outcome r = ReadPeriodSums(company_.Connection(), PeriodQueryId::PurchasesByRate, filter_, &rows); !r)
      return r;
    for (const PeriodSumRow& r : rows) {
      const VatCodeInfo* c = codes_.Find(r.key[0]);
      if (!c || r.key[0] == "0") continue;
      // OKAGR decides the destination: 0 to 2 go by rate, 3 goes to P3_1 with its taxable only, 4
      // to 7 go to P3_2 to P3_5 with their VAT. Other values add nothing.
      if (c->OKAGR >= 0 && c->OKAGR <= 2) {
        if (const VatRateLine* l = RateLineOf(c->PERCIVA)) {
          sheet_.Add(Name(l->purchaseLine), r.IMPDET);
          sheet_.Add(Name(l->purchaseLine, "IVA"), r.IVADET);
        } else if (!c->PERCIVA.IsZero()) {
          sheet_.Add(kOtherPurchases, r.IMPDET);
          sheet_.Add(kOtherPurchases + "IVA", r.IVADET);
          otherPurchases_.insert(r.key[0]);
        }
        // An extra count beside the rate line, made whatever the rate is.
        if (c->OKMIN) sheet_.Add(QStringLiteral("ACQMIN"), r.IMPDET);
      } else if (c->OKAGR == 3) {
        sheet_.Add(QStringLiteral("P3_1"), r.IMPDET);
      } else if (c->OKAGR >= 4 && c->OKAGR <= 7) {
        // OKAGR 4 gives P3_2 and 7 gives P3_5. ComputeAgriculturalDeduction reads these names, so
        // the offset of 2 must stay in step with it.
        const QString line = QStringLiteral("P3_%1").arg(c->OKAGR - 2);
        sheet_.Add(line, r.IMPDET);
        sheet_.Add(line + "IVA", r.IVADET);
      }
    }
    return Outcome::Success();
  }

  // Takings are taxable amounts from the COR and VEN grids, while costs come from ACQ and include
  // their VAT. P1_3_2 is read back from P1_5 and P1_6, so it has to be set after them.
  void TravelAgencies() {
    const TRecParacon& p = company_.Paracon();
    auto takings = [&](const QString& code) {
      return LocateVatCodeTotals(sheet_, sheet_.COR, code).taxable + LocateVatCodeTotals(sheet_, sheet_.VEN, code).taxable;
    };
    auto costs = [&](const QString& code) {
      const VatCodeTotals t = LocateVatCodeTotals(sheet_, sheet_.ACQ, code);
      return t.taxable + t.vat;
    };
    sheet_.Set("P1_1_1", takings(p.IVAINTCEE));
    sheet_.Set("P1_2_1", takings(p.IVAFUORICEE));
    sheet_.Set("P1_3_1", takings(p.IVACORRMISTI));
    sheet_.Set("P1_1_2", costs(p.IVAINTCEE));
    sheet_.Set("P1_2_2", costs(p.IVAFUORICEE));
    sheet_.Set("P1_5", costs(p.IVAMISTICEE));
    sheet_.Set("P1_6", costs(p.IVAMISTIFUORICEE));
    sheet_.Set("P1_3_2", sheet_.Value("P1_5") + sheet_.Value("P1_6"));
  }

  Outcome UsedGoods() {
    // Each pair is a column of MOVIVAMARG and the sheet name that takes its sum. The query is
    // built in this order and its results are read by position, so a new pair also needs the bound
    // 24 changed here and in the reading loop.
    static const char* const kColumns[24][2] = {
        {"ANATOT", "P2_1"},         {"ANA4", "P2_2_4"},         {"ANA10", "P2_2_10"},
        {"ANA20", "P2_2_20"},       {"ANANOIMP", "P2_3"},       {"GLOB4", "P2_10_4"},
        {"GLOB10", "P2_10_10"},     {"GLOB20", "P2_10_20"},     {"GLOBNOIMP", "P2_11"},
        {"GLOBACQ", "P2_12"},       {"GLOBMARGNOIMP", "P2_17"}, {"FORF25NOIMP", "X1_25"},
        {"FORF50NOIMP", "X1_50"},   {"FORF60NOIMP", "X1_60"},   {"FORF25ALIQ4", "X2_25"},
        {"FORF50ALIQ4", "X2_50"},   {"FORF60ALIQ4", "X2_60"},   {"FORF25ALIQ10", "X3_25"},
        {"FORF50ALIQ10", "X3_50"},  {"FORF60ALIQ10", "X3_60"},  {"FORF25ALIQ20", "X6_25"},
        {"FORF50ALIQ20", "X6_50"},  {"FORF60ALIQ20", "X6_60"},  {"FORFNOIMP", "P2_21"}};
    QStringList sums;
    for (const auto& c : kColumns) sums << QStringLiteral("AMOUNT_SUM(%1)").arg(c[0]);
    QString sql = "SELECT " + sums.join(", ") +
                  " FROM MOVIVAMARG WHERE ANNOIVA=? AND MESEIVA>=? AND MESEIVA<=? AND CODATT=?";
    // The values follow the order of the question marks. The optional date limit is added to the
    // text and to the list together, and must stay last in both.
    QVariantList params{filter_.year, filter_.fromMonth, filter_.toMonth, filter_.activity};
    if (filter_.registeredUpTo.isValid()) {
      sql += " AND DATREG<=?";
      params << filter_.registeredUpTo;
    }
    SqlStatement st(company_.Connection(), sql);
    if (!st.IsValid() || !st.Bind(params))
      return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura dei margini dei beni usati"));
    // The sums are read as raw 64-bit units of Currency, so they never pass through floating
    // point.
    if (st.Step())
      for (int i = 0; i < 24; ++i) sheet_.Set(QString::fromLatin1(kColumns[i][1]), Currency::FromRaw(st.Int64(i)));
    // Step gives false both at the end of the rows and on an error, so the error has to be asked
    // for separately.
    if (st.HasError()) return Outcome::Failure(st.LastError());
    return Outcome::Success();
  }

  void Warn() {
    auto list = [](const QSet<QString>& set) {
      // QSet has no fixed order, so the codes are sorted to give the same warning for the same
      // data.
      QStringList l(set.begin(), set.end());
      l.sort();
      return l.join(", ");
    };
    if (!otherSales_.isEmpty())
      sheet_.Warnings.append(QStringLiteral("Operazioni attive ad aliquote non previste dal quadro E (codici IVA %1): "
                                            "riportate in \"altre aliquote\"")
                                 .arg(list(otherSales_)));
    if (!otherPurchases_.isEmpty())
      sheet_.Warnings.append(QStringLiteral("Acquisti ad aliquote non previste dal quadro F (codici IVA %1): "
                                            "riportati in \"altre aliquote\"")
                                 .arg(list(otherPurchases_)));
  }

  CompanyContext& company_;
  PeriodTotalsSheet& sheet_;
  const VatCodeTable& codes_;
  const PeriodFilter& filter_;
  QSet<QString> otherSales_, otherPurchases_;
};

}  // namespace

// The share is P3_1 as a percentage of P3_1 + P3_2 + P3_3. With 800, 150 and 50 it is 80, so a
// breakdown VAT of 50.00 gives 40.00 deductible, and a P3_5IVA of 100.00 puts the other 20.00 in
// P3_8. Results are set, not added, and no input is changed, so it can run again on the same
// sheet.
void ComputeAgriculturalDeduction(const CompanyContext& company, PeriodTotalsSheet& sheet) {
  const bool euro = company.Decimals().accountsInEuro;
  const Currency s = sheet.Value("P3_1") + sheet.Value("P3_2") + sheet.Value("P3_3");
  // With no sales, or a sum of zero or less, the share stays at 100 and the division is avoided.
  Currency share = Currency::FromUnits(100);
  if (s > Currency()) {
    share = RoundUpFrom06(0, PercentOf(sheet.Value("P3_1"), s));
    // The percentage takes no negative value: a negative share is refused.
    if (share < Currency()) share = Currency();
  }
  sheet.Set("P3_6", share);
  sheet.Set("P3_7", sheet.Value("P3_2IVA"));
  sheet.Set("P3_8", RoundAmount(2, PercentageOf(sheet.Value("P3_5IVA"), Currency::FromUnits(100) - share), euro) +
                        sheet.Value("P3_3IVA") + sheet.Value("P3_4IVA"));
  Currency total, wholeLines;
  for (const VatRateLine& l : kVatRateLines) {
    if (!*l.breakdown) continue;
    const Currency det = RoundAmount(2, PercentageOf(sheet.Value(Name(l.breakdown, "IVA")), share), euro);
    sheet.Set(Name(l.breakdown, "IVADET"), det);
    total += det;
    // Rounded line by line to compare with the rounded total. Lines of 10.40 and 20.40 make 10 +
    // 20 = 30, while their sum 30.80 rounds to 31, so the gap is 1.
    wholeLines += RoundHalfUp(0, det);
  }
  sheet.Set("P3_A", total + sheet.Value("P3_7") + sheet.Value("P3_8"));
  sheet.AgriRoundingGap = RoundHalfUp(0, sheet.Value("P3_A") - sheet.Value("P3_7") - sheet.Value("P3_8")) - wholeLines;
}

// The first key part picks the accumulator and the third is the VAT code, which may be missing
// from the table. Kinds 6 and 8 need a known code; kinds 7, A, 9 and C are added without looking
// at it.
void AddToAnnualAccumulators(AnnualAccumulators& a, const VatCodeTable& codes, const PeriodSumRow& row) {
  const QString kind = row.key[0];
  const VatCodeInfo* c = codes.Find(row.key[2]);
  const Currency imp = row.IMPDET + row.IMPIND, iva = row.IVADET + row.IVAIND;
  // The text may stand anywhere in DES but must be the whole of ART. An unknown code mentions
  // nothing.
  auto mentions = [&](const char* text) {
    return c && (c->DES.contains(QLatin1String(text)) || c->ART == QLatin1String(text));
  };
  if (kind == "6" && c) {
    if (c->TIVA == 2 || c->TIVA == 6) {
      if (mentions("41")) a.AnnIntraSales41 += imp;
      if (mentions("40")) a.AnnIntraSales40 += imp;
    }
    if (c->TIVA == 4 && mentions("7")) a.AnnIntraSalesArt7 += imp;
  } else if (kind == "5") {
    // All four conditions must hold for the row to be left out, so a purchase with an unknown code
    // is still added.
    const bool article40 = c && c->TIVA == 1 && c->PERCIVA == Currency::FromUnits(20) && mentions("40");
    if (!article40) {
      a.AnnIntraPurchTaxable += imp;
      a.AnnIntraPurchVat += iva;
    }
  } else if (kind == "7") {
    a.AnnExtraPurchTaxable += imp;
    a.AnnExtraPurchVat += iva;
  } else if (kind == "8") {
    if (c && (c->TIVA == 2 || c->TIVA == 6)) a.AnnExtraSales += imp;
  } else if (kind == "A") {
    a.AnnSanMarinoSales += imp;
  } else if (kind == "9") {
    a.AnnSanMarinoPurch += imp;
  } else if (kind == "C") {
    a.AnnSanMarinoSelfInv += imp;
  }
}

Outcome CollectRegimeInputs(CompanyContext& company, PeriodTotalsSheet& sheet, const VatCodeTable& codes,
                            const PeriodFilter& filter) {
  return RegimeInputs(company, sheet, codes, filter).Run();
}

}  // namespace crv
