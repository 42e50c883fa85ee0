#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/currency.h"
#include "common/outcome.h"
#include "common/run_progress.h"
#include "data/mem_dataset.h"
#include "vat/engine/company_settlement.h"
#include "vat/engine/period_totals_sheet.h"
#include "common/program_identity.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The refusal of a run without a four-digit year.
inline const QString kSettlementYearMissing = QStringLiteral("Indicare l'esercizio fiscale di competenza ..");
// The credit-use test's warning when more credit was used than there was.
inline const QString kCreditUseExceeded = QStringLiteral("Errore utilizzo iva in compensazione su F24 o iva su iva");

// At most this many activities are settled.
inline constexpr int kMaxSettlementActivities = 99;

// The periodic VAT settlement of a company: for every period from the
// latest consolidated one up to the one asked, the totals and sections of
// each activity (or of the one asked), each stored as it is computed, and
// for the whole company the company row of each period; then the lists of
// stored settlements and payments and the test of the use of the previous
// year's credit. The values of the last computed period stay on Sheet,
// under the names the settlement window binds its controls to, for the
// window and for the headless callers (annual return, consolidation,
// summaries print).
//
//   SettlementRun run(company);
//   run.F24Credit = ...;
//   if (run.ComputeHeadless("2011", "", false, 13)) read run.Sheet.Value("LIQ_CRESUCC");
class SettlementRun {
 public:
  explicit SettlementRun(CompanyContext& company);
  SettlementRun(const SettlementRun&) = delete;
  SettlementRun& operator=(const SettlementRun&) = delete;

  // The activity codes (at most 99, by code) and ActivityCount.
  Outcome LoadActivities();

  // The run for a period value v of the period list (1-12, 13 annual, 14
  // December advance; quarterly 1-4, 5, 6). An empty activity settles every
  // activity and the company. Fails with kSettlementYearMissing before any
  // read when year is not four digits; a failing period ends the run, the
  // periods computed so far stay stored.
  Outcome RunSettlement(const QString& year, const QString& activity, bool definitive, int periodValue);
  // LoadActivities and RunSettlement, for callers with no window.
  bool ComputeHeadless(const QString& year, const QString& activity, bool definitive, int periodValue);

  // After an operator edit of the company page: totals, store, credit test.
  Outcome RecomputeAfterEdit(const QString& year, const QString& activity, int periodValue);
  // After an operator edit of P1_CREPREC or P2_CREPREC of an activity: the
  // amount is stored, the activity's sections computed again and stored.
  Outcome RecomputeCarriedCredit(const QString& year, const QString& activity, int periodValue, const QString& column,
                                 Currency amount);

  // The company totals of the values on the sheet.
  void ComputeSettlementTotals(const QString& year, int code);
  int InterestRate(const QString& year, int code) const;
  bool IsQuarterly(const QString& year) const;
  bool HasFourthQuarterSettlement(const QString& year) const;
  // The stored code of a period value in the year.
  int CodeOf(const QString& year, int periodValue) const;

  // The stored OKDEF of (year, activity or "*", code), trimmed; empty when
  // there is no row.
  Outcome ReadDefinitiveMark(const QString& year, const QString& activity, int code, QString* mark);

  // TABLIQ and VERS from the stored company rows and VERSTRIB.
  Outcome FillSettlementLists(const QString& year, bool quarterly);
  // TESTCOMP, ResidualCredit and CreditUseWarning for the shown settlement.
  Outcome BuildCreditUseTest(const QString& year, int code);

  // Called after each activity of an all-activities run (the summary
  // lines of the settlement report).
  std::function<void(const QString& activity)> AfterActivity;
  // The run's advance: one phase, a step per activity and period (the
  // settlement window shows it on the progress window).
  RunProgress Progress;
  // The source of the F24 line; none leaves it as stored.
  F24CreditSource F24Credit;
  // The year of the tax forms whose annual settlement may be saved.
  QString TaxFormsYear = QString::fromLatin1(WorkingYear);

  PeriodTotalsSheet Sheet;
  TMemDataSet TABLIQ, VERS, TESTCOMP;

  QStringList Activities;
  int ActivityCount = 0;
  bool AllActivities = false;
  QString RunYear, RunActivity;
  int RunPeriod = 0;
  bool QuarterlyYear = false;
  bool DecemberAdvanceRun = false;
  int CurrentPeriodCode = 0;
  bool AnnualPeriodShown = false;
  QString PaymentF24Key;
  // Set by the consolidation while it reopens a period: the rows of the
  // period asked lose their definitive mark (the earlier consolidated
  // period the run starts from stays definitive).
  bool ReopenMode = false;
  // Set by the caller for a booklet's print: the run computes the period
  // asked alone, from what is stored of the earlier ones.
  bool BookletRun = false;
  // Set by the summaries print when it used this run.
  bool RecomputeAfterPrint = false;

  // What the window enables after a run.
  bool SaveAnnualEnabled = false;   // the annual settlement of the tax-forms year
  bool CreditUseEditable = false;   // LIQ_UTICRED can be edited
  bool ModUtiF24Hidden = false;     // once the F24 archive failed, for good
  bool ModUtiF24HiddenNow = false;  // the shown period has no F24 line
  Currency ResidualCredit;          // LAB_RESCRE
  QString CreditUseWarning;         // kCreditUseExceeded or empty

 private:
  Outcome ComputeActivity(const QString& year, const QString& activity, int code, int storedCode, bool definitive);
  Outcome CompanyStep(const QString& year, int code, int storedCode, bool definitive);
  Outcome FirstValue(const QString& year, int lastValue, int* first);
  Outcome FindPaymentKey(const QString& year, int code);

  bool Reopening(int storedCode) const { return ReopenMode && storedCode == lastStoredCode_; }

  CompanyContext& company_;
  int lastStoredCode_ = 0;
};

// Display texts of the payments list: the payment's period and its kind.
QString VersPeriodText(int period);
QString VersKindText(int kind);

// The ARCINFO period of a stored code: "IVA_01".."IVA_24", "IVA_ANN",
// "IVA_ACC"; empty for an unknown code.
QString ArchivePeriodOf(int code);

// The result of the shown settlement for the office overview, in the
// global table ARCINFO, written only for the program kind "CRVWIN".
struct ArchiveInfo {
  QString year;
  QString companyCode;
  int code = 0;
  bool quarterly = false;
  Currency credit;  // LIQ_CRESUCC
  Currency debit;   // LIQ_DAVERS
  bool definitive = false;
  bool saved = false;  // after the annual save: IVA_OKSAVEFISC only
};
Outcome StoreArchiveInfo(TMAdoConnection& global, const ArchiveInfo& info, const QString& operatorCode,
                         const QDateTime& now, const QString& programKind);

// Deletes the VAT rows left without their document (IDDOC 0 or no MOVIVA
// header), in one transaction; those of a consolidated period stay, as it
// was settled with them.
Outcome DeleteOrphanVatRows(CompanyContext& company);

}  // namespace crv
