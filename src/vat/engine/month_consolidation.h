#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/mem_dataset.h"

namespace crv {

class CompanyContext;
class SettlementRun;

inline const QString kMonthAlreadyConsolidated = QString::fromUtf8("Periodo già consolidato");
inline const QString kConsolidateEarlierMonthsFirst = QStringLiteral("Occorre prima consolidare i periodi precedenti");
inline const QString kReopenLaterMonthsFirst = QStringLiteral("Occorre prima riaprire i periodi successivi");

// The DEF flag of a month of the year; false for no month or no row.
bool MonthConsolidated(CompanyContext& company, const QString& year, int month);
// January needs no predecessor.
bool PreviousMonthConsolidated(CompanyContext& company, const QString& year, int month);
// December has no successor; false when the year has no row.
bool NextMonthOpen(CompanyContext& company, const QString& year, int month);

// Why the month cannot be consolidated (reopen: reopened) now, empty when
// it can: from the months the company has consolidated and, for a
// consolidation, whether the operator ran the month's analysis, which the
// consolidation asks for first.
QString MonthConsolidationUnavailable(CompanyContext& company, const QString& year, int month, bool reopen,
                                      bool analysed);

// The settlement a month closes: its period value, 0 when the month closes
// none (the first two months of a quarter, and December of a quarterly
// year whose fourth quarter is settled with the year).
int MonthSettlementValue(const CompanyContext& company, const QString& year, int month);
// The stored code of the month's period (the month, or its quarter 21-24).
int MonthSettlementCode(const CompanyContext& company, const QString& year, int month);

// What the month's settlement leaves to pay or carry.
struct MonthSettlementResult {
  bool computed = false;  // the month closes a settlement
  QString kind;           // "Deb", "Cre", "=0" ("..." when not computed)
  QString caption;        // "IVA da versare", "IVA a credito", "* no IVA *"
  Currency amount;
};
// Computes the month's settlement (stored definitive when asked) and
// tells its result; a month that closes none computes nothing.
Outcome ComputeMonthSettlement(CompanyContext& company, SettlementRun& run, const QString& year, int month,
                               bool definitive, MonthSettlementResult* result);

// Consolidates the month in one transaction: its settlement stored
// definitive, its payment row written (or, with nothing to pay, an earlier
// one of the period removed), DEF of the month set and its "IVA.CALC." flag
// lowered. A failure of any step leaves the database as it was.
Outcome ConsolidateMonth(CompanyContext& company, SettlementRun& run, const QString& year, int month,
                         MonthSettlementResult* result);
// Reopens the month in one transaction: its period's rows lose their
// definitive mark, the payment link is removed (the payment row too unless
// already in an F24 form: keptInF24) and DEF of the month is cleared.
Outcome ReopenMonth(CompanyContext& company, SettlementRun& run, const QString& year, int month,
                    bool* keptInF24 = nullptr);

// The check of a register kind's numbering in the month.
struct NumberingCheck {
  QString label;    // "nd" no documents, "ok", "Err"
  QString anomaly;  // the first anomaly found, for the operator
};
// Purchases ("1") by protocol, issued documents ("2") by number, each
// activity and section from the last number before the month; daily
// takings ("3") are only looked for.
Outcome CheckMonthNumbering(CompanyContext& company, const QString& year, int month, const QString& kind,
                            NumberingCheck* check);
// The last protocol (kind "1") or document number (any other kind, on the
// issued documents) of the activity and section from 1 January to the end
// of the month before; 0 in January or with none.
Outcome LastNumberBefore(CompanyContext& company, const QString& year, int month, const QString& kind,
                         const QString& activity, const QString& section, qint64* number);

// The month's documents of a register kind ("1", "2", "3") into the grid,
// in the order of their numbering; the grid is defined on first use.
Outcome LoadMonthDocuments(CompanyContext& company, const QString& year, int month, const QString& kind,
                           TMemDataSet& grid);

}  // namespace crv
