/*
 * Breaks text into lines of a given width and spells numbers in Italian words. WrapText cuts the
 * lines and passes them to JustifyLine if asked. An amount goes down three levels: AmountInWords
 * separates the cents, WholeNumberInWords cuts the rest into groups of three digits, and
 * HundredsInWords spells one group. Zero gives no words, so 0.5 reads "/50".
 */
#include "common/text_layout.h"

#include "common/text_routines.h"

#include <cmath>

namespace crv {

QString JustifyLine(const QString& text, int width) {
  const QString t = TrimText(text);
  if (t.size() >= width) return t;
  QStringList words = t.split(' ', Qt::SkipEmptyParts);
  if (words.size() <= 1) return t;
  qsizetype letters = 0;
  for (const QString& w : words) letters += w.size();
  qsizetype blanks = width - letters;
  // Each pass adds one blank per gap from the right: "A B C" at width 8 has 5 blanks to share and
  // becomes "A  B   C". The limit of 84 passes caps a gap at 84 blanks, so a very wide line may
  // stay short.
  for (int pass = 0; pass < 84 && blanks > 0; ++pass)
    for (qsizetype i = words.size() - 2; i >= 0 && blanks > 0; --i, --blanks) words[i] += ' ';
  return words.join(QString());
}

void WrapText(const QString& text, int width, QStringList* lines, bool justify) {
  if (!lines) return;
  lines->clear();
  QString rest = text;
  if (width > 0) {
    while (rest.size() > width) {
      const QString chunk = rest.left(width);
      if (chunk.endsWith(' ')) {
        lines->append(chunk);
        rest.remove(0, width);
      } else if (const qsizetype blank = chunk.lastIndexOf(' '); blank < 0) {
        lines->append(TrimText(chunk));
        rest.remove(0, width);
      } else {
        lines->append(TrimText(chunk.left(blank)));
        rest.remove(0, blank + 1);
      }
      // A blank left at the start could be the sole one in the next chunk and would then produce
      // an empty line.
      rest = TrimText(rest);
    }
  }
  lines->append(rest);
  if (justify)
    for (qsizetype i = 0; i + 1 < lines->size(); ++i) (*lines)[i] = JustifyLine((*lines)[i], width);
}

QString HundredsInWords(const QString& digits) {
  static const char* const kWords[] = {
      "",       "UNO",     "DUE",     "TRE",         "QUATTRO",  "CINQUE",      "SEI",      "SETTE",
      "OTTO",   "NOVE",    "DIECI",   "UNDICI",      "DODICI",   "TREDICI",     "QUATTORDICI", "QUINDICI",
      "SEDICI", "DICIASSETTE", "DICIOTTO", "DICIANNOVE", "VENTI", "VENTUNO"};
  static const char* const kTens[] = {"",         "DIECI",    "VENTI",   "TRENTA", "QUARANTA",
                                      "CINQUANTA", "SESSANTA", "SETTANTA", "OTTANTA", "NOVANTA"};
  bool ok = false;
  const int n = digits.trimmed().toInt(&ok);
  // Zero is refused, so an empty last group adds nothing to a longer number.
  if (!ok || n <= 0 || n > 999) return {};
  const int h = n / 100, r = n % 100;
  QString out;
  if (h == 1) out = "CENTO";
  else if (h > 1) out = QString(kWords[h]) + "CENTO";
  // The table reaches 21, and its entry 0 is empty, so 100 is plain "CENTO". Above that, 45 joins
  // "QUARANTA" and "CINQUE".
  if (r <= 21) return out + kWords[r];
  return out + kTens[r / 10] + kWords[r % 10];
}

QString WholeNumberInWords(qint64 number) {
  if (number <= 0) return {};
  // Only the last twelve digits are spelled (billions at most).
  const QString whole = QString::number(number % 1000000000000LL);
  if (whole.size() <= 3) return HundredsInWords(whole);
  // 2001 becomes "000000002001": the group 002 gives "DUEMILA" and the last three digits add
  // "UNO".
  const QString padded = whole.rightJustified(12, '0');
  struct Group { const char* many; const char* one; } groups[] = {
      {"MILIARDI", "UNMILIARDO"}, {"MILIONI", "UNMILIONE"}, {"MILA", "MILLE"}};
  QString out;
  for (int g = 0; g < 3; ++g) {
    const QString part = padded.mid(g * 3, 3);
    const int value = part.toInt();
    if (value == 1) out += groups[g].one;
    else if (value > 1) out += HundredsInWords(part) + groups[g].many;
  }
  return out + HundredsInWords(padded.right(3));
}

QString AmountInWords(double amount) {
  // Written as a negation so that a NaN is refused too.
  if (!(amount >= 0) || amount >= 1e12) return {};
  // The shortest general form; cents are cut from its decimals.
  QString text = QString::number(amount, 'g', 15);
  // Below 1e12, fifteen digits give an exponent just for tiny amounts: 0.00001 prints as "1e-05"
  // and is turned into "0.00".
  if (text.contains('e')) text = QString::number(amount, 'f', 2);
  qsizetype mark = text.indexOf('.');
  if (mark < 0) mark = text.indexOf(',');
  const QString whole = mark < 0 ? text : text.left(mark);
  const QString decimals = mark < 0 ? QString() : text.mid(mark + 1);
  // The added zeros complete a short fraction: "5" becomes "500" and is cut to "50".
  return WholeNumberInWords(whole.toLongLong()) + '/' + (decimals + "00").left(2);
}

}  // namespace crv
