#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "analysis/engine/fiscal_balances.h"
#include "analysis/engine/fiscal_items.h"
#include "analysis/engine/fiscal_reclassification.h"
#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// A row of one of the four fiscal schedules: dormant-company test
// (RICACOMODO_MEM), capital and reserves (RICACAPITALE_MEM), instrumental
// assets (RICAPARSET_MEM) and multi-year costs and revenues
// (RICAPLURI_MEM). An item row carries COD, DES, SEGNO and the item's
// totals, and in its detail columns the first contribution (a sub-account
// or an asset); further contributions are rows of their own with COD empty.
struct ScheduleRow {
  bool separator = false;  // TIPORIGA "T"
  QString COD, DES;
  Currency SEGNO;
  // Item totals.
  Currency SALDO, RETTIFICHE, SALDOFISC, SALDOPREC, DARE, AVERE, SALDOPAR, SALDOSET, QUOTAIND, QUOTAANNO, RESIDUO;
  // One contribution.
  QString CONTO, DESCONTO, IDKEY;
  Currency CSALDO, CRETTIFICHE, CSALDOPREC, CDARE, CAVERE, CSALDOPAR, CSALDOSET, CTOTCESPITI, CQUOTAMAX;
  QDate DATACQ, DATVEN, LDATEND;
  Currency PERCDED, TETTOMAX;
  double CPERCMAN = 0;
};

// An item with its rows (the item row first).
struct ScheduleItem {
  QList<ScheduleRow> rows;
  ScheduleRow& Head() { return rows.first(); }
  const ScheduleRow& Head() const { return rows.first(); }
  // The contribution goes into the item row while it has none, then into a
  // row of its own after the item's rows.
  ScheduleRow& NewContribution();
  bool hasContribution = false;
};

struct Schedule {
  QList<ScheduleItem> items;  // in ORD order
  ScheduleItem* Find(const QString& code);
  QList<ScheduleRow> Rows() const;  // a separator between two items
};

// The item rows of a schedule table (RICACOMODO, RICACAPITALE, RICAPARSET,
// RICAPLURI) in ORD order, totals at 0.
Outcome LoadScheduleItems(TMAdoConnection& tables, const QString& table, Schedule* schedule);

// The reference row of a multi-year item.
struct MultiYearItem {
  QString COD, DES, CODFISC, RICAFISCIND, RICAQUOTAIND, OKIRAP;
  Currency SEGNO = Currency::FromUnits(1), PERCIND, PERCQUOTAIND;
  int ORD = 0;
};
// Every RICAPLURI item by code (upper case); ordered lists sort by ORD.
Outcome LoadMultiYearItems(TMAdoConnection& tables, QList<MultiYearItem>* items);

// The days rule of the asset schedules for a value held from start to end
// in the year: the whole year (or start and end outside it) adjusts
// nothing; otherwise -r2(V / 365 x (364 - days)). False when the days are
// negative: the asset is left out.
bool DaysAdjustment(int year, QDate start, QDate end, Currency value, bool accountsInEuro, Currency* adjustment);

// The days-weighted adjustment of a sub-account's balance: debits of the
// year weigh down by the days before them, credits up by the days from
// them on; a VAT entry's lines are dated by their document date. Opening
// rows are left out; 0 for a year before 1980.
Outcome DaysWeightedAdjustment(CompanyContext& company, int year, const QString& key, Currency* adjustment);

// The increases and decreases of a sub-account in the year (opening rows
// left out): with SEGNO 1 the debits increase, otherwise the credits.
struct MovementTotalsResult {
  Currency increases, decreases;
};
Outcome MovementTotals(CompanyContext& company, int year, const QString& key, Currency segno,
                       MovementTotalsResult* totals);

// What the schedules read besides the reference tables.
struct ScheduleInputs {
  BalanceSource source;
  const QHash<QString, Currency>* previous = nullptr;  // the year before, by account
  bool assetsOnly = false;  // OKCOMCESP: the dormant-company test takes owned assets from the register
};

// The four schedules; the multi-year one posts its yearly quotas into the
// lists and the item totals. A read that fails ends with its error.
Outcome BuildDormantCompanySchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule);
Outcome BuildCapitalSchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule);
Outcome BuildInstrumentalAssetsSchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule);
Outcome BuildMultiYearSchedule(CompanyContext& company, const ScheduleInputs& in,
                               const QList<MultiYearItem>& reference, FiscalItemIndex& items,
                               ReclassifiedList* primary, ReclassifiedList* secondary, Schedule* schedule);

}  // namespace crv
