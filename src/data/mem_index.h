#pragma once
// Ordered views of an in-memory dataset: named indexes over field lists, the
// automatic "@ORDERBY_..." indexes and the filter view. An index holds
// pointers to the dataset's stored records, never copies.
#include <QString>
#include <memory>
#include <vector>

#include "data/dataset.h"

namespace crv {

class TCustomMemDataSet;

struct TMemRecord {
  TRecordBuffer values;
  int naturalPos = 0;  // 0-based place in the natural list, when not stale
};
using TMemRecordList = std::vector<TMemRecord*>;

enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8,
                    ixExpression = 16, ixNonMaintained = 32 };
using TIndexOptions = int;

inline const QString kFilterIndexName = QStringLiteral("@FILTER_INDEX");
inline const QString kRangeIndexName = QStringLiteral("@RANGE_INDEX");
inline const QString kOrderByPrefix = QStringLiteral("@ORDERBY_");

class TMemIndexDef {
 public:
  TMemIndexDef(TCustomMemDataSet* dataSet, QString name, QString fields, TIndexOptions options);

  const QString& Name() const { return name_; }
  const QString& Fields() const { return fields_; }
  TIndexOptions Options() const { return options_; }
  bool CaseInsensitive() const { return options_ & ixCaseInsensitive; }
  bool Descending() const { return options_ & ixDescending; }
  bool Filtered = false;
  TMemRecordList& List() { return list_; }
  const TMemRecordList& List() const { return list_; }
  const std::vector<int>& KeyColumns() const { return columns_; }

  // Resolves the field names against the dataset's layout ("Field '%s' not found").
  void Prepare();
  // Sorts a copy of `source` (the natural list, or the current order for a filter view).
  void Build(const TMemRecordList& source);
  int Compare(const TMemRecord* a, const TMemRecord* b) const;
  // After every record with an equal key.
  void Insert(TMemRecord* r);
  void Remove(TMemRecord* r);
  // 0-based place of r in the list, -1 when absent; logarithmic when keyed.
  int PositionOf(const TMemRecord* r) const;
  // First record whose key columns equal the key (values in stored form, one
  // per key column from the first); -1 when none.
  int FindFirst(const std::vector<int>& columns, const QVariantList& key, bool caseInsensitive,
                bool partial) const;
  bool NamesAnyOf(const std::vector<int>& changedColumns) const;

 private:
  TCustomMemDataSet* dataSet_;
  QString name_;
  QString fields_;
  TIndexOptions options_;
  TMemRecordList list_;
  std::vector<int> columns_;
  std::vector<TFieldType> types_;
};

class TMemIndexDefs {
 public:
  explicit TMemIndexDefs(TCustomMemDataSet* dataSet) : dataSet_(dataSet) {}
  // Adds an index built from the natural list; "Duplicate index name '%s'".
  TMemIndexDef* Add(const QString& name, const QString& fields, TIndexOptions options);
  void Clear();
  void Delete(int i);
  int Count() const { return static_cast<int>(items_.size()); }
  TMemIndexDef* Items(int i) const { return items_.at(i).get(); }
  int IndexOf(const QString& name) const;  // case-insensitive, -1 when absent
  TMemIndexDef* Find(const QString& name) const;

 private:
  TCustomMemDataSet* dataSet_;
  std::vector<std::unique_ptr<TMemIndexDef>> items_;
};

}  // namespace crv
