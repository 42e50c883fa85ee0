/*
 * Fills a report line in one pass over its mask: a marker opens a field, underscores and commas
 * widen it, and the next other character or the end of the line writes the value over it.
 * FieldText returns exactly the field's width, so positions found in the mask stay valid in the
 * output while fields are being replaced. The kind of the value decides whether it suits the
 * marker.
 */
#include "common/template_line.h"

#include "common/currency.h"
#include "common/dates.h"
#include "common/formats.h"

#include <cmath>

namespace crv {
namespace {

bool IsMarker(QChar c) { return c == '#' || c == '$' || c == '!' || c == '%' || c == '@' || c == '&'; }

enum class ValueKind { Number, Date, Text };

ValueKind KindOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
      return ValueKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return ValueKind::Date;
    default:
      // Currency is not a built-in type and has no constant id to use as a case label, so it is
      // recognised by its meta type.
      return v.metaType() == QMetaType::fromType<Currency>() ? ValueKind::Number : ValueKind::Text;
  }
}

double NumberOf(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().ToDouble();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  return v.toDouble();
}

QString DateText(const QVariant& v) {
  QDate d;
  switch (KindOf(v)) {
    case ValueKind::Date:
      d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
      break;
    case ValueKind::Number:
      // The fraction of a day count is a time of day and is dropped: 1.75 gives 31/12/1899. Zero
      // leaves the date null.
      if (const double days = NumberOf(v); days != 0) d = QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
      break;
    case ValueKind::Text:
      break;
  }
  return DateToDMYText(d);
}

QString FieldText(QChar marker, int width, bool comma, int decimals, const QVariant* value) {
  const bool hasValue = value != nullptr;
  if (marker == '@') {
    const QString text = hasValue && KindOf(*value) == ValueKind::Text ? value->toString() : QString();
    return (text + QString(width, ' ')).left(width);
  }
  if (marker == '&') {
    const QString text = hasValue ? DateText(*value) : QString();
    return (text + QString(width, ' ')).left(width);
  }
  int d = 0;
  // Decimals written in the field win: "#____,__" is 8 wide with 2 decimals. A comma with no
  // underscore after it falls back to the marker's default, and '%' keeps 0.
  if (comma && decimals > 0) d = decimals;
  else if (marker == '#' || marker == '!') d = NrDecFromCode("I");
  else if (marker == '$') d = NrDecFromCode("D");
  const double number = hasValue && KindOf(*value) != ValueKind::Text ? NumberOf(*value) : 0.0;
  const QString text = FormatNumberText(number, d, marker == '#' || marker == '$');
  if (text.size() > width) return QString(width, '*');
  return QString(width - text.size(), ' ') + text;
}

}  // namespace

QString FormatTemplate(const PictureMask& mask, const QList<TemplateValue>& values) {
  QString out = mask;
  QChar marker;
  qsizetype start = -1;
  int width = 0, counter = 0, decimals = 0;
  bool comma = false;

  auto complete = [&] {
    if (start < 0) return;
    // The counter starts at 1 for the first marker. A field beyond the end of the list gets no
    // value and shows zero or blanks.
    const QVariant* value = counter - 1 < values.size() ? &values[counter - 1] : nullptr;
    out.replace(start, width, FieldText(marker, width, comma, decimals, value));
    start = -1;
    comma = false;
    decimals = 0;
    marker = QChar();
    width = 0;
  };

  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (IsMarker(c)) {
      // A marker right after a field starts a new one; the earlier field
      // stays as written and its value is skipped.
      ++counter;
      start = i;
      width = 1;
      marker = c;
    } else if (c == '_') {
      ++width;
      if (comma) ++decimals;
    } else if (c == ',' && width > 0) {
      ++width;
      comma = true;
      // Counting restarts here, so a later comma overrides an earlier one.
      decimals = 0;
    } else {
      complete();
    }
  }
  // Closes a field that runs up to the end of the mask.
  complete();
  return out;
}

}  // namespace crv
