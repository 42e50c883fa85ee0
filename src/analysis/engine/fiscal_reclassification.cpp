/*
 * Splits sub-account balances between a primary and a secondary fiscal item and builds the two
 * lists. Both runs go through AppendShare, which groups rows by code and adds each share to the
 * totals of the shared items. ReclassifyPrimary must come first, on items whose totals are zero,
 * since ReclassifySecondary subtracts the primary totals to find its own.
 */
#include "analysis/engine/fiscal_reclassification.h"

#include "common/rounding.h"

namespace crv {
namespace {

const Currency kTwoStepShare = Currency::FromRaw(933300);  // 93.33

// Appends the row of one sub-account, opening its item's group when the
// code changes, and adds the row to the item's totals.
void AppendShare(ReclassifiedList* list, FiscalItemIndex& items, const QString& code, const SubAccountBalance& s,
                 double quota, Currency year, Currency before, Currency wholeYear, Currency wholeBefore,
                 bool trimmedDescription) {
  // A code the items lack still gets its row, with sign +1 and no descriptions, but adds to no
  // total.
  FiscalItem* item = items.Find(code);
  const int sign = item ? item->PresentationSign() : 1;
  ReclassifiedRow row;
  // Only the last group is compared, so the input must be ordered by code; otherwise one code
  // would open several groups.
  if (list->groups.isEmpty() || list->groups.last().code.compare(code, Qt::CaseInsensitive) != 0) {
    list->groups.append({code, {}});
    row.CODFISC = code;
    if (item) {
      row.CODFISC_DES = item->DES;
      row.ORDCEE = item->ORDCEE;
      row.DESCEE = item->DESCEE;
    }
  }
  row.COD = s.COD;
  row.DES = trimmedDescription ? s.DES.trimmed() : s.DES;
  row.QUOTAPERC = quota;
  // Balances are debit minus credit, so 1000.00 of revenue arrives as -1000.00 and is stored as
  // 1000.00.
  row.SALDO = year * sign;
  row.SALDOPREC = before * sign;
  row.SALDO_BIL = wholeYear * sign;
  row.SALDOPREC_BIL = wholeBefore * sign;
  list->groups.last().rows.append(row);
  if (item) {
    item->SALDO += row.SALDO;
    item->SALDOPREC += row.SALDOPREC;
  }
}

}  // namespace

ReclassifiedGroup* ReclassifiedList::Find(const QString& code) {
  for (ReclassifiedGroup& g : groups)
    if (g.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return &g;
  return nullptr;
}

QList<ReclassifiedRow> ReclassifiedList::Rows() const {
  QList<ReclassifiedRow> rows;
  for (const ReclassifiedGroup& g : groups) {
    if (!rows.isEmpty()) {
      ReclassifiedRow separator;
      separator.separator = true;
      rows.append(separator);
    }
    rows.append(g.rows);
  }
  return rows;
}

Currency SecondaryShare(Currency amount, Currency percentage, bool euro) {
  if (percentage == kTwoStepShare) {
    // The rest is found by subtraction, so no cent is lost between the parts: 600.00 gives 400.00,
    // then 80 % of 200.00 is 160.00, in all 560.00.
    const Currency twoThirds = RoundedFraction(2, amount, 2, 3, euro);
    return twoThirds + RoundedFraction(2, amount - twoThirds, 80, 100, euro);
  }
  // The percentage's count holds four decimals: X x S / 100 is
  // X x raw(S) / 1,000,000.
  return RoundedFraction(2, amount, percentage.Raw(), 1000000, euro);
}

void ReclassifyPrimary(const QList<SubAccountBalance>& subAccounts, const QHash<QString, Currency>& previous,
                       FiscalItemIndex& items, bool euro, ReclassifiedList* list) {
  list->groups.clear();
  for (const SubAccountBalance& s : subAccounts) {
    const Currency S = s.PERCIND;
    const Currency whole = s.balance;
    const Currency wholeBefore = previous.value(s.COD.toUpper());
    Currency B = s.RICAPLURI.isEmpty() ? whole : Currency();  // the multi-year schedule posts the year
    Currency P = wholeBefore;
    // The primary share is what the secondary share leaves, not a rounding of its own, so the two
    // add up to the amount: 600.00 at 93.33 sends 560.00 and keeps 40.00.
    if (S > Currency()) {
      B = B - SecondaryShare(B, S, euro);
      P = P - SecondaryShare(P, S, euro);
    }
    AppendShare(list, items, s.CODFISC, s, 100.0 - S.ToDouble(), B, P, whole, wholeBefore, false);
  }
  // Totals wait until all rows are in, because a group's first row is added before the others have
  // reached the item.
  for (ReclassifiedGroup& g : list->groups) {
    const FiscalItem* item = items.Find(g.code);
    g.rows.first().TOTALE = item ? item->SALDO : Currency();
    g.rows.first().TOTALEPREC = item ? item->SALDOPREC : Currency();
  }
}

void ReclassifySecondary(const QList<SubAccountBalance>& subAccounts, const QHash<QString, Currency>& previous,
                         FiscalItemIndex& items, bool euro, const ReclassifiedList& primary, ReclassifiedList* list) {
  list->groups.clear();
  for (const SubAccountBalance& s : subAccounts) {
    const Currency S = s.PERCIND;
    const Currency whole = s.balance;
    const Currency wholeBefore = previous.value(s.COD.toUpper());
    const Currency B = s.RICAPLURI.isEmpty() ? whole : Currency();
    const Currency year = S.IsZero() ? Currency() : SecondaryShare(B, S, euro);
    const Currency before = S.IsZero() ? Currency() : SecondaryShare(wholeBefore, S, euro);
    AppendShare(list, items, s.RICAFISCIND, s, S.ToDouble(), year, before, whole, wholeBefore, true);
  }
  for (ReclassifiedGroup& g : list->groups) {
    const FiscalItem* item = items.Find(g.code);
    // The item's totals hold both reclassifications by now: 300.00 primary plus 560.00 secondary
    // is 860.00, and taking off the primary 300.00 leaves 560.00.
    Currency total = item ? item->SALDO : Currency(), totalBefore = item ? item->SALDOPREC : Currency();
    for (const ReclassifiedGroup& p : primary.groups) {
      if (p.code.compare(g.code, Qt::CaseInsensitive) != 0) continue;
      total -= p.rows.first().TOTALE;
      totalBefore -= p.rows.first().TOTALEPREC;
    }
    g.rows.first().TOTALE = total;
    g.rows.first().TOTALEPREC = totalBefore;
  }
}

}  // namespace crv
