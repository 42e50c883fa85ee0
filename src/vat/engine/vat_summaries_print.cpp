/*
 * Turns the figures of a settlement run into the fixed-width text lines of the VAT summaries.
 * Build chooses the sections: the activity asked for, or each activity of the run when a
 * per-activity summary is ticked, and after them the company's own sections. Compute has to fill
 * the run before a section is added, because the sections walk grids that belong to the run or to
 * the settlement report and hold one computation at a time. Page commands such as @NEWPAGE and
 * @SUBTITLE2= travel in the same list as the text. ReadPeriodDocuments stands apart: it flattens
 * the stored rows of a period into bytes that two reads can compare.
 */
#include "vat/engine/vat_summaries_print.h"

#include <vector>

#include "books/company_context.h"
#include "common/template_line.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "vat/engine/period_totals.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/settlement_report.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

// A rule and its mask share the same column widths, here 10 and five times 15 with single spaces,
// 90 characters in all. Change one and the other, with the heading above them, must follow.
const QString kAmountsDashes =
    QStringLiteral("---------- --------------- --------------- --------------- --------------- ---------------");
const QString kAmountsTemplate =
    QStringLiteral("@_________ #______________ #______________ #______________ #______________ #______________");
const QString kSettlementDashes =
    QStringLiteral("------------------------------------------------------------ -------------- --------------");
const QString kSettlementTemplate =
    QStringLiteral("@___________________________________________________________ #_____________ #_____________");
// The first 25 characters are blank: the 24 of the operation column and its space. The rule
// therefore starts under the second column of the details grid.
const QString kInfoTotalsDashes =
    QStringLiteral("                         ---------- ------------- ------------- ------------- -------------");

// One per-activity summary of a grid of the period totals.
struct GridSummary {
  // Pointers to members let one constant table describe the grids of whichever sheet the run holds
  // when the lines are built.
  bool PeriodTotalsSheet::*hasRows;
  TMemDataSet PeriodTotalsSheet::*grid;
  const char* title;
  const char* heading;
  QString dashes;
  QString mask;
  // One field for each placeholder of the mask, in the same order from left to right.
  std::vector<const char*> fields;
};

// The order of the entries is a contract: AddActivitySections pairs them by index with its array
// of ticked choices, so an entry added or moved here needs the same change there.
const std::vector<GridSummary>& GridSummaries() {
  static const std::vector<GridSummary> summaries = {
      {&PeriodTotalsSheet::HasPurchaseRows, &PeriodTotalsSheet::ACQ,
       "P R O S P E T T O   I V A   A C Q U I S T I",
       "Descr. Iva          Totale Imp. detraibile  Iva detraibile    Imp. indetr.     Iva indetr.", kAmountsDashes,
       kAmountsTemplate, {"DESIVA", "TOTALE", "IMPDET", "IVADET", "IMPIND", "IVAIND"}},
      {&PeriodTotalsSheet::HasSalesRows, &PeriodTotalsSheet::VEN,
       "P R O S P E T T O   I V A   F A T T U R E   E M E S S E",
       "Descr. Iva          Totale Imp. fatt. def.  Iva definitiva Imp. fatt. sosp     Iva sospesa", kAmountsDashes,
       kAmountsTemplate, {"DESIVA", "TOTALE", "IMPDET", "IVADET", "IMPSOSP", "IVASOSP"}},
      {&PeriodTotalsSheet::HasTakingsRows, &PeriodTotalsSheet::COR,
       "P R O S P E T T O   I V A   C O R R I S P E T T I V I",
       "Descr. Iva          Totale      Imponibile             Iva",
       QStringLiteral("---------- --------------- --------------- ---------------"),
       QStringLiteral("@_________ #______________ #______________ #______________"),
       {"DESIVA", "TOTALE", "IMPDET", "IVADET"}},
      {&PeriodTotalsSheet::HasVentilationRows, &PeriodTotalsSheet::CORVEN,
       "P R O S P E T T O   V E N T I L A Z I O N E   C O R R I S P E T T I V I",
       "Descr. Iva   Tot. acquisti  %Rip.  Lordo corrisp.      Imponibile  % iva             Iva",
       QStringLiteral("---------- --------------- ------ --------------- --------------- ------ ---------------"),
       QStringLiteral("@_________ #______________ !__,__ #______________ #______________ !__,__ #______________"),
       {"DESIVA", "TOTACQ", "COEFF", "TOTCOR", "IMPCOR", "VENTIVA", "IVACOR"}},
      {&PeriodTotalsSheet::HasDetailRows, &PeriodTotalsSheet::INFO, "P R O S P E T T O   I N F O R M A T I V O",
       "Tipo operazione          Descr. Iva        Totale  Imp.detraib.  Iva detraib.  Imp. indetr.",
       QStringLiteral("------------------------ ---------- ------------- ------------- ------------- -------------"),
       QStringLiteral("@_______________________ @_________ #____________ #____________ #____________ #____________"),
       {"TIPOREG", "DESIVA", "TOTALE", "IMPDET", "IVADET", "IMPIND"}},
  };
  return summaries;
}

// The field found is used without a check, so each name passed must be a column of the grid. The
// values are those of the grid's current row.
QList<TemplateValue> RowValues(TDataSet& grid, const std::vector<const char*>& fields) {
  QList<TemplateValue> values;
  for (const char* f : fields) values << grid.FieldByName(QString::fromLatin1(f))->Value();
  return values;
}

// TIPORIGA tells what a row stands for, so that separators and blank rows are not sent through a
// mask.
bool IsKind(TDataSet& grid, const QString& kind) {
  return grid.FieldByName(QStringLiteral("TIPORIGA"))->AsString() == kind;
}

class SummariesBuilder {
 public:
  SummariesBuilder(CompanyContext& company, SettlementRun& run, SettlementReport& report,
                   const VatSummariesChoice& choice, VatSummariesLines& out)
      : company_(company), run_(run), report_(report), choice_(choice), out_(out) {}

  Outcome Build();

 private:
  Outcome Compute(const QString& activity);
  Outcome AddActivitySections(const QString& activity);
  void AddGridSummary(const GridSummary& s, bool info);
  void AddActivitySettlement();
  void AddCompanySettlement();
  void AddPayments();
  void AddCreditUse();
  QString ActivityDescription(const QString& activity);
  void Add(const QString& line) { out_.lines << line; }

  // The builder keeps references only and owns nothing; it lives for the single call of
  // BuildVatSummaries.
  CompanyContext& company_;
  SettlementRun& run_;
  SettlementReport& report_;
  const VatSummariesChoice& choice_;
  VatSummariesLines& out_;
};

QString SummariesBuilder::ActivityDescription(const QString& activity) {
  const QVariant des = company_.Connection().SelectValue(
      QStringLiteral("SELECT DES FROM CODATT WHERE COD = ?"), {activity});
  return des.toString().trimmed();
}

// Computes (year, activity, period) unless the run holds it already.
Outcome SummariesBuilder::Compute(const QString& activity) {
  // An empty activity asks for the company as a whole and is compared like any other. The last
  // test keeps a run that holds no year from matching a choice whose year is empty too. When the
  // figures are reused, computed and the definitive mark stay as they were in the output.
  if (run_.RunYear == choice_.year && run_.RunActivity == activity && run_.RunPeriod == choice_.periodValue &&
      !run_.RunYear.isEmpty())
    return Outcome::Success();
  if (Outcome loaded = run_.LoadActivities(); !loaded) return loaded;
  Outcome r = run_.RunSettlement(choice_.year, activity, false, choice_.periodValue);
  // Set before the result is tested, so that a failed computation also tells the owner that the
  // run may no longer hold the owner's period.
  out_.computed = true;
  run_.RecomputeAfterPrint = true;
  if (!r) return r;
  QString mark;
  // The mark is looked up by the stored code of the period, which CodeOf derives from the year and
  // the form's value.
  if (Outcome read = run_.ReadDefinitiveMark(choice_.year, activity, run_.CodeOf(choice_.year, choice_.periodValue),
                                             &mark);
      !read)
    return read;
  // Each computation overwrites the mark of the one before. After several activities and a company
  // section that was computed, the mark left is the company's.
  out_.definitive = mark;
  out_.definitiveKnown = true;
  return Outcome::Success();
}

Outcome SummariesBuilder::AddActivitySections(const QString& activity) {
  if (Outcome r = Compute(activity); !r) return r;
  // The first activity is already named in the title, so only the second and later ones write a
  // subtitle. The test must come before the counter is raised.
  if (out_.activitiesPrinted > 0) Add(QStringLiteral("@SUBTITLE2=Attività: ") + ActivityDescription(activity));
  ++out_.activitiesPrinted;
  const PeriodTotalsSheet& sheet = run_.Sheet;
  // Same order as GridSummaries: purchases, issued invoices, takings, ventilation, details.
  const bool checks[] = {choice_.OKACQ, choice_.OKVEN, choice_.OKCOR, choice_.OKCORVEN, choice_.OKINFO};
  for (size_t i = 0; i < GridSummaries().size(); ++i) {
    const GridSummary& s = GridSummaries()[i];
    // With OKAUTO a ticked summary is still left out when its grid has no rows; without it the
    // headings are written even for an empty grid. The activity's settlement below does not depend
    // on OKAUTO.
    if (checks[i] && (!choice_.OKAUTO || sheet.*s.hasRows)) AddGridSummary(s, s.grid == &PeriodTotalsSheet::INFO);
  }
  if (choice_.OKLIQATT) AddActivitySettlement();
  return Outcome::Success();
}

// Writes title, heading and rule, then walks the grid from its first row. The details grid marks
// its separators and totals in its own rows, while the others are taken to end with a total row.
void SummariesBuilder::AddGridSummary(const GridSummary& s, bool info) {
  TMemDataSet& grid = run_.Sheet.*s.grid;
  Add(QString());
  Add(QString::fromUtf8(s.title));
  Add(QString());
  Add(QString::fromUtf8(s.heading));
  Add(s.dashes);
  const int rows = grid.RecordCount();
  int row = 0;
  for (grid.First(); !grid.Eof(); grid.Next(), ++row) {
    if (info) {
      const QString code = grid.FieldByName(QStringLiteral("CODIVA"))->AsString();
      // Only what follows the first colon counts: "5:22" is compared as "22", and a code without a
      // colon is compared whole.
      const QString afterColon = code.contains(QLatin1Char(':')) ? code.mid(code.indexOf(QLatin1Char(':')) + 1) : code;
      // The short rule goes above the totals row, which is then formatted like the rest.
      if (afterColon.trimmed() == kTotalsCode) Add(kInfoTotalsDashes);
      if (IsKind(grid, kReportLineSeparator)) {
        // A separator becomes a blank line and skips the mask; the loop still moves on to the next
        // row.
        Add(QString());
        continue;
      }
    } else if (row == rows - 1) {
      // The last row is set off by a rule. With 4 rows the rule comes before the one at index 3.
      Add(s.dashes);
    }
    Add(FormatTemplate(s.mask, RowValues(grid, s.fields)));
  }
}

void SummariesBuilder::AddActivitySettlement() {
  Add(QString());
  Add(QStringLiteral("*   P R O S P E T T O   L I Q U I D A Z I O N E   *"));
  Add(QStringLiteral("                                                                     Debiti        Crediti"));
  Add(kSettlementDashes);
  // Both settlement sections read report_.STPIVA, so each has the report built just before walking
  // it. The first argument tells them apart: 2 for an activity, 1 for the company.
  report_.BuildSettlementReport(2, run_);
  TMemDataSet& lines = report_.STPIVA;
  for (lines.First(); !lines.Eof(); lines.Next())
    Add(IsKind(lines, kReportLineSeparator) ? kSettlementDashes
                                            : FormatTemplate(kSettlementTemplate, RowValues(lines, {"DES", "DEBITI",
                                                                                                    "CREDITI"})));
}

// Unlike the activity's settlement, this one also turns rows of the empty kind into blank lines
// instead of passing them through the mask.
void SummariesBuilder::AddCompanySettlement() {
  Add(QString());
  Add(QStringLiteral("C A L C O L O   I V A   D A   V E R S A R E                          Debiti        Crediti"));
  Add(kSettlementDashes);
  report_.BuildSettlementReport(1, run_);
  TMemDataSet& lines = report_.STPIVA;
  for (lines.First(); !lines.Eof(); lines.Next()) {
    if (IsKind(lines, kReportLineSeparator))
      Add(kSettlementDashes);
    else if (IsKind(lines, kReportLineEmpty))
      Add(QString());
    else
      Add(FormatTemplate(kSettlementTemplate, RowValues(lines, {"DES", "DEBITI", "CREDITI"})));
  }
}

// Reads TABLIQ as the run holds it, so the company computation in Build must come first.
void SummariesBuilder::AddPayments() {
  const QString dashes =
      QStringLiteral("----------- - ------------- ------------- -------- -------------  ---------- -------------");
  const QString mask =
      QStringLiteral("@__________ @ #____________ #____________ #_______ #____________  &_________ #____________");
  // The page break is needed only when the company settlement was written just above; otherwise
  // the payments start where the lines stand.
  if (choice_.OKLIQ) Add(QStringLiteral("@NEWPAGE"));
  Add(QStringLiteral("P R O S P E T T O   V E R S A M E N T I"));
  Add(QString());
  Add(QStringLiteral("Periodo     x       Credito        Debito Int.Trim    da versare  Data vers. importo vers."));
  Add(dashes);
  TMemDataSet& rows = run_.TABLIQ;
  // The eight fields follow the eight placeholders of the mask, and separator rows repeat the rule
  // of the heading.
  for (rows.First(); !rows.Eof(); rows.Next())
    Add(IsKind(rows, kReportLineSeparator)
            ? dashes
            : FormatTemplate(mask, RowValues(rows, {"PERIODO", "OKDEF", "CREDITO", "DEBITO", "INTTRIM", "DAVERS",
                                                    "DATVERS", "TOTVERS"})));
  Add(dashes);
}

// Same layout as the payments, but from TESTCOMP, which is also read as the company computation
// left it.
void SummariesBuilder::AddCreditUse() {
  const QString dashes =
      QStringLiteral("-- ---------------------- ------------ ------------ ------------ ------------ ------------");
  const QString mask =
      QStringLiteral("%_ @_____________________ #___________ #___________ #___________ #___________ #___________");
  Add(QString());
  Add(QStringLiteral("P R O S P E T T O   U T I L I Z Z O   I N   C O M P E N S A Z I O N E"));
  Add(QString());
  Add(QStringLiteral("Nr  Periodo               utiliz.inIva utiliz.inF24 ripresa Cred      Residuo     Prog.uti"));
  Add(dashes);
  TMemDataSet& rows = run_.TESTCOMP;
  for (rows.First(); !rows.Eof(); rows.Next())
    Add(IsKind(rows, kReportLineSeparator)
            ? dashes
            : FormatTemplate(mask,
                             RowValues(rows, {"RIGA", "DES", "UTICRED", "UTIF24", "COMPF24", "RESIDUO", "TOTUTI"})));
  Add(dashes);
}

// Three cases: a chosen activity is computed and added whatever is ticked; with none chosen, the
// ticked per-activity summaries run over all activities; with neither, only the title of the recap
// is set. The company sections follow in each case when asked for.
Outcome SummariesBuilder::Build() {
  const bool anySummary = choice_.AnyActivitySummary();
  if (!choice_.activity.isEmpty()) {
    out_.activityTitle = QStringLiteral("Attività: ") + choice_.activityDescription;
    if (Outcome r = AddActivitySections(choice_.activity); !r) return r;
    out_.any = true;
  } else if (anySummary) {
    // Set before the loop starts, since going through the activities replaces what the run held,
    // and an early failure must leave the same notice.
    run_.RecomputeAfterPrint = true;
    out_.computed = true;
    if (Outcome loaded = run_.LoadActivities(); !loaded) return loaded;
    // The loop walks a copy because Compute calls LoadActivities again and may refill the run's
    // own list during the walk.
    const QStringList activities = run_.Activities;
    if (!activities.isEmpty()) out_.activityTitle = QStringLiteral("Attività: ") + ActivityDescription(activities.first());
    for (const QString& a : activities)
      if (Outcome r = AddActivitySections(a); !r) return r;
    // With no activities there is nothing to print from this branch; the company sections can
    // still set it to true.
    out_.any = !activities.isEmpty();
  } else {
    out_.activityTitle = QStringLiteral("R I E P I L O G O");
  }

  if (choice_.OKLIQ || choice_.OKVERS || choice_.OKUTICRE) {
    // Changes the subtitle from the last activity's to the recap's, so it is needed only after
    // per-activity sections.
    if (anySummary) Add(QStringLiteral("@SUBTITLE2=R I E P I L O G O"));
    // The company is computed last because the run holds one computation: done earlier, the
    // activities would have replaced it. The three sections below share this result.
    if (Outcome r = Compute(QString()); !r) return r;
    if (choice_.OKLIQ) AddCompanySettlement();
    if (choice_.OKVERS) AddPayments();
    if (choice_.OKUTICRE) AddCreditUse();
    out_.any = true;
  }
  return Outcome::Success();
}

}  // namespace

Outcome BuildVatSummaries(CompanyContext& company, SettlementRun& run, SettlementReport& report,
                          const VatSummariesChoice& choice, VatSummariesLines* out) {
  *out = VatSummariesLines();
  // The output was emptied first and is filled as the work goes on, so after a failure it holds
  // the lines gathered until then. Test the outcome before using them.
  SummariesBuilder builder(company, run, report, choice, *out);
  return builder.Build();
}

Outcome ReadPeriodDocuments(CompanyContext& company, const QString& year, int storedCode, QByteArray* read) {
  read->clear();
  // The December advance reads all of December: any change there is one.
  const int code = storedCode == 14 ? 12 : storedCode == 26 ? 24 : storedCode;
  PeriodMonths months;
  if (!MonthsOfPeriod(code, &months)) return Outcome::Failure(QStringLiteral("Periodo errato"));
  // The fixed order by document and row makes two reads of unchanged data give the same bytes. All
  // columns of both tables are taken, so a change in any of them shows.
  Prepared rows(company.Connection(),
                QStringLiteral("SELECT R.*, M.* FROM RIGIVA R JOIN MOVIVA M ON R.IDDOC = M.IDDOC "
                               "WHERE R.ANNO = ? AND R.MESE >= ? AND R.MESE <= ? ORDER BY R.IDDOC, R.IDRIG"));
  if (!rows.Query({year.trimmed(), months.from, months.to})) return Outcome::Failure(rows.Error());
  // A period without rows leaves the bytes empty and is a success.
  while (rows.Row()) {
    // A null is written as 0x1E and each column ends with 0x1F, so null differs from empty text
    // and values cannot run together. The row A, null, empty gives A 1F 1E 1F 1F and a newline.
    for (int c = 0; c < rows.ColumnCount(); ++c) {
      *read += rows.IsNull(c) ? QByteArray("\x1e") : QByteArray(rows.Utf8(c).data(), qsizetype(rows.Utf8(c).size()));
      *read += '\x1f';
    }
    *read += '\n';
    // Next returns false both at the end and on an error, and only the error text tells them
    // apart. Without this test an interrupted read would pass for a shorter period.
    if (!rows.Next()) {
      if (!rows.Error().isEmpty()) return Outcome::Failure(rows.Error());
      break;
    }
  }
  return Outcome::Success();
}

QString VatSummariesTitle(const QString& periodText, const QString& year, const QString& activityTitle) {
  // The carriage returns split the text into the three title lines.
  return QStringLiteral("P R O S P E T T I   I V A\rPeriodo: ") + periodText + QLatin1Char('/') + year +
         QLatin1Char('\r') + activityTitle;
}

}  // namespace crv
