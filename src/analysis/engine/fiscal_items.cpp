/*
 * Loads the fiscal items that fit a company's kind and finds them again by code. LoadFiscalItems
 * gives the list with its totals at zero; FiscalItemIndex then maps codes to positions in that
 * same list, so callers add amounts directly to the items.
 */
#include "analysis/engine/fiscal_items.h"

#include "analysis/engine/reference_tables.h"

#include "data/ado_connection.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

Outcome LoadFiscalItems(TMAdoConnection& tables, int accountingKind, QList<FiscalItem>* items) {
  items->clear();
  QList<QVariantList> rows;
  if (!tables.Select(QStringLiteral("SELECT COD, DES, GRUPPO, TIPO, ORDCEE, DESCEE, OKRED, OKIRAP, OKIRAP_SOC, IRAS1, "
                                    "IRA740, IRARIP740, IRA750, IRARIP750, IRA760, IRARIP760, IRA761, IRARIP761, ROL, "
                                    "INTROL, TETTOSPESERAP, OKSPESERAP, RIPRAUM, RIPRDIM, TIPOSPESERAP "
                                    "FROM FISC2007 ORDER BY COD"),
                     {}, &rows))
    return ReferenceTableFailure(QStringLiteral("FISC2007"));
  // An item with neither letter in GRUPPO is kept for both kinds.
  const QString otherKind = accountingKind == 2 || accountingKind == 3 ? QStringLiteral("I") : QStringLiteral("P");
  for (const QVariantList& r : rows) {
    FiscalItem i;
    // The pointers stand in the order of the SELECT columns, 0 to 23; TIPOSPESERAP is a number and
    // is read apart as column 24.
    QString* texts[] = {&i.COD,       &i.DES,       &i.GRUPPO,    &i.TIPO,      &i.ORDCEE,     &i.DESCEE,
                        &i.OKRED,     &i.OKIRAP,    &i.OKIRAP_SOC, &i.IRAS1,    &i.IRA740,     &i.IRARIP740,
                        &i.IRA750,    &i.IRARIP750, &i.IRA760,    &i.IRARIP760, &i.IRA761,     &i.IRARIP761,
                        &i.ROL,       &i.INTROL,    &i.TETTOSPESERAP, &i.OKSPESERAP, &i.RIPRAUM, &i.RIPRDIM};
    for (int c = 0; c < 24; ++c) *texts[c] = Text(r[c]);
    i.TIPOSPESERAP = r[24].toInt();
    if (i.GRUPPO.compare(otherKind, Qt::CaseInsensitive) == 0) continue;
    items->append(i);
  }
  return Outcome::Success();
}

// Positions are stored, not pointers: sorting or removing items afterwards makes the index return
// the wrong item, so build it after the list has its final order.
FiscalItemIndex::FiscalItemIndex(QList<FiscalItem>& items) : items_(items) {
  for (int i = 0; i < items.size(); ++i) rows_.insert(items[i].COD.toUpper(), i);
}

FiscalItem* FiscalItemIndex::Find(const QString& code) {
  const auto it = rows_.constFind(code.trimmed().toUpper());
  return it == rows_.constEnd() ? nullptr : &items_[it.value()];
}

}  // namespace crv
