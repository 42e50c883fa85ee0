#pragma once
// The generation of the register booklet of a year: the chosen periods in
// order and, per period, the chosen prints in a fixed order, each produced
// through its automatic print when it is missing or out of date (or always
// when everything is to be produced again); a print that answered true
// raises the status rows of the months it covers to "produced".
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Status marks of one print kind: [0..11] the months, [12] the year. A
// month never reads higher than the month before it.
using TBookletStatusRow = std::array<int, 13>;
TBookletStatusRow LoadBookletStatusRow(CompanyContext& company, const QString& year, int kind);

// Whether (kind, period) is to be produced: never for period 0, a kind
// without code or the VAT summaries of the December advance; always when
// regenerating; else when a month the period covers (or the year, for the
// annual print) is not produced.
bool BookletNeedsGeneration(const TBookletStatusRow& row, int kind, int period, bool regenerateAll);

struct TBookletChoice {
  QString year;
  bool quarterly = false;
  // Period boxes: [0..11] the months (in the quarterly layout only March,
  // June, September and December count, as the four quarters), [12] the year.
  std::array<bool, 13> periods{};
  // Print kinds ticked (1-5, 7-9).
  std::vector<int> kinds;
  bool regenerateAll = false;
};

// The (period, kind) pairs a generation walks, in order: periods as months
// or quarters then the year (18); per period the kinds 7, 1, 2, 3, 9, 8, 4,
// 5 as ticked; the registers and the summary register have no annual print.
std::vector<std::pair<int, int>> BookletPrintOrder(const TBookletChoice& choice);

// The months of a period's status rows: a month itself, a quarter's three,
// 13 for the year, none for the December advance.
std::vector<int> BookletStatusMonths(int period);

struct TBookletRunners {
  // The automatic print of a kind (never definitive); true when it ran.
  std::function<bool(int kind, const QString& year, int period)> print;
  // Asked before each print; true stops the generation.
  std::function<bool()> stopRequested;
  // The progress text of each print.
  std::function<void(const QString& text)> step;
};

struct TBookletResult {
  bool stopped = false;
  int produced = 0;                         // prints that answered true
  std::vector<std::pair<int, int>> failed;  // (period, kind) that answered false
};

// Runs the generation with BookletRunning set for exactly its time.
Outcome GenerateBooklet(CompanyContext& company, const TBookletChoice& choice, const TBookletRunners& runners,
                        TBookletResult* result);

}  // namespace crv
