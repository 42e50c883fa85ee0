/*
 * Writes fixed-width records from a layout and a name=value list. BuildTelRecord finds the section
 * of a letter, resolves the source of each layout line to a literal, a marker or a looked-up
 * value, and passes it with the line's position, type and width to PutTelField. PutTelField
 * formats the types "X" and "N" itself, converting euro amounts on request, and leaves other types
 * to PutRecordField. The record is changed in place and shared by these steps.
 */
#include "taxlinks/engine/telematic_records.h"

#include "common/rounding.h"
#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/study_records.h"

namespace crv {

namespace {
// One euro is 1936.27 lire, hence 1.93627 thousand.
constexpr double kLireFactor = 1.93627;
}

// Rounding makes the two conversions inexact inverses: 100 euro give 193.627, stored as 194, and
// 194 goes back to 100.19.
double EuroToThousandLire(double euro) { return RoundHalfUp(0, euro * kLireFactor); }
double ThousandLireToEuro(double lire) { return RoundHalfUp(2, lire / kLireFactor); }

void PutTelField(QString& record, const QString& value, int position, const QString& type, int length, bool convert) {
  // A field that does not fit the record is passed over silently, leaving the record as it was.
  if (position < 1 || length < 1 || position + length - 1 > kStudyRecordLength) return;
  if (type == QLatin1String("X")) {
    PutRecordField(record, value.trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), position,
                   QStringLiteral("AN"), length);
    return;
  }
  if (type != QLatin1String("N")) {
    PutRecordField(record, value, position, type, length);
    return;
  }
  QString v = value.trimmed();
  if (length == 1 && v.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) v = QStringLiteral("1");
  double n = 0;
  // Only text shorter than the field is converted: in width 11, "100" becomes 194 and is then
  // zero-filled, while "00000000100" is written unchanged. A ticked width-1 field fills its width
  // and so also escapes conversion.
  if (v.size() < length && convert && ReadStudyNumber(v, &n) && n != 0) v = StudyNumberText(EuroToThousandLire(n));
  if (v.size() < length) v = QString(length - v.size(), QLatin1Char('0')) + v;
  // Padding first guarantees that the replaced range exists; replacing it with exactly length
  // characters keeps the record's size.
  if (record.size() < kStudyRecordLength) record = record.leftJustified(kStudyRecordLength, QLatin1Char(' '));
  record.replace(position - 1, length, v.right(length));
}

QString BuildTelRecord(const QString& letter, const SectorStudyLayout& layout, const QStringList& values,
                       const QString& annoMod, bool convert) {
  QString record = BlankStudyRecord();
  const QString marker = QStringLiteral("=\"") + letter + QLatin1Char('"');
  int start = -1;
  for (int i = 0; i < layout.size() && start < 0; ++i)
    if (layout[i].source == marker) start = i;
  if (start < 0) return record;
  // Starts on the marker line itself, whose quoted letter is written as a literal and so puts the
  // record kind in place.
  for (int i = start; i < layout.size(); ++i) {
    const LayoutLine& line = layout[i];
    QString source = line.source;
    if (source.startsWith(QLatin1Char('='))) source.remove(0, 1);
    if (source.size() >= 2 && source.startsWith(QLatin1Char('"')) && source.endsWith(QLatin1Char('"'))) {
      PutTelField(record, source.mid(1, source.size() - 2), line.position, line.type, line.length, convert);
      continue;
    }
    if (source == QLatin1String("@SKIP")) {
      // An empty value still fills the field: zeros for "N", "0" for "X".
      PutTelField(record, QString(), line.position, line.type, line.length, false);
      continue;
    }
    if (source == QLatin1String("@NEWLINE")) {
      PutRecordField(record, QStringLiteral("\r\n"), line.position, QStringLiteral("NOTRIM"), line.length);
      break;
    }
    if (source == QLatin1String("@ANNOMOD")) {
      // Conversion is off whatever the caller asked, so annoMod is never multiplied as an amount.
      PutTelField(record, annoMod, line.position, line.type, line.length, false);
      continue;
    }
    const qsizetype arrow = source.indexOf(QLatin1String("->"));
    if (arrow >= 0) source = source.mid(arrow + 2);
    if (source.trimmed().isEmpty()) continue;
    PutTelField(record, ListValue(values, source.trimmed()), line.position, line.type, line.length, convert);
  }
  return record;
}

void TelStudyHeader(QString& record, const QString& taxCode, const QString& name) {
  BuildStudyHeader(record, taxCode, name);
}
void TelStudyTrailer(QString& record, const QString& taxCode, const QString& name) {
  BuildStudyTrailer(record, taxCode, name);
}
void TelStudyHeaderDated(QString& record, const QString& taxCode, const QString& name) {
  BuildStudyHeaderDated(record, taxCode, name);
}
void TelStudyTrailerDated(QString& record, const QString& taxCode, const QString& name) {
  BuildStudyTrailerDated(record, taxCode, name);
}

}  // namespace crv
