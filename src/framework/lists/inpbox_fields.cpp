/*
 * Parses the text that describes an input box's fields and, once the box is confirmed, walks its
 * values by position to collect the filled ones with their names.
 */
#include "framework/lists/inpbox_fields.h"

#include <stdexcept>

namespace crv {

bool InpBoxField::HasEdit() const {
  static const QStringList kinds = {"A", "B", "C", "CF", "P", "PW", "D", "!", "#", "%"};
  return kinds.contains(type);
}

QList<InpBoxField> ParseInpBoxFieldList(const QString& fieldList) {
  QList<InpBoxField> out;
  const QStringList items = fieldList.split(QLatin1Char(';'));
  for (int i = 0; i < items.size() && i < 100; ++i) {
    if (items.at(i).trimmed().isEmpty()) break;
    const QStringList p = items.at(i).split(QLatin1Char(','));
    InpBoxField f;
    f.label = p.value(0).trimmed();
    f.type = p.value(1).trimmed().toUpper();
    bool ok = false;
    f.length = p.value(2).trimmed().toInt(&ok);
    // A length is required: "Name,A" gives an empty text here and throws, while missing or
    // unreadable decimals fall back to 0.
    if (!ok) throw std::invalid_argument("'" + p.value(2).trimmed().toStdString() + "' non è un numero intero valido");
    f.decimals = p.value(3).trimmed().toInt(&ok);
    if (!ok) f.decimals = 0;
    out << f;
  }
  return out;
}

InpBoxResults ComputeInpBoxResults(const QVariantList& values, const QString& names) {
  InpBoxResults r;
  const QStringList nameList = names.split(QLatin1Char(';'));
  QStringList filled;
  for (int k = 0; k < values.size(); ++k) {
    const QVariant& v = values.at(k);
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    if (empty) {
      if (r.FirstEmpty == 0) r.FirstEmpty = k;
      continue;
    }
    ++r.FilledCount;
    // A value beyond the last name given adds an empty name.
    filled << nameList.value(k).trimmed();
    // The count and the names go on past this cap: 40 filled values give FilledCount 40 but 31
    // stored values.
    if (r.FilledValues.size() < 31) r.FilledValues << v;
  }
  r.FilledNames = filled.join(QLatin1Char(';'));
  return r;
}

}  // namespace crv
