#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/currency.h"

namespace crv {

class TDataSet;

// Field types; the ordinals are those written in streamed field lists
// ("CODIVA;1;2;0"), so the order must not change.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint
};

// How each type is held in a record buffer (a QVariant per field; an invalid
// QVariant is null). Datasets that fill buffers themselves store exactly
// these forms:
//   text types (String, FixedChar, WideString, Memo, FmtMemo) -> QString
//   Smallint, Integer, Word, AutoInc -> int;  Largeint -> qlonglong
//   Boolean -> bool;  Float, Currency, BCD -> double
//   Date -> QDate;  Time -> QTime;  DateTime -> QDateTime (local, no zone games)
//   Bytes, VarBytes, Blob, Graphic, Ole kinds, TypedBinary -> QByteArray
bool IsTextType(TFieldType type);
bool IsBlobType(TFieldType type);
bool IsNumericType(TFieldType type);

// Converts any value to the stored form of a type; throws EDatabaseError
// naming the field when it cannot (bad text, out of range, text too long).
QVariant ConvertFieldValue(TFieldType type, int size, const QString& fieldName, const QVariant& v);

// Orders two stored values of one type (nulls as their zero value). With
// caseInsensitive, letters a-z compare as A-Z (no other folding); with
// partial, text compares only over the length of the first value (the key).
int CompareFieldValues(TFieldType type, const QVariant& a, const QVariant& b,
                       bool caseInsensitive = false, bool partial = false);

// What a field holds: a column of the storage (fkData), a value that the
// dataset's OnCalcFields computes for each record (fkCalculated), or a value
// looked up in another dataset by key fields (fkLookup). Calculated and
// lookup fields are never written to the storage.
enum TFieldKind { fkData, fkCalculated, fkLookup };

// One column definition: what a dataset reports about its storage.
struct TFieldDef {
  QString Name;
  TFieldType DataType = ftString;
  int Size = 0;          // characters for text, bytes for Bytes; 0 otherwise
  bool Required = false;
};

class TFieldDefs {
 public:
  virtual ~TFieldDefs() = default;
  TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TFieldDef& Items(int i) { return items_.at(i); }
  const TFieldDef& Items(int i) const { return items_.at(i); }
  int IndexOf(const QString& name) const;  // case-insensitive, -1 when absent
  const TFieldDef* Find(const QString& name) const;
  void Assign(const TFieldDefs& other) { items_ = other.items_; }
  bool operator==(const TFieldDefs& other) const;

 private:
  std::vector<TFieldDef> items_;
};

// A field of an open dataset. It reads and writes the dataset's current
// record buffer (the active record, the edit buffer, or the record under
// test in a filter). Typed access converts as the operator sees values:
// numbers and dates follow the process locale (decimal comma, dd/MM/yyyy).
class TField {
 public:
  TField(TDataSet* dataSet, const TFieldDef& def, int index, TFieldKind kind = fkData);

  TDataSet* DataSet() const { return dataSet_; }
  const QString& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }
  int Index() const { return index_; }          // 0-based in the dataset's fields
  int FieldNo() const { return index_ + 1; }    // 1-based
  bool IsBlob() const { return IsBlobType(type_); }
  TFieldKind FieldKind() const { return kind_; }
  // Calculated or lookup: computed for each record, never stored.
  bool Calculated() const { return kind_ != fkData; }

  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  int Tag = 0;
  QString DisplayLabel;   // empty: the field name
  int DisplayWidth = 0;   // characters; 0: from the size
  // Number formats (format_float.h) of numeric fields, for showing and for
  // editing; empty: the plain text of AsString.
  QString DisplayFormat;
  QString EditFormat;
  QString DisplayName() const { return DisplayLabel.isEmpty() ? name_ : DisplayLabel; }
  Qt::Alignment Alignment() const;

  // Fired after a value is written (OnChange) and before it is kept
  // (OnValidate: the new value is already readable; throw to refuse it).
  std::function<void(TField&)> OnChange;
  std::function<void(TField&)> OnValidate;

  bool IsNull() const;
  QVariant Value() const;            // the stored form, invalid when null
  void SetValue(const QVariant& v);  // converted to the stored form; invalid = null
  void Clear() { SetValue(QVariant()); }
  QVariant OldValue() const;         // the stored record's value, when the dataset keeps it

  QString AsString() const;
  void SetAsString(const QString& text);  // empty text on a non-text field = null
  int AsInteger() const;
  void SetAsInteger(int v) { SetValue(v); }
  qint64 AsLargeInt() const;
  double AsFloat() const;
  void SetAsFloat(double v) { SetValue(v); }
  Currency AsCurrency() const;
  void SetAsCurrency(Currency v) { SetValue(v.ToDouble()); }
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime& v) { SetValue(v); }
  QDate AsDate() const { return AsDateTime().date(); }
  void SetAsDate(const QDate& v) { SetValue(v); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetValue(v); }
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& v) { SetValue(v); }

  // Text of a stored value of this field's type, as AsString shows it.
  QString TextOf(const QVariant& stored) const;
  // The same through DisplayFormat / EditFormat (grids show these).
  QString DisplayTextOf(const QVariant& stored) const;
  QString EditTextOf(const QVariant& stored) const;
  QString DisplayText() const;

 private:
  friend class TDataSet;
  TDataSet* dataSet_;
  QString name_;
  TFieldType type_;
  int size_;
  int index_;
  TFieldKind kind_;
};

}  // namespace crv
