/*
 * Cuts, pads and spells text, with no state kept between calls. CountTokens and TokenAt work on a
 * local copy that CutToken consumes from the left, so the caller's text stays whole.
 */
#include "invoicing/engine/doc_text_helpers.h"

#include "common/text_layout.h"
#include "common/text_routines.h"

namespace crv {

QString PadLeftWith(const QString& text, QChar ch, int length) { return PadLeft(text, ch, length); }

QString PadRightWith(const QString& text, QChar ch, int length) {
  return text.size() >= length ? text : Replicate(text, ch, length - int(text.size()));
}

QString SpaceString(int count) { return QString(qMax(0, count), QLatin1Char(' ')); }

QString CutToken(QString& text, QChar separator) {
  const qsizetype at = text.indexOf(separator);
  if (at < 0) {
    QString whole = text;
    text.clear();
    return whole;
  }
  const QString part = text.left(at);
  text.remove(0, at + 1);
  return part;
}

int CountTokens(const QString& text, QChar separator) {
  QString rest = text;
  int count = 0;
  while (!CutToken(rest, separator).isEmpty()) ++count;
  return count;
}

// "27,80" with index 1: one cut leaves "80", which the last CutToken returns whole. With index 2
// no separator is left after the first cut, so the result is empty.
QString TokenAt(const QString& text, QChar separator, int index) {
  if (index < 0) return {};
  QString rest = text;
  for (int i = 0; i < index; ++i) {
    if (!rest.contains(separator)) return {};
    CutToken(rest, separator);
  }
  return CutToken(rest, separator);
}

int TrailingNumber(const QString& text) {
  qsizetype start = text.size();
  while (start > 0 && text.at(start - 1) >= QLatin1Char('0') && text.at(start - 1) <= QLatin1Char('9')) --start;
  // "x007" stops at start 1 and reads "007" as 7. A run of digits too long for an int also gives
  // 0, because toInt returns 0 on overflow.
  if (start == text.size() || start == 0) return 0;
  return text.mid(start).toInt();
}

QString DocHundredsInWords(const QString& digits) { return HundredsInWords(digits); }

QString DocAmountInWords(qint64 amount) { return WholeNumberInWords(amount < 0 ? -amount : amount); }

int IntMax(int a, int b) { return MaxOf(a, b); }
int IntMin(int a, int b) { return MinOf(a, b); }

}  // namespace crv
