/*
 * Lays out VAT settlement figures as printable lines with a text, a debit and a credit. One grid,
 * STPIVA, holds the report being shown and is emptied by each build; the other, STPIVA_RIEP,
 * gathers one line per letter over the activities of a run. Once attached, the report is called
 * after each activity and adds its amounts to the letters. The company settlement then prints
 * those letters with their totals and the numbered lines of the sheet, so it needs a run made
 * after attaching. The activity detail and the tax report read a sheet directly and do not use the
 * letters.
 */
#include "vat/engine/settlement_report.h"

#include <map>

#include "common/text_routines.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

// How far a text and its dots run before the cut to the column.
constexpr int kDottedRun = 80;

// The fields have to be defined before Open, and their display settings can be made only after it.
// NRIG numbers the lines by itself, and like TIPORIGA it is kept out of view. Only the summary
// grid has the letter in COD.
void DefineLines(TMemDataSet& grid, bool withLetter) {
  grid.FieldsDefinition.Add(QStringLiteral("NRIG"), ftAutoInc, 0);
  if (withLetter) grid.FieldsDefinition.Add(QStringLiteral("COD"), ftString, 1);
  grid.FieldsDefinition.Add(QStringLiteral("DES"), ftString, kReportTextWidth);
  grid.FieldsDefinition.Add(QStringLiteral("DEBITI"), ftCurrency, 0);
  grid.FieldsDefinition.Add(QStringLiteral("CREDITI"), ftCurrency, 0);
  grid.FieldsDefinition.Add(QStringLiteral("TIPORIGA"), ftString, 1);
  grid.Open();
  grid.FieldByName(QStringLiteral("NRIG"))->Visible = false;
  grid.FieldByName(QStringLiteral("TIPORIGA"))->Visible = false;
  grid.FieldByName(QStringLiteral("DES"))->DisplayLabel = QStringLiteral("Descrizione");
  grid.FieldByName(QStringLiteral("DEBITI"))->DisplayLabel = QStringLiteral("Debiti");
  grid.FieldByName(QStringLiteral("CREDITI"))->DisplayLabel = QStringLiteral("Crediti");
}

// DES and TIPORIGA of a line's text.
void SetLineText(TDataSet& grid, const QString& text) {
  // An ordinary text leaves the kind empty. A single "-" becomes a row of dashes marked as a
  // separator, and that mark is how BuildCompanySettlement recognises it later.
  QString des, kind;
  if (text == QLatin1String("-")) {
    des = QString(kDottedRun, QLatin1Char('-')).left(kReportTextWidth);
    kind = kReportLineSeparator;
  } else if (text.isEmpty()) {
    kind = kReportLineEmpty;
  } else {
    des = DottedReportText(text);
  }
  grid.FieldByName(QStringLiteral("DES"))->SetAsString(des);
  grid.FieldByName(QStringLiteral("TIPORIGA"))->SetAsString(kind);
}

// One debit line of the summary: the letter that identifies it, its text and the sheet value it
// shows.
struct LetterLine {
  const char* letter;
  const char* text;
  const char* amount;  // a sheet name
  bool debit;
  // When true, an activity with a zero amount adds no line. A, C and D have it false, so they are
  // present even at zero.
  bool skipZero;
};

// AddSummaryLine finds a line by its letter alone, so these must differ from the letters H to S
// used for the deductions and for minimum taxpayers. Sharing one would merge two lines.
constexpr LetterLine kDebitLetters[] = {
    {"A", "-  Iva fatture emesse", "IVAFATVEN", true, false},
    {"B", "-  Iva incasso fatture in sospensione di imposta", "IVAINCSOSP", true, true},
    {"C", "-  Iva corrispettivi scorporabili", "IVACOR", true, false},
    {"D", "-  Iva ventilazione corrispettivi", "IVACORVENT", true, false},
    {"E", "-  Iva agenzie di viaggio e turismo", "IVAAGE", true, true},
    {"F", "-  Iva beni usati", "IVABENI", true, true},
    {"G", "-  Iva su particolari tipologie di operazioni ( autofatture )", "P4_IVA", true, true},
};

// The company settlement's X lines: text, sheet name, debit column.
struct NamedLine {
  const char* text;
  // Null for a separator, which has no amount.
  const char* amount;
  bool debit;
};

}  // namespace

// Puts a space and dots after the text, then cuts to the column, so "Totali" becomes "Totali
// ....." up to the full width. A text that already fills the column comes out unchanged as long as
// kReportTextWidth is not above kDottedRun; lines copied from the summary pass through here a
// second time.
QString DottedReportText(const QString& text) {
  return (text.left(kDottedRun) + QLatin1Char(' ') + QString(kDottedRun, QLatin1Char('.'))).left(kReportTextWidth);
}

SettlementReport::SettlementReport() {
  DefineLines(STPIVA, false);
  DefineLines(STPIVA_RIEP, true);
  // Keeps the summary in letter order on its own, whatever order the activities add their lines
  // in.
  STPIVA_RIEP.SetOrderBy(QStringLiteral("COD"));
}

// Credit comes before debit in the parameters, the reverse of the columns in the grid. Both are
// Currency, so swapped arguments would compile and land in the wrong column. With skipZero the
// line is dropped only if both amounts are zero.
void SettlementReport::AddReportLine(const QString& text, bool skipZero, Currency credit, Currency debit) {
  if (skipZero && credit.IsZero() && debit.IsZero()) return;
  STPIVA.Append();
  SetLineText(STPIVA, text);
  // A separator or empty line shows no amounts: its columns stay blank.
  const bool bare = (text == QLatin1String("-") || text.isEmpty()) && credit.IsZero() && debit.IsZero();
  if (!bare) {
    STPIVA.FieldByName(QStringLiteral("DEBITI"))->SetAsCurrency(debit);
    STPIVA.FieldByName(QStringLiteral("CREDITI"))->SetAsCurrency(credit);
  }
  STPIVA.Post();
}

// Keeps one line per letter and adds up the activities: 100.00 and then 50.00 of debit under A
// leave a single line of 150.00. The parameters take credit before debit, as in AddReportLine.
void SettlementReport::AddSummaryLine(const QString& letter, const QString& text, bool skipZero, Currency credit,
                                      Currency debit) {
  // The test looks at the amounts of this call and not at the sum, so a zero from one activity
  // leaves an existing line as it is.
  if (skipZero && credit.IsZero() && debit.IsZero()) return;
  if (STPIVA_RIEP.Locate(QStringLiteral("COD"), letter)) {
    STPIVA_RIEP.Edit();
    TField* d = STPIVA_RIEP.FieldByName(QStringLiteral("DEBITI"));
    TField* c = STPIVA_RIEP.FieldByName(QStringLiteral("CREDITI"));
    d->SetAsCurrency(d->AsCurrency() + debit);
    c->SetAsCurrency(c->AsCurrency() + credit);
  } else {
    STPIVA_RIEP.Append();
    STPIVA_RIEP.FieldByName(QStringLiteral("COD"))->SetAsString(letter);
    STPIVA_RIEP.FieldByName(QStringLiteral("DEBITI"))->SetAsCurrency(debit);
    STPIVA_RIEP.FieldByName(QStringLiteral("CREDITI"))->SetAsCurrency(credit);
  }
  // Done for new and existing lines, so the text of the last call stays. Calls with the same
  // letter should pass the same text.
  SetLineText(STPIVA_RIEP, text);
  STPIVA_RIEP.Post();
}

// Adds one activity to the summary: first the debit letters, then the deduction letters of its
// regime. Activities with different regimes fill different letters, so their deductions stay apart
// in the company report.
void SettlementReport::AddActivitySummaryLines(const PeriodTotalsSheet& sheet) {
  auto v = [&sheet](const char* name) { return sheet.Value(QString::fromLatin1(name)); };
  auto credit = [this](const char* letter, const char* text, Currency amount) {
    AddSummaryLine(QString::fromLatin1(letter), QString::fromUtf8(text), false, amount, Currency());
  };
  // A minimum taxpayer owes a flat VAT on its sales and nothing else.
  if (sheet.Regime == 8) {
    AddSummaryLine(QStringLiteral("Q"), QStringLiteral("-  CONTRIBUENTI MINIMI - Iva a debito"), false, Currency(),
                   v("P3_F"));
    return;
  }
  for (const LetterLine& l : kDebitLetters)
    AddSummaryLine(QString::fromLatin1(l.letter), QString::fromUtf8(l.text), l.skipZero, Currency(), v(l.amount));
  // The regime picks the letter and text of the deduction. Most show L4 as it is, and a regime not
  // listed falls to the ordinary letter R.
  switch (sheet.Regime) {
    case 3: credit("H", "-  OPERAZIONI ESENTI - Iva ammessa in detrazione", v("L4")); break;
    case 4: credit("I", "-  AGRITURISMO - Iva detraibile", v("L4")); break;
    case 5: credit("L", "-  ASS. MINORI AGRICOLTURA - Iva detraibile ( 1/3 )", v("L4")); break;
    case 6: credit("M", "-  CONTRIBUENTI MINORI - Iva detraibile ( 1/2 )", v("L4")); break;
    case 7:
      // P3_A includes P3_7 and P3_8, so they are taken off here and shown on their own lines. With
      // 130.00, 20.00 and 10.00 the lines are 100.00, 20.00 and 10.00, which add up to P3_A again.
      credit("N", "-  AGRICOLTURA - Iva detraibile prodotti Tab A/1", v("P3_A") - v("P3_7") - v("P3_8"));
      credit("O", "-  ........... - Iva detr. conf. soci non agevolati", v("P3_7"));
      credit("P", "-  ........... - Ulteriore iva detraibile su acquisti", v("P3_8"));
      break;
    case 9: credit("S", "-  Agricoltura 34/bis - Iva detraibile", v("L4")); break;
    default: credit("R", "-  Iva acquisti ammessa in detrazione", v("L4")); break;
  }
}

// The callback keeps this report and the run by reference, so both must still exist whenever the
// run calls it. It replaces any callback set before.
void SettlementReport::Attach(SettlementRun& run) {
  run.AfterActivity = [this, &run](const QString& activity) {
    // Emptying at the first activity keeps a second run from adding to the amounts of the one
    // before. This relies on the run handling the first activity of its list before the others.
    if (!run.Activities.isEmpty() && activity == run.Activities.first()) STPIVA_RIEP.EmptyTable();
    // Reads the sheet at the moment of the call, so it must still hold this activity's totals.
    AddActivitySummaryLines(run.Sheet);
  };
}

// Kind 1 is the company settlement and 2 the detail of the activity on the run's sheet. Any other
// kind leaves the report empty.
void SettlementReport::BuildSettlementReport(int kind, const SettlementRun& run) {
  STPIVA.EmptyTable();
  if (kind == 1)
    BuildCompanySettlement(run);
  else if (kind == 2)
    BuildActivityDetail(run.Sheet);
}

// The upper part comes from the letters gathered over the activities, the numbered lines below
// from the run's sheet, which must hold the company's figures by then.
void SettlementReport::BuildCompanySettlement(const SettlementRun& run) {
  const PeriodTotalsSheet& sheet = run.Sheet;
  auto v = [&sheet](const char* name) { return sheet.Value(QString::fromLatin1(name)); };

  // The letters in alphabetical order, whatever order they were added in.
  std::map<QString, std::pair<QString, std::pair<Currency, Currency>>> letters;
  for (STPIVA_RIEP.First(); !STPIVA_RIEP.Eof(); STPIVA_RIEP.Next()) {
    // A separator is turned back into "-", because AddReportLine knows it by that text and not by
    // the dashes stored in DES.
    const QString text = STPIVA_RIEP.FieldByName(QStringLiteral("TIPORIGA"))->AsString() == kReportLineSeparator
                             ? QStringLiteral("-")
                             : STPIVA_RIEP.FieldByName(QStringLiteral("DES"))->AsString();
    letters[STPIVA_RIEP.FieldByName(QStringLiteral("COD"))->AsString()] = {
        text,
        {STPIVA_RIEP.FieldByName(QStringLiteral("CREDITI"))->AsCurrency(),
         STPIVA_RIEP.FieldByName(QStringLiteral("DEBITI"))->AsCurrency()}};
  }
  // Totals are added up from the letter lines themselves, so they agree with what is printed above
  // them.
  Currency credits, debits;
  for (const auto& [letter, line] : letters) {
    AddReportLine(line.first, false, line.second.first, line.second.second);
    credits += line.second.first;
    debits += line.second.second;
  }
  AddReportLine(QStringLiteral("-"), false, Currency(), Currency());
  AddReportLine(QStringLiteral("Totali"), false, credits, debits);
  // Only one of the two lines is printed, with the difference as a positive amount: credits of
  // 300.00 and debits of 500.00 give a debit of 200.00. Equal totals go to the debit line with
  // zero.
  if (credits > debits)
    AddReportLine(QStringLiteral("IVA A CREDITO"), false, credits - debits, Currency());
  else
    AddReportLine(QStringLiteral("IVA A DEBITO"), false, Currency(), debits - credits);
  AddReportLine(QStringLiteral("-"), false, Currency(), Currency());
  AddReportLine(QString(), false, Currency(), Currency());

  const bool advancePaid =
      (run.CurrentPeriodCode == 12 || run.CurrentPeriodCode == 24) && !run.DecemberAdvanceRun;
  const QString line11 = advancePaid ? QStringLiteral("11 Acconto iva versato")
                                     : QStringLiteral("11 Vers. period. / ravv / rego  + inter. + ACC.TO ");
  const NamedLine xLines[] = {
      {"01 Totale rimborsi infrannuali richiesti Art. 38Bis/2", "ANN_CRERIMB", true},
      {"02 Credito iva anno precedente utilizzato in compens.", "LIQ_COMPF24", true},
      {"03 Credito iva trimestrale utilizzato in compensazione F24", "LIQ_COMPTRIMF24", true},
      {"04 Debito periodo precedente inferiore al versamento minimo", "LIQ_DEBPREC", true},
      {"05 Totale interessi dovuti liquid. trim. / ravv. / regol. ", "ANN_INTTRIM", true},
      {"06 Iva a debito del periodo", "LIQ_TOTDEB", true},
      {"07 TOTALE IVA a debito ( X1 + .. + X6 )", "LIQ_TPDEB", true},
      {"08 Tot. cred imposta spec.  utilizz.  in liq. periodiche", "ANN_CREDIMP", false},
      {"09 Credito periodo precedente", "LIQ_CREPREC", false},
      {"10 Credito risultante dalla revoca di richiesta rimborso", "LIQ_REVRIMB", false},
      {nullptr, "ANN_TOTVERS", false},
      {"12 Iva a credito del periodo", "LIQ_TOTCRE", false},
      {"13 TOTALE IVA a credito ( X8 + .. + X12 )", "LIQ_TPCRE", false},
      {"-", nullptr, false},
      {"14 Imposta a credito", "LIQ_CREDITO", false},
      {"15 di cui chiesto a rimborso", "LIQ_CRERIMB", true},
      {"-> Imposta a a credito da riportare al periodo successivo", "LIQ_CRESUCC", false},
      {"-", nullptr, false},
      {"16 Imposta a debito", "LIQ_DEBITO", true},
      {"17 Crediti di imposta speciali utilizzati", "LIQ_CREDIMP", false},
      {"18 Credito iva anno prec. utilizzato in comp. iva su iva", "LIQ_UTICRED", false},
      {"19 Imposta a debito inf. vers. minimo da rip. a per. succ.", "LIQ_DEBSUCC", true},
      {"20 Risultato della liquidazione a debito del periodo", "LIQ_DEBPER", true},
      {"21 Interessi dovuti liquidazioni trimestrali", "LIQ_INTTRIM", true},
      {"-", nullptr, false},
      {"-> Imposta a debito da versare", "LIQ_DAVERS", true},
      {"-> Credito anno prec.te utilizzato in F24 per comp. altre imp.", "LIQ_UTIF24", true},
  };
  for (const NamedLine& l : xLines) {
    const QString text = l.text ? QString::fromUtf8(l.text) : line11;
    const Currency amount = l.amount ? v(l.amount) : Currency();
    // The flag puts the amount in one column and zero in the other. Separators pass zero in both,
    // so their columns stay blank.
    AddReportLine(text, false, l.debit ? Currency() : amount, l.debit ? amount : Currency());
  }
}

// Shows one activity from its sheet alone. The debits are the same for every regime, while the
// lines that explain the deduction depend on it.
void SettlementReport::BuildActivityDetail(const PeriodTotalsSheet& sheet) {
  auto v = [&sheet](const char* name) { return sheet.Value(QString::fromLatin1(name)); };
  // The captions contain accented letters, so they are read as UTF-8; reading them as Latin-1
  // would garble them.
  auto debit = [this](const char* text, Currency amount, bool skipZero = false) {
    AddReportLine(QString::fromUtf8(text), skipZero, Currency(), amount);
  };
  auto credit = [this](const char* text, Currency amount, bool skipZero = false) {
    AddReportLine(QString::fromUtf8(text), skipZero, amount, Currency());
  };
  debit("Iva fatture emesse", v("IVAFATVEN"));
  // The DL.185 part is taken off here and shown on the next line, so the two add up to IVAINCSOSP:
  // 100.00 with a part of 30.00 prints as 70.00 and 30.00.
  debit("Iva incasso fatture in sospensione di imposta", v("IVAINCSOSP") - v("IVAINCSOSP_DL185"), true);
  debit("Iva incasso fatture con iva a esigibilità diff. DL.185/2008", v("IVAINCSOSP_DL185"), true);
  debit("Iva corrispettivi scorporabili", v("IVACOR"));
  debit("Iva ventilazione corrispettivi", v("IVACORVENT"));
  debit("Iva agenzie di viaggio e turismo", v("IVAAGE"), true);
  debit("Iva beni usati", v("IVABENI"), true);
  debit("Iva su particolari tipologie di operazioni ( autofatture )", v("P4_IVA"), true);

  switch (sheet.Regime) {
    case 3:
      credit("OPERAZIONI ESENTI - Totale iva su acquisti", v("P3_B2"));
      // A percentage printed in the credit column. It and the purchase total above it only explain
      // the deduction and do not disturb the totals, which are taken from the sheet.
      credit("................. - % di detraibilità", v("P3_B1"));
      credit("................. - Iva ammessa in detrazione", v("L4"));
      break;
    case 4:
      credit("AGRITURISMO - Totale vendite", v("P3_C1"));
      credit("........... - Iva detraibile ( 1/2 )", v("L4"));
      break;
    case 5:
      credit("ASS. MINORI AGRICOLTURA - Totale vendite", v("P3_D1"));
      credit("....................... - Iva detraibile ( 1/3 )", v("L4"));
      break;
    case 6:
      credit("CONTRIBUENTI MINORI - Totale vendite", v("P3_E1"));
      credit("................... - Iva detraibile ( 1/2 )", v("L4"));
      break;
    case 7:
      credit("AGRICOLTURA - Iva detraibile prodotti Tab A/1", v("P3_A") - v("P3_7") - v("P3_8"));
      credit("........... - Iva detr. conf. soci non agevolati", v("P3_7"));
      credit("........... - Ulteriore iva detraibile su acquisti", v("P3_8"));
      break;
    case 8:
      credit("CONTRIBUENTI MINIMI - Totale vendite", v("P3_F1"));
      credit("................... - % forfettizzazione iva", v("P3_F2"));
      // The one regime of this switch with a debit line: it shows the flat VAT on sales, with
      // total and percentage above it for information.
      debit("................... - Iva a debito", v("P3_F"));
      break;
    case 9:
      credit("Agricoltura 34/bis - Totale vendite", v("P3_C1"));
      credit("........... - Iva detraibile ( 1/2 )", v("L4"));
      break;
    default:
      // The three lines split L4 without overlap. With L4 500.00, ACQ_IVAINCSOSP 120.00 and its
      // DL185 part 20.00 they show 380.00, 100.00 and 20.00. The last two are left out when zero.
      credit("Iva acquisti ammessa in detrazione", v("L4") - v("ACQ_IVAINCSOSP"));
      credit("Iva pag.to fatture in sospensione di imposta", v("ACQ_IVAINCSOSP") - v("ACQ_IVAINCSOSP_DL185"), true);
      credit("Iva pag.to fatture con iva a esigibilità diff. DL.185/2008", v("ACQ_IVAINCSOSP_DL185"), true);
      break;
  }
  AddReportLine(QStringLiteral("-"), false, Currency(), Currency());
  // Read from L4 and L3 and not summed from the lines above, some of which are sales totals or
  // percentages.
  AddReportLine(QStringLiteral("Totali"), false, v("L4"), v("L3"));
  AddReportLine(QStringLiteral("-"), false, Currency(), Currency());
  // Zero amounts are skipped, so a sheet with only one of L5D and L5C filled prints only that
  // line, and a balance of zero prints neither.
  debit("Iva a D E B I T O", v("L5D"), true);
  credit("Iva a C R E D I T O", v("L5C"), true);
}

// Empties and refills the same grid as BuildSettlementReport, so only the report built last is
// available. Here the last line is always printed, with L5C and L5D side by side even when both
// are zero.
void SettlementReport::BuildTaxReport(const PeriodTotalsSheet& sheet) {
  auto v = [&sheet](const char* name) { return sheet.Value(QString::fromLatin1(name)); };
  STPIVA.EmptyTable();
  AddReportLine(QStringLiteral("1 Iva su operazioni imponibili"), false, Currency(), v("L1"));
  AddReportLine(QStringLiteral("2 Iva da operazioni particolari"), false, Currency(), v("L2"));
  AddReportLine(QStringLiteral("3 Iva a debito L1 + L2"), false, Currency(), v("L3"));
  AddReportLine(QStringLiteral("4 Iva a credito ( G iva detraibile )"), false, v("L4"), Currency());
  AddReportLine(QStringLiteral("-"), false, Currency(), Currency());
  AddReportLine(QStringLiteral("5  Imposta a debito o a credito"), false, v("L5C"), v("L5D"));
}

}  // namespace crv
