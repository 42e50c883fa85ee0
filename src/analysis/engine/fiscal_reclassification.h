#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "analysis/engine/fiscal_balances.h"
#include "analysis/engine/fiscal_items.h"
#include "common/currency.h"

namespace crv {

// One row of the primary or secondary reclassified list (Bilancio,
// BilancioSEC). The first row of an item carries the item (CODFISC, its
// description, EU class and totals); every row a sub-account (or a
// multi-year item) with its share. Amounts are in presentation sign.
struct ReclassifiedRow {
  bool separator = false;  // TIPORIGA "T"
  QString CODFISC, CODFISC_DES, ORDCEE, DESCEE;
  Currency TOTALEPREC, TOTALE;
  QString COD, DES;
  double QUOTAPERC = 0;
  Currency SALDOPREC, SALDO, SALDOPREC_BIL, SALDO_BIL;
};

// The rows of one item.
struct ReclassifiedGroup {
  QString code;
  QList<ReclassifiedRow> rows;
};

// A list by item, in the order the items were met; the flattened rows put a
// separator between two items.
struct ReclassifiedList {
  QList<ReclassifiedGroup> groups;
  ReclassifiedGroup* Find(const QString& code);
  QList<ReclassifiedRow> Rows() const;
  bool Empty() const { return groups.isEmpty(); }
};

// The share of an amount sent to the secondary code at percentage S:
// r2(X x S / 100), except 93.33, which is two thirds plus 80 % of the rest,
// each part rounded (300.00 gives 280.00, not 279.99).
Currency SecondaryShare(Currency amount, Currency percentage, bool accountsInEuro);

// The primary reclassification: every sub-account with a CODFISC, in
// (CODFISC, COD) order, keeps 100 - PERCIND of its balance and of its
// balance of the year before (previous, by account); a multi-year
// sub-account keeps nothing of the year. Adds each row to its item's totals.
void ReclassifyPrimary(const QList<SubAccountBalance>& subAccounts, const QHash<QString, Currency>& previous,
                       FiscalItemIndex& items, bool accountsInEuro, ReclassifiedList* list);
// The secondary reclassification by RICAFISCIND, the share PERCIND; an
// item that also has primary rows shows here only its secondary part.
void ReclassifySecondary(const QList<SubAccountBalance>& subAccounts, const QHash<QString, Currency>& previous,
                         FiscalItemIndex& items, bool accountsInEuro, const ReclassifiedList& primary,
                         ReclassifiedList* list);

}  // namespace crv
