/*
 * Keeps keyed numbers in the order added until Sort reorders them; Add answers an index from 0 but
 * Value counts from 1, so index 2 is Value(3).
 */
#include "taxforms/engine/index_list.h"

#include <algorithm>

namespace crv {

int TIndexList::Add(const QString& key, double number) {
  items_.append({key, number});
  return int(items_.size()) - 1;
}

double TIndexList::Value(int k) const { return k >= 1 && k <= items_.size() ? items_.at(k - 1).number : 0; }

void TIndexList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const TIndexListItem& a, const TIndexListItem& b) {
    return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
  });
}

}  // namespace crv
