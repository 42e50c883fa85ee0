/*
 * Reads a link's numbered settings by index and converts between pick-list texts and the stored
 * integer, which is an item's position from 0.
 */
#include "framework/grids/grid_link.h"

#include "data/record_snapshot.h"

namespace crv {

TMGridLink::TMGridLink() = default;
// Defined here because unique_ptr needs the complete TMDataLink to delete it.
TMGridLink::~TMGridLink() = default;

QString TMGridLink::SyncCol(int n) const {
  const QString* c[] = {&SyncCol1, &SyncCol2, &SyncCol3, &SyncCol4, &SyncCol5, &SyncCol6};
  return n >= 1 && n <= 6 ? *c[n - 1] : QString();
}

QString TMGridLink::WhereP(int n) const {
  const QString* p[] = {&WhereP1, &WhereP2, &WhereP3, &WhereP4, &WhereP5,
                        &WhereP6, &WhereP7, &WhereP8, &WhereP9};
  return n >= 1 && n <= 9 ? *p[n - 1] : QString();
}

void TMGridLink::CreateMDataLink() {
  if (AutoMDataLink && !snapshot_) snapshot_ = std::make_unique<TMDataLink>();
}

QStringList PickListItems(const QString& list) {
  // Empty items are kept: in "a;;b", b is value 2.
  QStringList items = list.split(';');
  for (QString& item : items) item = item.trimmed();
  return items;
}

QString PickListText(const QString& list, int value) {
  const QStringList items = PickListItems(list);
  return value >= 0 && value < items.size() ? items.at(value) : QString();
}

std::optional<int> PickListValue(const QString& list, const QString& typed) {
  if (typed.isEmpty()) return std::nullopt;
  const QStringList items = PickListItems(list);
  for (int i = 0; i < items.size(); ++i) {
    // The dot keeps "1" from matching "10.Fax"; with "1.Fax;2.Mail", typing "2" returns position
    // 1.
    if (items.at(i) == typed || items.at(i).startsWith(typed + '.')) return i;
  }
  return std::nullopt;
}

}  // namespace crv
