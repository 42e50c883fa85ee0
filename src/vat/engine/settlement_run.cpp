/*
 * Walks the periods of a year in ascending order and, in each, collects, computes and stores one
 * activity after another on the shared Sheet, then makes the company row unless a single activity
 * was asked. RunSettlement sets the range, the code each period is stored under and the flags the
 * private steps read. LoadActivities must come before a run of all activities, which loops over
 * its list; ComputeHeadless makes both calls. The two Recompute methods collect nothing and work
 * on the values already on Sheet.
 */
#include "vat/engine/settlement_run.h"

#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/tax_payments.h"
#include "vat/engine/period_totals.h"
#include "vat/engine/settlement_sections.h"
#include "vat/engine/settlement_store.h"
#include "vat/engine/settlement_totals.h"
#include "vat/engine/sheet_grid.h"

namespace crv {
namespace {

const QString kReadError = QStringLiteral("Errore nella lettura delle liquidazioni IVA");

bool IsYear(const QString& year) {
  if (year.size() != 4) return false;
  for (QChar c : year)
    if (!c.isDigit()) return false;
  return true;
}

// Definitive wins over reopen; with neither, the row keeps the mark it has, so a plain
// recomputation does not undo a definitive period.
DefinitiveMark MarkOf(bool definitive, bool reopen) {
  return definitive ? DefinitiveMark::Set : reopen ? DefinitiveMark::Clear : DefinitiveMark::Keep;
}

}  // namespace

// Only a reference to the company is kept, so the company must outlive the run.
SettlementRun::SettlementRun(CompanyContext& company) : company_(company) {
  DefineSheetGrid(TABLIQ, {{"DICHIVA", ftString, 4, "Iva.H"},
                      {"PERIODO", ftString, 11, "Periodo"},
                      {"OKDEF", ftString, 1, "Def"},
                      {"CREDITO", ftCurrency, 0, "Credito"},
                      {"DEBITO", ftCurrency, 0, "Debito"},
                      {"OKRAVV", ftString, 1, "okRav"},
                      {"INTTRIM", ftCurrency, 0, "intTrim"},
                      {"DAVERS", ftCurrency, 0, "Da versare"},
                      {"DATVERS", ftDate, 0, "Data vers."},
                      {"TOTVERS", ftCurrency, 0, "Tot. versato"},
                      {"CODF24", ftString, 12, "Cod. F24"},
                      {"TIPORIGA", ftString, 1, nullptr}});
  DefineSheetGrid(VERS, {{"PERIODO", ftString, 20, "Periodo"},
                    {"TIPOVERS", ftString, 20, "Tipo versamento"},
                    {"DAVERS", ftCurrency, 0, "Totale da vers."},
                    {"INTTRIM", ftCurrency, 0, "intTrim"},
                    {"INTRAVV", ftCurrency, 0, "intRavv"},
                    {"INTREGO", ftCurrency, 0, "intRego"},
                    {"TOTVERS", ftCurrency, 0, "Versato"},
                    {"DATVERS", ftDate, 0, "Data vers."},
                    {"CODF24", ftString, 12, "Codice F24"},
                    {"TIPORIGA", ftString, 1, nullptr}});
  DefineSheetGrid(TESTCOMP, {{"RIGA", ftInteger, 0, "Nr"},
                        {"DES", ftString, 30, "Periodo"},
                        {"UTICRED", ftCurrency, 0, "utilizzo in Iva"},
                        {"UTIF24", ftCurrency, 0, "utilizzo in F24"},
                        {"COMPF24", ftCurrency, 0, "Ripresa credito"},
                        {"RESIDUO", ftCurrency, 0, "Residuo"},
                        {"TOTUTI", ftCurrency, 0, "Prog.Utilizzo"},
                        {"TIPORIGA", ftString, 1, nullptr}});
}

Outcome SettlementRun::LoadActivities() {
  QList<QVariantList> rows;
  TMAdoConnection& db = company_.Connection();
  // The list is replaced only after a successful read; a failure leaves the former activities and
  // their count in place.
  if (!db.Select(QStringLiteral("SELECT COD FROM CODATT ORDER BY COD LIMIT ?"), {kMaxSettlementActivities}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  Activities.clear();
  for (const QVariantList& row : rows) Activities << row.value(0).toString();
  ActivityCount = int(Activities.size());
  return Outcome::Success();
}

bool SettlementRun::IsQuarterly(const QString& year) const { return IsQuarterlyVatYear(company_, year); }

bool SettlementRun::HasFourthQuarterSettlement(const QString& year) const {
  return IsSpecialQuarterlyVatYear(company_, year);
}

// Quarterly codes start after 20, so they cannot meet the monthly ones: value 1 gives 21, the
// annual 5 gives 25 and the advance 6 gives 26, while a monthly 13 stays 13.
int SettlementRun::CodeOf(const QString& year, int periodValue) const {
  return IsQuarterly(year) ? periodValue + 20 : periodValue;
}

int SettlementRun::InterestRate(const QString& year, int code) const {
  return CompanyInterestRate(company_, year, code, DecemberAdvanceRun);
}

void SettlementRun::ComputeSettlementTotals(const QString& year, int code) {
  // The crv:: is needed: the member of the same name hides the free function inside the class.
  crv::ComputeSettlementTotals(Sheet, InterestRate(year, code));
}

// Searches backwards from the period before the last and stops at the first one flagged -1. That
// period itself becomes the start, not the one after it: with lastValue 6 in a monthly year and
// DEF03 set, periods 3 to 6 are computed. With no row or no flag the run starts at 1.
Outcome SettlementRun::FirstValue(const QString& year, int lastValue, int* first) {
  *first = 1;
  if (BookletRun) {
    *first = lastValue;
    return Outcome::Success();
  }
  if (lastValue < 2) return Outcome::Success();
  QList<QVariantList> rows;
  TMAdoConnection& db = company_.Connection();
  if (!db.Select(QStringLiteral("SELECT DEF01, DEF02, DEF03, DEF04, DEF05, DEF06, DEF07, DEF08, DEF09, DEF10, "
                                "DEF11, DEF12 FROM IVA_CONSOLIDATA WHERE ANNO=?"),
                 {year}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  if (rows.isEmpty()) return Outcome::Success();
  const QVariantList& flags = rows.first();
  for (int i = lastValue - 1; i >= 1; --i) {
    // A quarter is looked up by its closing month: quarter 2 reads DEF06, which is element 5 of
    // the row.
    const int month = QuarterlyYear ? 3 * i : i;
    if (month <= 12 && flags.value(month - 1).toInt() == -1) {
      *first = i;
      break;
    }
  }
  return Outcome::Success();
}

Outcome SettlementRun::ComputeActivity(const QString& year, const QString& activity, int code, int storedCode,
                                       bool definitive) {
  // The two codes differ only in the last period of an advance run, so the earlier periods of the
  // same run are computed as ordinary ones.
  Sheet.DecemberAdvanceRun = DecemberAdvanceRun && code != storedCode;
  Outcome r = CollectPeriodTotals(company_, Sheet, year, activity, code);
  if (r) r = ComputeSettlementSections(company_, Sheet, year, activity);
  if (r) r = StoreSettlementRow(company_, Sheet, year, activity, storedCode, MarkOf(definitive, Reopening(storedCode)));
  return r;
}

// Runs once per period, after every activity has been computed and stored, and takes over the same
// Sheet. The flags it sets for the window are overwritten at each period, so those of the last one
// remain.
Outcome SettlementRun::CompanyStep(const QString& year, int code, int storedCode, bool definitive) {
  CompanySettlementPeriod p;
  p.year = year;
  p.computedCode = code;
  p.storedCode = storedCode;
  p.decemberAdvanceRun = DecemberAdvanceRun && code != storedCode;
  p.definitive = definitive;
  p.reopen = Reopening(storedCode);
  p.f24Credit = F24Credit;
  CompanyF24Line f24;
  // 13 is the annual settlement of a monthly year, 25 that of a quarterly one (value 5 plus 20).
  AnnualPeriodShown = code == 13 || code == 25;
  SaveAnnualEnabled = AnnualPeriodShown && year == TaxFormsYear;
  Outcome r = ComputeCompanySettlement(company_, Sheet, p, &f24);
  if (!r) return r;
  // This flag is only ever raised, so one failed archive lasts for the life of the run object,
  // while ModUtiF24HiddenNow is worked out again for each period.
  if (f24.archiveUnavailable) ModUtiF24Hidden = true;
  ModUtiF24HiddenNow = f24.noInterval || f24.archiveUnavailable;
  Progress.Step();
  r = BuildCreditUseTest(year, code);
  CreditUseEditable = Sheet.IsEditable(QStringLiteral("LIQ_UTICRED"));
  return r;
}

// The definitive argument reaches every period from the first to the last, whereas reopening
// touches only the row whose code equals lastStoredCode_.
Outcome SettlementRun::RunSettlement(const QString& year, const QString& activity, bool definitive, int periodValue) {
  if (!IsYear(year)) return Outcome::Failure(FailureKind::Refused, kSettlementYearMissing);
  RunYear = year;
  RunActivity = activity.trimmed();
  RunPeriod = periodValue;
  AllActivities = RunActivity.isEmpty();
  // Must be set before FirstValue, which reads it to turn periods into months.
  QuarterlyYear = IsQuarterly(year);
  AnnualPeriodShown = false;
  DecemberAdvanceRun = false;
  CreditUseWarning.clear();

  int lastValue = periodValue;
  // The advance is no period of its own: it computes the last ordinary period and stores it under
  // another code. Value 14 computes code 12 and stores it as 14; quarterly value 6 computes code
  // 24 and stores it as 26.
  if ((QuarterlyYear && periodValue == 6) || (!QuarterlyYear && periodValue == 14)) {
    DecemberAdvanceRun = true;
    lastValue = QuarterlyYear ? 4 : 12;
  }
  const int offset = QuarterlyYear ? 20 : 0;
  const int advanceCode = QuarterlyYear ? 26 : 14;
  lastStoredCode_ = DecemberAdvanceRun ? advanceCode : lastValue + offset;
  int firstValue = 1;
  Outcome r = FirstValue(year, lastValue, &firstValue);
  if (!r) return r;

  const int steps = lastValue - firstValue + 1;
  // The extra step per period is the company's: three activities over periods 3 to 6 make 4 * (3 +
  // 1) = 16 steps.
  const int total = AllActivities ? steps * (ActivityCount + 1) : steps;
  Progress.Phase(AllActivities ? QStringLiteral("Calcola liquidazione ") : QStringLiteral("Calcola attività"), total);

  // The test of r stops the loop after a failed period, since each later one would otherwise be
  // stored on top of an incomplete one.
  for (int i = firstValue; i <= lastValue && r; ++i) {
    const int code = i + offset;
    const int storedCode = DecemberAdvanceRun && i == lastValue ? advanceCode : code;
    CurrentPeriodCode = code;
    if (!AllActivities) {
      r = ComputeActivity(year, RunActivity, code, storedCode, definitive);
      if (r) Progress.Step();
      continue;
    }
    for (const QString& a : Activities) {
      r = ComputeActivity(year, a, code, storedCode, definitive);
      if (!r) break;
      // Called here because Sheet still holds this activity's values; the next activity or the
      // company step reuses it.
      if (AfterActivity) AfterActivity(a);
      Progress.Step();
    }
    // A failure among the activities skips the company row, so no company row is made from an
    // incomplete period.
    if (r) r = CompanyStep(year, code, storedCode, definitive);
  }
  // The lists show what was stored, also after a failed period.
  if (AllActivities) {
    // The annual sums and the advance are not typed.
    const bool typed = !AnnualPeriodShown && !DecemberAdvanceRun;
    for (const char* name : {"LIQ_COMPF24", "LIQ_COMPTRIMF24", "LIQ_REVRIMB"})
      Sheet.SetEditable(QString::fromLatin1(name), typed);
    Outcome lists = FillSettlementLists(year, QuarterlyYear);
    // An earlier failure of the run is kept, and an error of the lists is reported only when the
    // run itself succeeded.
    if (r) r = lists;
    Outcome key =
        FindPaymentKey(year, CurrentPeriodCode == 12 + offset && DecemberAdvanceRun ? advanceCode : CurrentPeriodCode);
    if (r) r = key;
  } else {
    // The key is looked up on the company row alone, so a run of one activity clears what an
    // earlier run left.
    PaymentF24Key.clear();
  }
  return r;
}

// Callers learn only whether it worked: the message of a refusal or a failed read is dropped here.
bool SettlementRun::ComputeHeadless(const QString& year, const QString& activity, bool definitive, int periodValue) {
  if (!LoadActivities()) return false;
  return bool(RunSettlement(year, activity, definitive, periodValue));
}

// The key is cleared first, so a period without a linked payment, or a failed read, leaves it
// empty and not that of the period shown before.
Outcome SettlementRun::FindPaymentKey(const QString& year, int code) {
  PaymentF24Key.clear();
  QList<QVariantList> rows;
  TMAdoConnection& db = company_.Connection();
  if (!db.Select(QStringLiteral("SELECT VERSTRIB.CODF24 FROM IVA_LIQUIDAZIONE INNER JOIN VERSTRIB ON "
                                "VERSTRIB.COD = IVA_LIQUIDAZIONE.CODVERS WHERE IVA_LIQUIDAZIONE.ANNO=? AND "
                                "IVA_LIQUIDAZIONE.CODATT='*' AND IVA_LIQUIDAZIONE.PERIODO=? AND "
                                "IVA_LIQUIDAZIONE.CODVERS<>''"),
                 {year, code}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  if (!rows.isEmpty()) PaymentF24Key = rows.first().value(0).toString().trimmed();
  return Outcome::Success();
}

// Nothing is collected again: the totals are derived from Sheet with the operator's value already
// on it. An empty activity stands for the company row. The definitive mark is kept, or cleared in
// ReopenMode.
Outcome SettlementRun::RecomputeAfterEdit(const QString& year, const QString& activity, int periodValue) {
  const int code = CodeOf(year, periodValue);
  ComputeSettlementTotals(year, code);
  const QString a = activity.trimmed().isEmpty() ? kCompanySettlementActivity : activity.trimmed();
  Outcome r = StoreSettlementRow(company_, Sheet, year, a, code, MarkOf(false, ReopenMode),
                                 Sheet.Value(QStringLiteral("OK_MODUTIF24")) != Currency());
  if (r) r = BuildCreditUseTest(year, code);
  return r;
}

// Runs again only the sections a carried credit can change. Purchases and self-invoices do not
// depend on it, so their values from the earlier computation (F10IVA, L2) must still be on Sheet.
Outcome SettlementRun::RecomputeCarriedCredit(const QString& year, const QString& activity, int periodValue,
                                              const QString& column, Currency amount) {
  const int code = CodeOf(year, periodValue);
  Sheet.Set(column, amount);
  Outcome r = StoreSettlementAmount(company_, year, activity, code, column, amount);
  if (!r) return r;
  // P1_CREPREC enters the travel agency section; any other column is treated as the used goods
  // one.
  if (column == QLatin1String("P1_CREPREC"))
    ComputeTravelAgencies(company_, Sheet);
  else
    ComputeUsedGoods(company_, Sheet);
  // The order matters: the section above wrote the _T or _Z amounts that the sales totals add up,
  // the deduction may be a share of those totals, and the balance needs both.
  ComputeSalesSection(Sheet);
  r = ComputeRegimeDeduction(company_, Sheet, year, activity);
  if (!r) return r;
  ComputeTaxBalance(Sheet);
  return StoreSettlementRow(company_, Sheet, year, activity, code, MarkOf(false, ReopenMode));
}

Outcome SettlementRun::ReadDefinitiveMark(const QString& year, const QString& activity, int code, QString* mark) {
  TMAdoConnection& db = company_.Connection();
  const QString a = activity.trimmed().isEmpty() ? kCompanySettlementActivity : activity.trimmed();
  bool ok = false;
  const QVariant v =
      db.SelectValue(QStringLiteral("SELECT OKDEF FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT=? AND PERIODO=?"),
                     {year, a, code}, &ok);
  // On a failed read the caller's mark is left untouched.
  if (!ok) return Outcome::FailureOr(db.LastError(), kReadError);
  *mark = v.toString().trimmed();
  return Outcome::Success();
}

Outcome DeleteOrphanVatRows(CompanyContext& company) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // A consolidated period keeps the rows it was settled with.
  QStringList months;
  // Builds one branch per month, such as WHEN '03' THEN C.DEF03; arg fills both places of %1 with
  // the same two-digit month.
  for (int m = 1; m <= 12; ++m) months << QStringLiteral("WHEN '%1' THEN C.DEF%1").arg(m, 2, 10, QLatin1Char('0'));
  // A row goes only if it has no document and its month is not consolidated. A MESE outside 01 to
  // 12 matches no branch, so the CASE is null, coalesce makes it 0 and the row is not protected;
  // neither is one whose year has no IVA_CONSOLIDATA row.
  if (!db.Execute(QStringLiteral("DELETE FROM RIGIVA WHERE (IDDOC=0 OR IDDOC IS NULL OR NOT EXISTS "
                                 "(SELECT 1 FROM MOVIVA WHERE MOVIVA.IDDOC = RIGIVA.IDDOC)) AND NOT EXISTS "
                                 "(SELECT 1 FROM IVA_CONSOLIDATA C WHERE C.ANNO = RIGIVA.ANNO AND "
                                 "coalesce(CASE RIGIVA.MESE %1 END, 0) <> 0)")
                      .arg(months.join(QLatin1Char(' ')))))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore nella cancellazione delle righe iva orfane"));
  return tx.Commit();
}

}  // namespace crv
