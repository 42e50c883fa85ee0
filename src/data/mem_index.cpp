/*
 * Keeps lists of record pointers sorted by key fields, so that a dataset can be walked or searched
 * in another order. Prepare turns the field names into column numbers and types, which Compare
 * relies on, so it has to run before Build sorts. After that, Insert and Remove keep the list in
 * step one record at a time. TMemIndexDefs owns the indexes and fills a new one from the dataset's
 * natural list.
 */
#include "data/mem_index.h"

#include <algorithm>

#include "data/mem_dataset.h"

namespace crv {

TMemIndexDef::TMemIndexDef(TCustomMemDataSet* dataSet, QString name, QString fields, TIndexOptions options)
    : dataSet_(dataSet), name_(std::move(name)), fields_(std::move(fields)), options_(options) {
  // With no fields Prepare finds no columns, so Build leaves such an index in the order of its
  // source.
  if (options_ & ixExpression) fields_.clear();
}

void TMemIndexDef::Prepare() {
  columns_.clear();
  types_.clear();
  const TFieldDefs& defs = dataSet_->LayoutDefs();
  for (const QString& raw : fields_.split(';', Qt::SkipEmptyParts)) {
    const QString name = raw.trimmed();
    const int i = defs.IndexOf(name);
    if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    columns_.push_back(i);
    types_.push_back(defs.Items(i).DataType);
  }
  if (columns_.size() > 16) DatabaseError(QStringLiteral("An index holds at most 16 fields"));
}

int TMemIndexDef::Compare(const TMemRecord* a, const TMemRecord* b) const {
  const bool ci = CaseInsensitive();
  // The first column that differs decides, and a descending index only flips its sign. Without
  // columns any two records compare equal.
  for (size_t i = 0; i < columns_.size(); ++i) {
    const int c = CompareFieldValues(types_[i], a->values[columns_[i]], b->values[columns_[i]], ci, false);
    if (c != 0) return Descending() ? -c : c;
  }
  return 0;
}

void TMemIndexDef::Build(const TMemRecordList& source) {
  list_ = source;
  if (columns_.empty()) return;
  // The stable sort keeps records with equal keys in source order, which agrees with Insert
  // placing a new record after its equals.
  std::stable_sort(list_.begin(), list_.end(),
                   [this](const TMemRecord* a, const TMemRecord* b) { return Compare(a, b) < 0; });
}

void TMemIndexDef::Insert(TMemRecord* r) {
  size_t low = 0, high = list_.size();
  // Equal keys send the search to the right. For 20 into 10, 20, 20, 30, mid 2 is equal and low
  // becomes 3, then 30 at mid 3 is greater, so the record goes in at 3.
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (Compare(r, list_[mid]) < 0) high = mid;
    else low = mid + 1;
  }
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(low), r);
}

void TMemIndexDef::Remove(TMemRecord* r) {
  const int pos = PositionOf(r);
  if (pos >= 0) list_.erase(list_.begin() + pos);
}

int TMemIndexDef::PositionOf(const TMemRecord* r) const {
  if (!columns_.empty()) {
    size_t low = 0, high = list_.size();
    while (low < high) {
      const size_t mid = (low + high) / 2;
      if (Compare(list_[mid], r) < 0) low = mid + 1;
      else high = mid;
    }
    // The search above stops at the first equal key; the run of equals is then walked to find this
    // very record by its pointer.
    for (size_t i = low; i < list_.size() && Compare(list_[i], r) == 0; ++i)
      if (list_[i] == r) return static_cast<int>(i);
  }
  // Reached by an index without columns, and by a record whose values changed after it was placed,
  // so that its key leads elsewhere.
  auto it = std::find(list_.begin(), list_.end(), r);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

int TMemIndexDef::FindFirst(const std::vector<int>& columns, const QVariantList& key, bool ci, bool partial) const {
  const TFieldDefs& defs = dataSet_->LayoutDefs();
  std::vector<TFieldType> types;
  for (int c : columns) types.push_back(defs.Items(c).DataType);
  const bool desc = Descending();
  auto cmp = [&](const TMemRecord* rec) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const int c = CompareFieldValues(types[i], key[static_cast<int>(i)], rec->values[columns[i]], ci, partial);
      if (c != 0) return desc ? -c : c;
    }
    return 0;
  };
  size_t low = 0, high = list_.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    // A positive result means the key sorts after the record. This holds only while the list is
    // ordered by the given columns.
    if (cmp(list_[mid]) > 0) low = mid + 1;
    else high = mid;
  }
  if (low < list_.size() && cmp(list_[low]) == 0) return static_cast<int>(low);
  return -1;
}

bool TMemIndexDef::NamesAnyOf(const std::vector<int>& changed) const {
  for (int c : columns_)
    if (std::find(changed.begin(), changed.end(), c) != changed.end()) return true;
  return false;
}

// ---- TMemIndexDefs

TMemIndexDef* TMemIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options) {
  if (IndexOf(name) >= 0) DatabaseError(QStringLiteral("Duplicate index name '%1'").arg(name));
  auto index = std::make_unique<TMemIndexDef>(dataSet_, name, fields, options);
  index->Prepare();
  index->Build(dataSet_->NaturalList());
  items_.push_back(std::move(index));
  return items_.back().get();
}

void TMemIndexDefs::Delete(int i) {
  // The dataset is told while the index still exists, because the erase destroys it.
  dataSet_->IndexGoing(items_.at(i).get());
  items_.erase(items_.begin() + i);
}

void TMemIndexDefs::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TMemIndexDefs::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TMemIndexDef* TMemIndexDefs::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : items_[i].get();
}

}  // namespace crv
