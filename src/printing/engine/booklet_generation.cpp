/*
 * Produces the register prints of a year that are due and records them as done. The choice becomes
 * a list of (period, kind) pairs; the status rows are read once before the first print, and each
 * pair is tested against them, printed through the caller's runner and then marked.
 * BookletStatusMonths serves both the test and the marking, so the two agree on which months a
 * period covers.
 */
#include "printing/engine/booklet_generation.h"

#include <algorithm>

#include "common/run_values.h"
#include "printing/engine/print_archive.h"

namespace crv {

namespace {

// Also the kinds whose status rows are loaded: a kind missing here is neither read nor printed.
// The values index the 13 rows in GenerateBooklet, so they must stay below 13.
constexpr int kKindOrder[] = {kPrintArt39,        kPrintPurchases,          kPrintSales,          kPrintTakings,
                              kPrintVatSummaries, kPrintVatSummaryRegister, kPrintDraftPurchases, kPrintDraftSales};

// Clears the flag on each way out of the generation, early returns included. Copying is deleted
// because the end of a copy would clear the flag while the generation still runs.
class BookletRunningScope {
 public:
  BookletRunningScope() { BookletRunning = true; }
  ~BookletRunningScope() { BookletRunning = false; }
  BookletRunningScope(const BookletRunningScope&) = delete;
  BookletRunningScope& operator=(const BookletRunningScope&) = delete;
};

}  // namespace

TBookletStatusRow LoadBookletStatusRow(CompanyContext& company, const QString& year, int kind) {
  TBookletStatusRow row{};
  for (int n = 1; n <= kAnnualStatusMonth; ++n) {
    int status = IAutoStp::ReadPrintStatus(company, year, kind, n);
    if (status < 1 || status > 4) status = kPrintNotProduced;
    // Caps a month at the one before it: marks 4, 2, 4 read as 4, 2, 2. The annual mark is not
    // capped.
    if (n >= 2 && n <= 12) status = std::min(status, row[n - 2]);
    row[n - 1] = status;
  }
  return row;
}

std::vector<int> BookletStatusMonths(int period) {
  if (period >= 1 && period <= 12) return {period};
  if (period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod) {
    // The second quarter gives 3 * 1 + 1 = 4, so months 4, 5 and 6.
    const int first = 3 * (period - kFirstQuarterPeriod) + 1;
    return {first, first + 1, first + 2};
  }
  if (period == kAnnualPeriod) return {kAnnualStatusMonth};
  return {};
}

bool BookletNeedsGeneration(const TBookletStatusRow& row, int kind, int period, bool regenerateAll) {
  if (period <= 0 || IAutoStp::GetRegisterCode(kind).isEmpty()) return false;
  if (kind == kPrintVatSummaries && period == kAdvancePeriod) return false;
  const std::vector<int> months = BookletStatusMonths(period);
  if (months.empty()) return false;
  if (regenerateAll) return true;
  return std::any_of(months.begin(), months.end(), [&](int m) { return row[m - 1] != kPrintProduced; });
}

std::vector<std::pair<int, int>> BookletPrintOrder(const TBookletChoice& choice) {
  std::vector<int> periods;
  for (int m = 1; m <= 12; ++m) {
    if (!choice.periods[m - 1]) continue;
    // In the quarterly layout June, m = 6, becomes kFirstQuarterPeriod + 1.
    if (!choice.quarterly)
      periods.push_back(m);
    else if (m % 3 == 0)
      periods.push_back(kFirstQuarterPeriod + m / 3 - 1);
  }
  if (choice.periods[12]) periods.push_back(kAnnualPeriod);
  std::vector<std::pair<int, int>> order;
  for (int period : periods)
    for (int kind : kKindOrder) {
      if (std::find(choice.kinds.begin(), choice.kinds.end(), kind) == choice.kinds.end()) continue;
      if ((period == kAnnualPeriod || period == kAdvancePeriod) && kind != kPrintVatSummaries) continue;
      order.emplace_back(period, kind);
    }
  return order;
}

Outcome GenerateBooklet(CompanyContext& company, const TBookletChoice& choice, const TBookletRunners& runners,
                        TBookletResult* result) {
  *result = {};
  const std::vector<std::pair<int, int>> order = BookletPrintOrder(choice);
  if (order.empty())
    return Outcome::Failure(QStringLiteral("Selezionare i registri e/o i periodi da includere nel fascicolo"));
  BookletRunningScope running;
  // The marks as they stood when the generation started decide what is due.
  std::array<TBookletStatusRow, 13> rows{};
  for (int kind : kKindOrder) rows[kind] = LoadBookletStatusRow(company, choice.year, kind);
  for (const auto& [period, kind] : order) {
    if (runners.step) runners.step(IAutoStp::GetRegisterCode(kind) + QLatin1Char(' ') + IAutoStp::GetPeriodName(period));
    if (runners.stopRequested && runners.stopRequested()) {
      result->stopped = true;
      break;
    }
    if (!BookletNeedsGeneration(rows[kind], kind, period, choice.regenerateAll)) continue;
    if (!runners.print(kind, choice.year, period)) {
      // A failed print leaves its marks untouched and does not end the run.
      result->failed.emplace_back(period, kind);
      continue;
    }
    ++result->produced;
    // A mark that cannot be written ends the run at once, with this print already counted.
    for (int month : BookletStatusMonths(period))
      if (Outcome marked = IAutoStp::MarkPrintProduced(company, choice.year, kind, month); !marked) return marked;
  }
  return Outcome::Success();
}

}  // namespace crv
