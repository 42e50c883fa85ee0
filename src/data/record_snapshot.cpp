/*
 * Copies a dataset's active record into numbered entries and answers for its fields by name.
 * LoadRecord fills entries from 1 upwards, and FindField turns a name into an entry number for the
 * accessors. Entry 0 is never loaded, so an unknown name reads as an empty value.
 */
#include "data/record_snapshot.h"

#include <QLocale>

#include "data/dataset.h"

namespace crv {

namespace {
bool IsIntegerKind(TFieldType t) { return t == ftSmallint || t == ftInteger; }
bool IsFloatKind(TFieldType t) { return t == ftFloat || t == ftCurrency; }
bool IsDateKind(TFieldType t) { return t == ftDate || t == ftDateTime; }
}  // namespace

void TMDataLink::Clear() {
  for (int i = 0; i <= count_; ++i) entries_[i] = TMRecDataLink();
  count_ = 0;
}

bool TMDataLink::LoadRecord(TDataSet* dataSet) {
  Clear();
  if (!dataSet) return false;
  try {
    const int n = std::min(dataSet->FieldCount(), MaxFields);
    for (int i = 0; i < n; ++i) {
      TField* f = dataSet->Fields(i);
      TMRecDataLink& e = entries_[i + 1];
      e.FieldName = f->FieldName();
      e.DataType = f->DataType();
      // A value goes into one member only, so the accessor must suit the column's type:
      // FieldAsFloat does not see the value of an ftInteger column.
      if (IsTextType(f->DataType())) e.StrValue = f->AsString();
      else if (IsIntegerKind(f->DataType())) e.IntValue = f->AsInteger();
      else if (IsFloatKind(f->DataType())) e.FloatValue = f->AsFloat();
      else if (IsDateKind(f->DataType())) e.DateValue = f->AsDateTime();
      else e.StrValue = f->AsString();
      // Counted once complete, so FindField cannot reach a half-read entry.
      count_ = i + 1;
    }
  } catch (const std::exception&) {
    Clear();
    return false;
  }
  return true;
}

int TMDataLink::FindField(const QString& name) const {
  for (int i = 1; i <= count_; ++i)
    if (entries_[i].FieldName == name) return i;
  return 0;
}

QString TMDataLink::FieldAsString(const QString& name) const {
  const TMRecDataLink& e = entries_[FindField(name)];
  if (IsIntegerKind(e.DataType)) return QString::number(e.IntValue);
  if (IsFloatKind(e.DataType)) {
    // The default locale sets the decimal sign: 1234.5 gives "1234,5" under an Italian one, with
    // no thousands separator.
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(e.FloatValue, 'g', 15);
  }
  if (IsDateKind(e.DataType))
    return e.DateValue.isValid() ? e.DateValue.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
  return e.StrValue.trimmed();
}

}  // namespace crv
