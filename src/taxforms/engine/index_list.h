#pragma once
#include <QList>
#include <QString>

namespace crv {

// One entry of a form program's index list: a key and its number.
struct TIndexListItem {
  QString key;
  double number = 0;
};

// The list of numbers by key that a form program keeps while its quadro is
// open (the index opcodes).
class TIndexList {
 public:
  void Clear() { items_.clear(); }
  // Appends the entry; its index from 0.
  int Add(const QString& key, double number);
  // The number of entry k counted from 1; 0 outside 1 .. Count().
  double Value(int k) const;
  int Count() const { return int(items_.size()); }
  // By key, case-insensitively; equal keys keep their order.
  void Sort();
  const TIndexListItem& Item(int index) const { return items_.at(index); }

 private:
  QList<TIndexListItem> items_;
};

}  // namespace crv
