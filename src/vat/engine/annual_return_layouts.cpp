/*
 * Maps settlement figures to the keys of the annual VAT return for the years 2006 to 2010, whose
 * numbering changes from year to year. WriteActivityKeys produces the keys of one activity, while
 * WriteCompanyOperationKeys and WriteCompanySettlementKeys produce those of the company. Lines
 * that move between years are mostly held in tables with one source per year, and the rest is
 * chosen by tests on the year. Values leave through AnnualReturnSink, which rounds amounts, so
 * differences between lines have to be formed before or after rounding on purpose.
 */
#include "vat/engine/annual_return_layouts.h"

#include <array>
#include <initializer_list>

#include "common/rounding.h"

namespace crv {

namespace {

using Source = Currency (*)(const AnnualFigures&);
// One amount key and its source in each return year 2006..2010 (none: not
// written that year).
struct YearKey {
  const char* key;
  // Indexed by year - 2006, so position 3 is 2009. A new return year needs a larger array and an
  // entry in each table row.
  std::array<Source, 5> byYear;
};

// The unary plus turns the lambda into a plain function pointer of type Source. That works only
// without captures, so the expression can use f but no local variable of the enclosing function.
#define FIG(expr) +[](const AnnualFigures& f) -> Currency { return expr; }

// The year must lie in 2006..2010, because the array index is not checked. A null source leaves
// the key out altogether, which differs from a source that yields zero and is written as 0.
void WriteTable(const AnnualFigures& f, std::initializer_list<YearKey> table, AnnualReturnSink& out) {
  for (const YearKey& k : table)
    if (Source s = k.byYear[f.year - 2006]) out.Amount(QString::fromLatin1(k.key), s(f));
}

// The first name of a pair is the return key, the second the name of the sheet value. They often
// differ, so neither can be derived from the other.
void WriteSame(const AnnualFigures& f, std::initializer_list<std::pair<const char*, const char*>> keys,
               AnnualReturnSink& out) {
  for (const auto& [key, control] : keys) out.Amount(QString::fromLatin1(key), f.C(control));
}

// Up to 2008 the figure is built up from the listed articles, with kind 6 added from 2007.
Currency OtherSales(const AnnualFigures& f) {
  const AnnualAccumulators& a = f.Acc();
  switch (f.year) {
    case 2006:
      return f.V(2, "8,9,41,52,58,71,72");
    case 2007:
    case 2008:
      return f.V(2, "8,9,41,52,58,71,72") + f.V(6);
    default:
      // From 2009 it is what remains after the sales that have lines of their own. With 1000 in
      // kinds 2 and 6, 300 extra, 200 under 41, 50 under 40 and 50 San Marino, 400 is left.
      return f.V(2) + f.V(6) - a.AnnExtraSales - a.AnnIntraSales41 - a.AnnIntraSales40 - a.AnnSanMarinoSales;
  }
}

// Marks a year in which the key is not written.
const Source kNone = nullptr;

// Needs f.E30 already set, since E32 subtracts it up to 2008. In 2007 and 2008 E30 includes kind
// 6, so E32 adds kind 6 before subtracting: with V(2) = 1000, listed articles 600, V(6) = 50 and
// V(7) = 30, E30 is 650 and E32 is 1000 + 50 - 650 + 30 = 430.
void WriteSalesOperations(const AnnualFigures& f, AnnualReturnSink& out) {
  // The same key can hold different figures in different years: E30.4 is AnnIntraSales40 in 2009
  // but San Marino sales in 2010, when the former moves into E39. From 2007 the IMPINCSOSP_COR
  // part is taken off both E36 and E37: 1000 invoiced and 700 collected, 400 of it in that part,
  // give 600 and 300.
  WriteTable(f,
             {
                 {"E30", {FIG(f.E30), FIG(f.E30), FIG(f.E30), FIG(f.E30), FIG(f.E30)}},
                 {"E30.2", {kNone, kNone, kNone, FIG(f.Acc().AnnExtraSales), FIG(f.Acc().AnnExtraSales)}},
                 {"E30.3", {kNone, kNone, kNone, FIG(f.Acc().AnnIntraSales41), FIG(f.Acc().AnnIntraSales41)}},
                 {"E30.4", {kNone, kNone, kNone, FIG(f.Acc().AnnIntraSales40), FIG(f.Acc().AnnSanMarinoSales)}},
                 {"E30.5", {kNone, kNone, kNone, FIG(f.Acc().AnnSanMarinoSales), kNone}},
                 {"E31", {FIG(f.V(5)), FIG(f.V(5)), FIG(f.V(5)), FIG(f.V(5)), FIG(f.V(5))}},
                 {"E32",
                  {FIG(f.V(2) - f.E30), FIG(f.V(2) + f.V(6) - f.E30 + f.V(7)), FIG(f.V(2) + f.V(6) - f.E30 + f.V(7)),
                   FIG(f.V(7)), FIG(f.V(7))}},
                 {"E33",
                  {FIG(f.V(3, "10")), FIG(f.V(3, "10")), FIG(f.V(3, "10")), FIG(f.V(3, "10")), FIG(f.V(3, "10"))}},
                 {"E34", {FIG(f.V(4, "74/7,74/8")), kNone, kNone, kNone, kNone}},
                 {"E34.2", {kNone, FIG(f.C("E34_1")), FIG(f.C("E34_1")), FIG(f.C("E34_1")), FIG(f.C("E34_1"))}},
                 {"E34.3", {kNone, FIG(f.C("E34_2")), FIG(f.C("E34_2")), FIG(f.C("E34_2")), FIG(f.C("E34_2"))}},
                 {"E34.4", {kNone, FIG(f.C("E34_3")), FIG(f.C("E34_3")), FIG(f.C("E34_3")), FIG(f.C("E34_3"))}},
                 {"E34.5", {kNone, FIG(f.C("E34_4")), FIG(f.C("E34_4")), FIG(f.C("E34_4")), FIG(f.C("E34_4"))}},
                 {"E35", {kNone, FIG(f.V(7, "TERR")), FIG(f.V(7, "TERR")), FIG(f.V(4, "TERR")), FIG(f.V(4, "TERR"))}},
                 {"E36",
                  {FIG(f.V(7, "TERR")), FIG(f.C("IMPFATSOSP") - f.C("IMPINCSOSP_COR")),
                   FIG(f.C("IMPFATSOSP") - f.C("IMPINCSOSP_COR")), FIG(f.C("IMPFATSOSP") - f.C("IMPINCSOSP_COR")),
                   FIG(f.C("IMPFATSOSP") - f.C("IMPINCSOSP_COR"))}},
                 {"E36.1",
                  {kNone, kNone, kNone, FIG(f.C("IMPFATSOSP_DL185") - f.C("IMPINCSOSP_COR_DL185")),
                   FIG(f.C("IMPFATSOSP_DL185") - f.C("IMPINCSOSP_COR_DL185"))}},
                 {"E37",
                  {FIG(f.C("IMPFATSOSP")), FIG(f.C("IMPINCSOSP") - f.C("IMPINCSOSP_COR")),
                   FIG(f.C("IMPINCSOSP") - f.C("IMPINCSOSP_COR")), FIG(f.C("IMPINCSOSP") - f.C("IMPINCSOSP_COR")),
                   FIG(f.C("IMPINCSOSP") - f.C("IMPINCSOSP_COR"))}},
                 {"E38",
                  {FIG(f.C("IMPINCSOSP")), FIG(f.AssetSales), FIG(f.AssetSales), FIG(f.AssetSales), FIG(f.AssetSales)}},
                 {"E39",
                  {FIG(f.AssetSales), kNone, kNone, kNone, FIG(f.Acc().AnnIntraSales40 + f.Acc().AnnIntraSalesArt7)}},
             },
             out);
}

void WritePurchaseOperations(const AnnualFigures& f, AnnualReturnSink& out) {
  // These sources are named because several year columns repeat them. They are function pointers,
  // evaluated only when WriteTable calls them with f.
  const Source suspended = FIG(f.C("ACQ_IMPFATSOSP") - f.C("ACQ_IMPINCSOSP_COR"));
  const Source suspended185 = FIG(f.C("ACQ_IMPFATSOSP_DL185") - f.C("ACQ_IMPINCSOSP_COR_DL185"));
  const Source collected = FIG(f.C("ACQ_IMPINCSOSP") - f.C("ACQ_IMPINCSOSP_COR"));
  const Source gap = FIG(f.sheet.PurchRoundingGap);
  // Inserting or dropping a line in one year shifts its neighbours: A(8) moves from F13 to F12 in
  // 2009, A(2) from F14 to F13 and A(3, "10") from F15 to F14. The rounding gap sits in F22IVA for
  // 2007 and 2008 and in F21IVA otherwise. F24.1 holds the full asset purchases in 2009, but in
  // 2010 the amount of F24.2 is taken off: 5000 with a balance of 1200 gives 3800.
  WriteTable(f,
             {
                 {"F12", {kNone, kNone, kNone, FIG(f.A(8)), FIG(f.A(8))}},
                 {"F13", {FIG(f.A(8)), FIG(f.A(8)), FIG(f.A(8)), FIG(f.A(2)), FIG(f.A(2))}},
                 {"F14", {FIG(f.A(2)), FIG(f.A(2)), FIG(f.A(2)), FIG(f.A(3, "10")), FIG(f.A(3, "10"))}},
                 {"F15",
                  {FIG(f.A(3, "10")), FIG(f.A(3, "10")), FIG(f.A(3, "10")), FIG(f.C("ACQMIN")), FIG(f.C("ACQMIN"))}},
                 {"F16", {FIG(f.A(4, "TERR")), kNone, FIG(f.C("ACQMIN")), FIG(f.A(4, "TERR")), FIG(f.A(4, "TERR"))}},
                 {"F17", {FIG(f.I(1)), FIG(f.A(4, "TERR")), FIG(f.A(4, "TERR")), FIG(f.I(1)), FIG(f.I(1))}},
                 {"F18", {kNone, FIG(f.I(1)), FIG(f.I(1)), suspended, suspended}},
                 {"F18.1", {kNone, kNone, kNone, suspended185, suspended185}},
                 {"F19", {kNone, kNone, kNone, collected, collected}},
                 {"F21IVA", {gap, kNone, kNone, gap, gap}},
                 {"F22IVA", {kNone, gap, gap, kNone, kNone}},
                 {"F23.1", {kNone, kNone, kNone, FIG(f.Acc().AnnIntraPurchTaxable), FIG(f.Acc().AnnIntraPurchTaxable)}},
                 {"F23.2", {kNone, kNone, kNone, FIG(f.Acc().AnnIntraPurchVat), FIG(f.Acc().AnnIntraPurchVat)}},
                 {"F23.3", {kNone, kNone, kNone, FIG(f.Acc().AnnExtraPurchTaxable), FIG(f.Acc().AnnExtraPurchTaxable)}},
                 {"F23.4", {kNone, kNone, kNone, FIG(f.Acc().AnnExtraPurchVat), FIG(f.Acc().AnnExtraPurchVat)}},
                 {"F23.5",
                  {kNone, kNone, kNone, FIG(f.Acc().AnnSanMarinoPurch - f.Acc().AnnSanMarinoSelfInv),
                   FIG(f.Acc().AnnSanMarinoPurch - f.Acc().AnnSanMarinoSelfInv)}},
                 {"F23.6", {kNone, kNone, kNone, FIG(f.Acc().AnnSanMarinoSelfInv), FIG(f.Acc().AnnSanMarinoSelfInv)}},
                 {"F24.1",
                  {kNone, kNone, kNone, FIG(f.AssetPurchases), FIG(f.AssetPurchases - f.Class0310Balance)}},
                 {"F24.2", {kNone, kNone, kNone, FIG(f.Class0310Balance), FIG(f.Class0310Balance)}},
                 {"F24.3", {kNone, kNone, kNone, FIG(f.Class0300Balance), FIG(f.Class0300Balance)}},
             },
             out);
}

void WriteAgricultural(const AnnualFigures& f, AnnualReturnSink& out) {
  WriteSame(f, {{"X51.1", "P3_1"}, {"X51.2", "P3_2"}, {"X51.3", "P3_3"}}, out);
  // Up to 2008 this section has G keys, afterwards F keys with other numbers; the sources stay the
  // same.
  const bool old = f.year <= 2008;
  // The position in this array fixes the line number. Position 3, P3_7_73IMP, becomes G54.TP (51 +
  // 3) in the old layout and F42.TP (39 + 3) in the new one.
  static const char* const kSources[] = {"P3_7_2IMP",  "P3_7_4IMP",  "P3_7_7IMP",  "P3_7_73IMP", "P3_7_75IMP",
                                         "P3_7_83IMP", "P3_7_85IMP", "P3_7_88IMP", "P3_7_123IMP"};
  for (int n = 0; n < 9; ++n)
    out.Amount(QStringLiteral("%1%2.TP").arg(old ? "G" : "F").arg((old ? 51 : 39) + n), f.C(kSources[n]));
  out.Amount(old ? QStringLiteral("G60IVA") : QStringLiteral("F48IVA"), f.sheet.AgriRoundingGap);
  const QString line = old ? QStringLiteral("G62.") : QStringLiteral("F50.");
  out.Amount(line + "A", f.C("P3_7"));
  out.Amount(line + "B", f.C("P3_3IVA"));
  out.Amount(line + "C", f.C("P3_4IVA"));
  out.Amount(line + "D", f.C("P3_5IVA"));
}

// The return's number of a settlement regime: agricultural (7) and
// connected agricultural activities (9) swap places.
int RegimeMarkerDigit(int regime) {
  // The result is 8 for regime 7 and 7 for regime 9; 0 to 6 pass unchanged and other values become
  // 0. Regime 8 does not reach this point, because WriteActivityKeys handles it earlier and
  // returns.
  if (regime == 7) return 8;
  if (regime == 9) return 7;
  return regime >= 0 && regime <= 6 ? regime : 0;
}

}  // namespace

// Returns false, with nothing written, only for regime 8 in a year other than 2006. The figures
// are not const because E30 is computed and stored along the way.
bool WriteActivityKeys(AnnualFigures& f, AnnualReturnSink& out) {
  const int regime = f.sheet.Regime;
  // This regime has a short set of keys of its own and skips the common sections below.
  if (regime == 8) {
    if (f.year != 2006) return false;
    const Currency percent = f.C("P3_F2");
    out.Marker(QStringLiteral("MIN.OK"), true);
    out.Amount(QStringLiteral("B1.2"), f.C("P3_F1"));
    if (f.C("P3_F1") == Currency()) out.Marker(QStringLiteral("B1.1"), true);
    // The percentage must match exactly. Any other value writes none of the three markers, not
    // even as empty text.
    if (percent == Currency::FromUnits(73)) out.Marker(QStringLiteral("B3.1"), true);
    if (percent == Currency::FromUnits(60)) out.Marker(QStringLiteral("B3.2"), true);
    if (percent == Currency::FromUnits(84)) out.Marker(QStringLiteral("B3.3"), true);
    return true;
  }
  // Only the marker of the current regime is written. Regime 9, for example, gives MET.7 in 2007
  // and F30.7 in 2010.
  out.Marker(QStringLiteral("%1%2").arg(f.year <= 2008 ? "MET." : "F30.").arg(RegimeMarkerDigit(regime)), true);

  if (regime == 1) {
    out.Marker(QStringLiteral("P1.RIC"), true);
    WriteSame(f,
              {{"P1.1.1", "P1_1_1"},
               {"P1.1.2", "P1_1_2"},
               {"P1.2.1", "P1_2_1"},
               {"P1.2.2", "P1_2_2"},
               {"P1.3.1", "P1_3_1"},
               {"P1.3.2", "P1_3_2"},
               {"P1.5", "P1_5"},
               {"P1.6", "P1_6"},
               {"P1.12", "P1_CREPREC"}},
              out);
  }
  if (regime == 2) {
    out.Marker(QStringLiteral("P2.RIC"), true);
    WriteSame(f, {{"P2.1", "P2_1"}, {"P2.2.4", "P2_2_4"}, {"P2.2.10", "P2_2_10"}, {"P2.2.20", "P2_2_20"}}, out);
    // This key and P2.17 below exist from 2007 on; for 2006 they are left out, not written as
    // zero.
    if (f.year >= 2007) out.Amount(QStringLiteral("P2.3"), f.C("P2_3"));
    WriteSame(f,
              {{"P2.10.4", "P2_10_4"},
               {"P2.10.10", "P2_10_10"},
               {"P2.10.20", "P2_10_20"},
               {"P2.11", "P2_11"},
               {"P2.12", "P2_12"},
               {"P2.13", "P2_CREPREC"}},
              out);
    if (f.year >= 2007) out.Amount(QStringLiteral("P2.17"), f.C("P2_17"));
    // Gives twelve keys, such as X1.25 taken from the sheet value X1_25.
    for (const char* row : {"X1", "X2", "X3", "X6"})
      for (const char* p : {"25", "50", "60"})
        out.Amount(QStringLiteral("%1.%2").arg(row, p), f.sheet.Value(QStringLiteral("%1_%2").arg(row, p)));
    out.Amount(QStringLiteral("P2.21"), f.C("P2_21"));
  }

  out.Marker(QStringLiteral("E.RIC"), true);
  // Key and source numbers drift apart from E4 on, which reads E3B while E5 reads E4. Pairing them
  // by equal names would shift the amounts to the wrong lines.
  WriteSame(f,
            {{"E1", "E1"},
             {"E2", "E2"},
             {"E3", "E3"},
             {"E4", "E3B"},
             {"E5", "E4"},
             {"E6", "E5B"},
             {"E7", "E5"},
             {"E8", "E5C"},
             {"E9", "E7B"}},
            out);
  // Up to 2008 the sales rounding gap is split between E11IVA and E24IVA; from 2009 E24IVA alone
  // carries the combined gap.
  if (f.year <= 2008) out.Amount(QStringLiteral("E11IVA"), f.sheet.SalesRoundingGapI);
  WriteSame(f, {{"E20", "E20"}, {"E21", "E21"}, {"E22", "E22"}}, out);
  out.Amount(QStringLiteral("E24IVA"), f.year <= 2008 ? f.sheet.SalesRoundingGapII : f.sheet.SalesRoundingGapAll);
  // Must come before WriteSalesOperations. It stays unrounded so that E32 is rounded once, after
  // the subtraction.
  f.E30 = OtherSales(f);
  WriteSalesOperations(f, out);

  out.Marker(QStringLiteral("F.RIC"), true);
  // As in section E, the numbers diverge from the fourth line: F4 reads F3B and F5 reads F4.
  WriteSame(f,
            {{"F1", "F1"},
             {"F2", "F2"},
             {"F3", "F3"},
             {"F4", "F3B"},
             {"F5", "F4"},
             {"F6", "F5B"},
             {"F7", "F5"},
             {"F8", "F5C"},
             {"F9", "F7"},
             {"F10", "F8B"},
             {"F11", "F9"}},
            out);
  WritePurchaseOperations(f, out);

  if (regime == 7) WriteAgricultural(f, out);
  // All four markers are written whatever the regime, the unset ones as empty text. Regime 6 sets
  // G42.OK and blanks the other three.
  if (f.year <= 2008) {
    out.Marker(QStringLiteral("G40.OK"), regime == 4);
    out.Marker(QStringLiteral("G41.OK"), regime == 5);
    out.Marker(QStringLiteral("G42.OK"), regime == 6);
    out.Marker(QStringLiteral("G43.OK"), regime == 9);
  }

  out.Marker(QStringLiteral("A.RIC"), true);
  // A blank code leaves A2 out instead of storing an empty text.
  if (!f.Ateco.trimmed().isEmpty()) out.Text(QStringLiteral("A2"), f.Ateco.trimmed());
  // From 2009 the asset purchases and the class 0300 balance appear in F24.1 and F24.3 instead.
  if (f.year <= 2008) {
    out.Amount(QStringLiteral("A3.1"), f.AssetPurchases);
    out.Amount(QStringLiteral("A3.2"), Currency());
    out.Amount(QStringLiteral("A3.3"), f.Class0300Balance);
  }

  for (int n = 1; n <= 14; ++n) {
    out.Amount(QStringLiteral("J%1.1").arg(n), f.sheet.Value(QStringLiteral("P4_%1IMP").arg(n)));
    out.Amount(QStringLiteral("J%1.2").arg(n), f.sheet.Value(QStringLiteral("P4_%1IVA").arg(n)));
  }
  return true;
}

void WriteCompanyOperationKeys(const AnnualFigures& f, AnnualReturnSink& out) {
  const AnnualAccumulators& a = f.Acc();
  // From 2009 the intra, extra and San Marino figures are written per activity in the E30 and F23
  // lines, so only the condominium amount remains here, under another key.
  if (f.year <= 2008) {
    out.Amount(QStringLiteral("A30.1"), a.AnnIntraSales41);
    out.Amount(QStringLiteral("A31.1"), a.AnnIntraPurchTaxable);
    out.Amount(QStringLiteral("A31.2"), a.AnnIntraPurchVat);
    out.Amount(QStringLiteral("A32.1"), a.AnnExtraPurchTaxable);
    out.Amount(QStringLiteral("A32.2"), a.AnnExtraPurchVat);
    out.Amount(QStringLiteral("A33.1"), a.AnnExtraSales);
    out.Amount(QStringLiteral("A34"), a.AnnSanMarinoSales);
    out.Amount(QStringLiteral("A35.1"), a.AnnSanMarinoSelfInv);
    // Both terms are rounded before subtracting so that A35.1 and A35.2 add up to the rounded
    // total. With purchases of 100.40 and self-invoices of 40.60 the lines are 41 and 59, together
    // 100; rounding the difference of 59.80 would give 60 and a sum of 101.
    out.Amount(QStringLiteral("A35.2"), RoundHalfUp(0, a.AnnSanMarinoPurch) - RoundHalfUp(0, a.AnnSanMarinoSelfInv));
    out.Amount(QStringLiteral("A44"), f.CondominiumAmount);
  } else {
    out.Amount(QStringLiteral("A13"), f.CondominiumAmount);
  }
  out.Amount(QStringLiteral("T1.3"), a.AnnTakingsTaxable);
  out.Amount(QStringLiteral("T1.4"), a.AnnTakingsVat);
}

void WriteCompanySettlementKeys(const AnnualFigures& f, TMemDataSet& settlements, bool quarterly, int interestOption,
                                AnnualReturnSink& out) {
  out.Marker(QStringLiteral("H.RIC"), true);
  for (settlements.First(); !settlements.Eof(); settlements.Next()) {
    const QString p = settlements.FieldByName(QStringLiteral("DICHIVA"))->AsString().trimmed();
    // DICHIVA is the key prefix of the settlement; rows without one have no line in the return.
    // H13 is the advance, written after the loop from the sheet.
    if (p.isEmpty() || p == QLatin1String("H13")) continue;
    auto amount = [&](const char* field) { return settlements.FieldByName(QString::fromLatin1(field))->AsCurrency(); };
    out.Amount(p + "CRE", amount("CREDITO"));
    // The debit includes the quarterly interest, which is also written by itself: a debit of 1000
    // with interest of 10 gives DEB 1010 and INTTRIM 10.
    out.Amount(p + "DEB", amount("DEBITO") + amount("INTTRIM"));
    out.Amount(p + "INTTRIM", amount("INTTRIM"));
    out.Amount(p + "VERS", amount("TOTVERS"));
    if (f.year >= 2008)
      out.Text(p + "RAVV", settlements.FieldByName(QStringLiteral("OKRAVV"))->AsString().trimmed());
  }
  settlements.First();
  const Currency advance = f.C("ACC_TOTVERS");
  out.Amount(QStringLiteral("H13DEB"), advance);
  out.Amount(f.year == 2006 ? QStringLiteral("ACCVERS") : QStringLiteral("H13VERS"), advance);
  // The return counts the methods from 1 and the sheet value from 0, so 0 is written as "1".
  if (f.year == 2010)
    out.Text(QStringLiteral("H13METODO"), QString::number(int(f.C("METCALCACC").ToDouble()) + 1));

  // Not quarterly, both markers are blanked. Quarterly, option -1 sets TRIM and 1 sets TRIM.4,
  // each blanking the other; with any other option neither key is written.
  if (!quarterly) {
    out.Marker(QStringLiteral("TRIM"), false);
    out.Marker(QStringLiteral("TRIM.4"), false);
  } else if (interestOption == -1 || interestOption == 1) {
    out.Marker(QStringLiteral("TRIM"), interestOption == -1);
    out.Marker(QStringLiteral("TRIM.4"), interestOption == 1);
  }

  out.Marker(QStringLiteral("L.RIC"), true);
  // The sources change lines in 2008: LIQ_CREPREC goes from L26 to L8, LIQ_COMPF24 from L22 to L9
  // and LIQ_COMPTRIMF24 from L23 to L22. L22 therefore holds a different figure before and after
  // that year.
  WriteTable(f,
             {
                 {"L8", {kNone, kNone, FIG(f.C("LIQ_CREPREC")), FIG(f.C("LIQ_CREPREC")), FIG(f.C("LIQ_CREPREC"))}},
                 {"L9", {kNone, kNone, FIG(f.C("LIQ_COMPF24")), FIG(f.C("LIQ_COMPF24")), FIG(f.C("LIQ_COMPF24"))}},
                 {"L20",
                  {FIG(f.C("ANN_CRERIMB")), FIG(f.C("ANN_CRERIMB")), FIG(f.C("ANN_CRERIMB")), FIG(f.C("ANN_CRERIMB")),
                   FIG(f.C("ANN_CRERIMB"))}},
                 {"L22",
                  {FIG(f.C("LIQ_COMPF24")), FIG(f.C("LIQ_COMPF24")), FIG(f.C("LIQ_COMPTRIMF24")),
                   FIG(f.C("LIQ_COMPTRIMF24")), FIG(f.C("LIQ_COMPTRIMF24"))}},
                 {"L23", {FIG(f.C("LIQ_COMPTRIMF24")), FIG(f.C("LIQ_COMPTRIMF24")), kNone, kNone, kNone}},
                 {"L26", {FIG(f.C("LIQ_CREPREC")), FIG(f.C("LIQ_CREPREC")), kNone, kNone, kNone}},
                 {"L27",
                  {FIG(f.C("LIQ_REVRIMB")), FIG(f.C("LIQ_REVRIMB")), FIG(f.C("LIQ_REVRIMB")), FIG(f.C("LIQ_REVRIMB")),
                   FIG(f.C("LIQ_REVRIMB"))}},
                 {"L28",
                  {FIG(f.C("ANN_CREDIMP")), FIG(f.C("ANN_CREDIMP")), FIG(f.C("ANN_CREDIMP")), FIG(f.C("ANN_CREDIMP")),
                   FIG(f.C("ANN_CREDIMP"))}},
                 {"L34",
                  {FIG(f.C("LIQ_CREDIMP")), FIG(f.C("LIQ_CREDIMP")), FIG(f.C("LIQ_CREDIMP")), FIG(f.C("LIQ_CREDIMP")),
                   FIG(f.C("LIQ_CREDIMP"))}},
             },
             out);
}

#undef FIG

}  // namespace crv
