// The captions of the activity's settlement pages, line by line as the
// return's sections number them.
#include "vat/windows/settlement_section_pages.h"

#include <QLocale>

#include "ledger/engine/vat_registers.h"
#include "vat/engine/vat_rate_lines.h"

namespace crv {
namespace {

using Lines = std::vector<SectionPageLine>;

// Builds a row of amounts. The position of an argument is its column, so a line with nothing in
// the first column passes {} there: Line("5 ...", {}, "P1_5") leaves column 1 blank and puts P1_5
// in column 2. The strings a to d are names from which the settlement window makes one edit each,
// so a slip in one compiles and yields a control under another name.
SectionPageLine Line(const QString& caption, const QString& a, const QString& b = {}, const QString& c = {},
                     const QString& d = {}) {
  return {caption, {a, b, c, d}, false};
}

// Fills the same four slots as Line, but with titles to print: the flag makes the window turn them
// into plain labels and register no amount for them. A title passed as {} leaves its column
// without one.
SectionPageLine Heading(const QString& title, const QString& a, const QString& b = {}, const QString& c = {},
                        const QString& d = {}) {
  return {title, {a, b, c, d}, true};
}

// The locale is fixed, so the decimal comma does not depend on the settings of the machine. The
// default number format drops trailing zeros: 7.5 gives "7,5 %" and 20 gives "20 %".
QString Percent(Currency rate) { return QLocale(QLocale::Italian, QLocale::Italy).toString(rate.ToDouble()) + " %"; }

// Receipts stand in column 1 and costs in column 2, which is why the lines with a cost alone start
// with {}. The sums in brackets are text for the operator and nothing is computed from them, so a
// change in the calculation has to be carried into these captions by hand.
Lines TravelAgencies() {
  return {Heading({}, "Corrispettivi", "Costi"),
          Line("1 Operazioni interamente nella UE", "P1_1_1", "P1_1_2"),
          Line("2 Operazioni interamente fuori UE", "P1_2_1", "P1_2_2"),
          Line("3 Operazioni miste", "P1_3_1", "P1_3_2"),
          Line("4 Totale ( 1 + 2 + 3 )", "P1_4_1", "P1_4_2"),
          Line("5 Costi delle operazioni miste nella UE", {}, "P1_5"),
          Line("6 Costi delle operazioni miste fuori UE", {}, "P1_6"),
          Line("7 % dei costi misti nella UE", "P1_7"),
          Line("8 Corrispettivi misti nella UE", "P1_8"),
          Line("9 Corrispettivi imponibili ( 1 + 8 )", "P1_9"),
          Line("10 Corrispettivi non imponibili ( 2 + 3 - 8 )", "P1_10"),
          Line("11 Costi imponibili ( 1 + 5 )", {}, "P1_11"),
          Line("12 Credito costi del periodo precedente", {}, "P1_CREPREC"),
          Line("13 Margine lordo ( 9 - 11 - 12 )", "P1_DEB"),
          Line("14 Credito costi da riportare", {}, "P1_CRE"),
          Line("15 Imponibile ( quadro E )", "P1_E22"),
          Line("16 Operazioni non imponibili ( 4 - 13 )", "P1_E32"),
          Line("17 Acquisti ( quadro F )", {}, "P1_F12")};
}

// The columns of the margins by rate.
SectionPageLine RateHeading(const QString& title) { return Heading(title, "Importo", "4 %", "10 %", "20 %"); }

// The prefix must end with its underscore, because only the rate is appended: "P2_2_" gives
// P2_2_4, P2_2_10 and P2_2_20. Column 1 is skipped since RateHeading keeps it for single amounts
// and puts the rates over columns 2 to 4.
SectionPageLine ByRate(const QString& caption, const QString& prefix) {
  return Line(caption, {}, prefix + "4", prefix + "10", prefix + "20");
}

// The underscore is added here, unlike in ByRate: the row "X1" gives X1_25, X1_50 and X1_60.
SectionPageLine ByFlatRate(const QString& caption, const QString& row) {
  return Line(caption, {}, row + "_25", row + "_50", row + "_60");
}

// The three margin methods follow one another, each under its own rate heading, with line numbers
// that restart at 1, 10 and 20. The closing block needs a different heading because its columns 2
// to 4 are flat-rate percentages and the tax rates move to the rows.
Lines UsedGoods() {
  return {RateHeading("Metodo analitico del margine"),
          Line("1 Vendite ed esportazioni", "P2_1"),
          ByRate("2 Margini per aliquota", "P2_2_"),
          Line("3 Margini delle operazioni non imponibili", "P2_3"),
          Line("4 Differenza ( 1 - 2 - 3 )", "P2_4"),
          RateHeading("Metodo globale del margine"),
          ByRate("10 Corrispettivi per aliquota", "P2_10_"),
          Line("11 Corrispettivi delle operazioni non imponibili", "P2_11"),
          Line("12 Acquisti", "P2_12"),
          Line("13 Margine negativo del periodo precedente", "P2_CREPREC"),
          Line("14 Margine lordo", "P2_DEB"),
          Line("15 Margine negativo da riportare", "P2_CRE"),
          ByRate("16 Margini per aliquota", "P2_16_"),
          Line("17 Margini delle operazioni non imponibili", "P2_17"),
          Line("18 Differenza ( 10 + 11 - 14 - 17 )", "P2_18"),
          RateHeading("Metodo forfettario del margine"),
          ByRate("20 Corrispettivi per aliquota", "P2_20_"),
          Line("21 Non imponibili fuori plafond", "P2_21"),
          ByRate("22 Margini per aliquota", "P2_22_"),
          Line("23 Margine non imponibili nel plafond", "P2_23"),
          Line("24 Differenza ( 20 + 21 - 22 - 23 )", "P2_24"),
          Heading("Corrispettivi per percentuale forfettaria", {}, "25 %", "50 %", "60 %"),
          ByFlatRate("Non imponibili nel plafond", "X1"),
          ByFlatRate("Aliquota 4 %", "X2"),
          ByFlatRate("Aliquota 10 %", "X3"),
          ByFlatRate("Aliquota 20 %", "X6")};
}

Lines Sales() {
  Lines lines = {Heading("Sezione I - prodotti agricoli per percentuale di compensazione", "Imponibile", "Imposta")};
  for (const VatRateLine& l : kVatRateLines)
    if (*l.salesLine)
      lines.push_back(Line(QString::fromLatin1(l.salesLine) + " " + Percent(l.rate), l.salesLine,
                           QString::fromLatin1(l.salesLine) + "IVA"));
  // In section II the IVA part comes before the suffix, as in E20_Z and E20IVA_Z, while the loop
  // above appends it at the very end. Names built the way the loop does would not match these.
  const Lines rest = {
      Line("E8 Totale imposta sezione I", {}, "E8IVA"),
      Heading("Sezione II - cessioni per aliquota", "Imponibile", "Imposta"),
      Line("E20 4 % beni usati", "E20_Z", "E20IVA_Z"),
      Line("E20 4 % altre operazioni", "E20", "E20IVA"),
      Line("E20 4 % totale", "E20_TOT", "E20IVA_TOT"),
      Line("E21 10 % beni usati", "E21_Z", "E21IVA_Z"),
      Line("E21 10 % altre operazioni", "E21", "E21IVA"),
      Line("E21 10 % totale", "E21_TOT", "E21IVA_TOT"),
      Line("E22 20 % agenzie di viaggio", "E22_T", "E22IVA_T"),
      Line("E22 20 % beni usati", "E22_Z", "E22IVA_Z"),
      Line("E22 20 % altre operazioni", "E22", "E22IVA"),
      Line("E22 20 % totale", "E22_TOT", "E22IVA_TOT"),
      Line("E23 Totale imposta sezione II", {}, "E23IVA"),
      Line("Altre aliquote", "E_ALTRE", "E_ALTREIVA"),
      Heading("Operazioni con inversione contabile", "Imponibile"),
      Line("E34 Cessioni art. 74", "E34_1"),
      Line("E34 Oro e argento puro", "E34_2"),
      Line("E34 Subappalti nel settore edile", "E34_3"),
      Line("E34 Fabbricati strumentali", "E34_4"),
      Line("E34 Totale", "E34_TOT")};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

Lines Purchases() {
  Lines lines = {Heading("Acquisti per aliquota", "Imponibile", "Imposta")};
  // No rate is skipped here, unlike in Sales, so each entry of the table needs a purchase line of
  // its own. An empty one would leave the taxable cell blank and name the tax amount just "IVA".
  for (const VatRateLine& l : kVatRateLines)
    lines.push_back(Line(QString::fromLatin1(l.purchaseLine) + " " + Percent(l.rate), l.purchaseLine,
                         QString::fromLatin1(l.purchaseLine) + "IVA"));
  lines.push_back(Line("Altre aliquote", "F_ALTRE", "F_ALTREIVA"));
  lines.push_back(Line("F10 Totale imposta", {}, "F10IVA"));
  lines.push_back(Line("Acquisti da contribuenti minimi", "ACQMIN"));
  return lines;
}

Lines Deduction() {
  Lines lines = {Heading("Acquisti dell'agricoltura", "Imponibile", "Imposta"),
                 Line("1 Conferimenti di soci in regime speciale", "P3_1"),
                 Line("2 Conferimenti di altri soci", "P3_2", "P3_2IVA"),
                 Line("3 Altri acquisti di prodotti Tab. A/1", "P3_3", "P3_3IVA"),
                 Line("4 Altri acquisti detraibili", "P3_4", "P3_4IVA"),
                 Line("5 Altri acquisti parzialmente detraibili", "P3_5", "P3_5IVA"),
                 Line("6 % conferimenti di soci in regime speciale", "P3_6"),
                 Line("7 Iva detr. conferimenti soci non agevolati", {}, "P3_7"),
                 Line("8 Ulteriore iva detraibile su acquisti", {}, "P3_8"),
                 Heading("Cessioni di prodotti Tab. A/1 per percentuale", "Imponibile", "Imposta", "Iva detraibile")};
  for (const VatRateLine& l : kVatRateLines)
    if (*l.breakdown) {
      // One prefix names the three amounts of a rate, with IMP, IVA and IVADET appended in the
      // order of the heading's columns. Rates with an empty breakdown get no row.
      const QString b = QString::fromLatin1(l.breakdown);
      lines.push_back(Line(Percent(l.rate), b + "IMP", b + "IVA", b + "IVADET"));
    }
  // Line A still belongs to the block above, so its amount stands in column 3 under "Iva
  // detraibile". Below the new heading the digits in the names do not follow the columns: line B
  // shows P3_B2 as base and P3_B1 as percentage, while line F has P3_F1 before P3_F2.
  const Lines rest = {Line("A Agricoltura - iva detraibile", {}, {}, "P3_A"),
                      Heading("Detrazione del regime", "Base", "%", "Importo"),
                      Line("B Operazioni esenti - iva su acquisti", "P3_B2", "P3_B1", "P3_B"),
                      Line("C Agriturismo - vendite ( 1/2 )", "P3_C1", {}, "P3_C"),
                      Line("D Ass. minori agricoltura - vendite ( 1/3 )", "P3_D1", {}, "P3_D"),
                      Line("E Contribuenti minori - vendite ( 1/2 )", "P3_E1", {}, "P3_E"),
                      Line("F Contribuenti minimi - iva a debito", "P3_F1", "P3_F2", "P3_F"),
                      Line("G Iva detraibile", {}, {}, "P3_G")};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

Lines SelfInvoices() {
  Lines lines = {Heading("Operazioni particolari ( autofatture )", "Imponibile", "Imposta")};
  // The same n selects the register caption and numbers the amounts, from P4_1IMP and P4_1IVA to
  // P4_14IMP and P4_14IVA, which keeps them matched. The caption is filled in last, so a percent
  // sign inside it is not taken for a placeholder.
  for (int n = 1; n <= 14; ++n)
    lines.push_back(Line(QStringLiteral("%1 %2").arg(n).arg(VatRegisterCaption(QStringLiteral("2"), n)),
                         QStringLiteral("P4_%1IMP").arg(n), QStringLiteral("P4_%1IVA").arg(n)));
  lines.push_back(Line("Totale imposta", {}, "P4_IVA"));
  return lines;
}

// The suspended invoices of one side: sales names have no prefix,
// purchases "ACQ_"; the sales' deferred taxable keeps its old spelling.
Lines Suspended(const QString& title, const QString& p, const QString& fourth, const QString& deferredTaxable) {
  const QString moved = p.isEmpty() ? QStringLiteral("incassate") : QStringLiteral("pagate");
  // An amount's name is p plus a fixed part, so "ACQ_" gives ACQ_IMPFATSOSP. The exceptions are
  // deferredTaxable, which must arrive complete with its prefix, and the caption in fourth, which
  // is printed as given.
  return {Heading(title, "Imponibile", "Imposta"),
          Line("Fatture del periodo", p + "IMPFATSOSP", p + "IVAFATSOSP"),
          Line("Fatture del periodo DL.185/2008", p + "IMPFATSOSP_DL185", p + "IVAFATSOSP_DL185"),
          Line(fourth, p + "IMPINCSOSP", p + "IVAINCSOSP"),
          Line("Fatture " + moved + " - esercizio corrente", p + "IMPINCSOSP_COR", p + "IVAINCSOSP_COR"),
          Line("Fatture " + moved + " DL.185/2008", deferredTaxable, p + "IVAINCSOSP_DL185"),
          Line("Fatture " + moved + " DL.185/2008 - esercizio corrente", p + "IMPINCSOSP_COR_DL185",
               p + "IVAINCSOSP_COR_DL185")};
}

Lines TaxBalance() {
  Lines lines = {Heading("Iva del periodo", "Debito", "Credito"),
                 Line("1 - Iva fatture vendita ..................[V]", "IVAFATVEN"),
                 Line("2 - Iva corrispettivi scorporabili [V]", "IVACOR"),
                 Line("3 - Iva ventilazione corrispettivi [V]", "IVACORVENT"),
                 Line("6 - Iva fatture acquisto ........... [A]", {}, "IVAFATACQ"),
                 Line("Iva agenzie di viaggio e turismo", "IVAAGE"),
                 Line("Iva beni usati", "IVABENI"),
                 Heading("Liquidazione dell'attività", "Debito", "Credito"),
                 Line("1 Iva su operazioni imponibili", "L1"),
                 Line("2 Iva da operazioni particolari", "L2"),
                 Line("3 Iva a debito L1 + L2", "L3"),
                 Line("4 Iva a credito ( G iva detraibile )", {}, "L4"),
                 Line("5  Imposta a debito o a credito", "L5D", "L5C")};
  // The braced list keeps both temporary blocks alive until the loop ends, so the reference stays
  // valid while the rows are copied. The sales block comes first and the purchases block closes
  // the page.
  for (const Lines& side : {Suspended("Fatture emesse in sospensione d'imposta", {}, "4 - IVA su fatt. incassate [V]",
                                      "IMPINCSOSP_DEL185"),
                            Suspended("Fatture di acquisto in sospensione d'imposta", "ACQ_",
                                      "4 - IVA su fatt. pagate .... [A]", "ACQ_IMPINCSOSP_DL185")})
    lines.insert(lines.end(), side.begin(), side.end());
  return lines;
}

}  // namespace

const std::vector<SectionPageLayout>& SettlementSectionPages() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The order is a contract with the settlement window's constructor, which pairs these pages by
  // position with its page pointers: an entry moved or added here needs the same change there. The
  // caption also becomes the tab title and the object name of the page.
  static const std::vector<SectionPageLayout> pages = {
      {"Ag. viaggi", TravelAgencies()}, {"Beni usati", UsedGoods()},    {"E - cessioni", Sales()},
      {"F - acquisti", Purchases()},    {"F - Iva detr.", Deduction()}, {"J - AutoFt", SelfInvoices()},
      {"L - Iva", TaxBalance()}};
  return pages;
}

}  // namespace crv
