#pragma once
// TMDataLink: a snapshot of one record, up to 255 fields read by name, kept
// by linked edits and grid columns and filled by the record lookups. Entry 0
// is always empty and answers any name that is not held.
#include <QDateTime>
#include <QString>
#include <array>

#include "data/field.h"

namespace crv {

class TDataSet;

struct TMRecDataLink {
  QString FieldName;
  int IntValue = 0;
  double FloatValue = 0.0;
  QDateTime DateValue;
  QString StrValue;
  TFieldType DataType = ftUnknown;
};

class TMDataLink {
 public:
  static constexpr int MaxFields = 255;

  QString FieldList;  // columns a lookup selects for the snapshot; empty or "*": all

  // Copies the active record of the dataset (its first 255 fields); false
  // without a dataset or when a field cannot be read (the snapshot is then empty).
  bool LoadRecord(TDataSet* dataSet);
  void Clear();
  int Count() const { return count_; }
  // Entry number of the first field with exactly this name (case counts), 0 when none.
  int FindField(const QString& name) const;
  const TMRecDataLink& Entry(int i) const { return entries_.at(i); }

  QString FieldAsString(const QString& name) const;
  int FieldAsInteger(const QString& name) const { return entries_[FindField(name)].IntValue; }
  double FieldAsFloat(const QString& name) const { return entries_[FindField(name)].FloatValue; }
  QDateTime FieldAsDateTime(const QString& name) const { return entries_[FindField(name)].DateValue; }
  bool FieldAsBoolean(const QString& name) const { return entries_[FindField(name)].IntValue == -1; }

 private:
  std::array<TMRecDataLink, MaxFields + 1> entries_;
  int count_ = 0;
};

}  // namespace crv
