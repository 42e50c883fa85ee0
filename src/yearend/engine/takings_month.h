#pragma once
#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// The daily takings of a month typed in a grid of five columns, each of a
// VAT code, a receipts causal and the account that collects them (empty:
// the cash account). The grid's definition is CORDEF row "01".
constexpr int kTakingsColumns = 5;

struct TakingsColumn {
  QString CODIVA, CODCAU, CONTO;  // as configured, trimmed
  double rate = 0;                // the VAT code's PERCIVA
  QString vatDescription, causalDescription;
  QString accountDescription;     // the column's account, or the cash account's
  bool Configured() const { return !CODIVA.isEmpty() && !CODCAU.isEmpty(); }
};
using TakingsGrid = std::array<TakingsColumn, kTakingsColumns>;

inline const QString kTakingsGridWrong = QStringLiteral("Configurazione della griglia errata");
// Said with a wrong definition: where the operator sets the grid up.
inline const QString kTakingsGridSetUp =
    QStringLiteral("Impostare la griglia in Archivi, \"4.  Configurazione griglia corrispettivi\"");

// Reads the definition: refused when the row is missing, column 1 lacks
// its VAT code or causal, or a filled code or causal does not exist,
// saying what is wrong and where to set it (kTakingsGridSetUp); a read
// that fails says so.
Outcome LoadTakingsGrid(CompanyContext& company, TakingsGrid* grid);

// The taxable part of an amount including VAT at rate percent, rounded
// to the company's decimals; the VAT is the rest.
struct TakingsSplit {
  Currency IMP, IVA;
};
TakingsSplit SplitTakings(const CompanyContext& company, Currency total, double rate);

// The valid days of a month and their weekday abbreviations ("Lun" ...).
std::vector<QDate> MonthDays(int year, int month);
QString WeekdayAbbreviation(const QDate& date);

// The year of the takings (text of four digits) and the month: the
// refusal, empty when accepted.
QString TakingsYearRefusal(CompanyContext& company, const QString& year);
QString TakingsMonthRefusal(CompanyContext& company, const QString& year, int month);

// One row of the grid.
struct TakingsDay {
  QDate date;
  std::array<Currency, kTakingsColumns> amounts{};
  QString note;
  Currency Total() const;
};

// Where the month's documents go.
struct TakingsTarget {
  QString activity, centre, unit;
};

// Writes the month: for every day with takings one receipts document per
// run of consecutive columns sharing a causal, with its VAT lines, its
// journal entry and lines; the day's note on its first document only, and
// the operator's last-document flag on the last one. One transaction: a
// document that fails leaves the company as it was (its failure the
// result). documents gets the number written.
Outcome PostTakingsMonth(CompanyContext& company, const TakingsGrid& grid, const TakingsTarget& target,
                         const std::vector<TakingsDay>& days, const RunProgress* progress, int* documents);

}  // namespace crv
