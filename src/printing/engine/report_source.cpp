/*
 * Two row sources for a report: one steps a dataset's cursor, the other hands out a map that a
 * callback refills. Value and Text read whatever row is current, so a successful Fetch has to come
 * first.
 */
#include "printing/engine/report_source.h"

#include "data/dataset.h"
#include "data/format_float.h"

namespace crv {

namespace {

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TDataSetSource::Restart() { started_ = false; }

bool TDataSetSource::Fetch() {
  if (!dataSet_.Active()) return false;
  // Restart only clears the flag; the cursor goes back to the first record here, on the next
  // fetch.
  if (!started_) {
    started_ = true;
    dataSet_.First();
  } else {
    dataSet_.Next();
  }
  return !dataSet_.Eof() && !dataSet_.IsEmpty();
}

QVariant TDataSetSource::Value(const QString& field) const {
  TField* f = dataSet_.FindField(field);
  return f ? f->Value() : QVariant();
}

QString TDataSetSource::Text(const QString& field, const QString& format) const {
  TField* f = dataSet_.FindField(field);
  if (!f) return {};
  // A null number gives an empty text instead of a formatted 0.
  if (!format.isEmpty() && IsNumericType(f->DataType()))
    return f->IsNull() ? QString() : FormatFloat(format, f->AsFloat());
  return f->DisplayText();
}

QString TPullSource::Text(const QString& field, const QString& format) const {
  const QVariant v = row_.value(field);
  if (!format.isEmpty() && IsNumber(v)) return FormatFloat(format, v.toDouble());
  return v.toString();
}

}  // namespace crv
