/*
 * Works out texts, day counts and personal tax code data for form programs. The handlers read
 * their operands from the run and mostly write the result to operand 1, while AutoData and Set2Uff
 * read operand 1 and write to those after it. Date operands pass through PCodeDate, which throws
 * on an invalid date before a result is assigned, so the destination keeps its old value.
 * NameLetters and PCodeDate stand outside the unnamed namespaces and can be called from other
 * files.
 */
#include <QDate>

#include <cmath>

#include "common/clock.h"
#include "common/dates.h"
#include "common/tax_codes.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"

// Form-program opcodes on texts, dates, day counts and the letters and
// birth data of the personal tax code.

namespace crv {

QDate PCodeDate(const QString& text) {
  const QDate date = DateFromDDMMYYYY(text.trimmed());
  if (!date.isValid()) throw ConversionError("'" + text.toStdString() + "' non è una data valida");
  return date;
}

namespace {

// The length is held at 0 or more because QString::left and right return the whole text for a
// negative one.
void Left(TPCodeRun& run) { run.AssignText(1, run.Text(2).left(std::max(0, PCodeCut(run.Number(3))))); }
void Right(TPCodeRun& run) { run.AssignText(1, run.Text(2).right(std::max(0, PCodeCut(run.Number(3))))); }

// Positions count from 1: "ABCDEF" from 3 for 2 gives "CD". Without a fourth operand the text runs
// on to its end.
void Mid(TPCodeRun& run) {
  const QString text = run.Text(2);
  const int from = PCodeCut(run.Number(3));
  if (text.size() < from) {
    run.Assign(1, QString(), 0);
    return;
  }
  // A position of 0 or less is read as 1.
  const int start = std::max(0, from - 1);
  run.AssignText(1, run.n == 4 ? text.mid(start, std::max(0, PCodeCut(run.Number(4)))) : text.mid(start));
}

// Days on the 30/360 basis from the first date to the second.
int CommercialDays(const QDate& first, const QDate& second) {
  // Equal dates give 0 as well, since the first day is not counted here.
  if (first > second) return 0;
  // The 31st counts as the 30th; the end of February is left as it is.
  const int d1 = std::min(first.day(), 30), d2 = std::min(second.day(), 30);
  const int m1 = first.month(), m2 = second.month(), y1 = first.year(), y2 = second.year();
  int days = 0;
  // From 15 November 2020 to 10 February 2022: -5 + 30, one whole year in between as 360, and (2 -
  // 11 + 11) * 30 = 60, in all 445.
  if (y2 > y1) days = d2 - d1 + 30 + (y2 - y1 - 1) * 360 + (m2 - m1 + 11) * 30;
  else if (m2 == m1) days = d2 - d1;
  else days = d2 - d1 + 30 + (m2 - m1 - 1) * 30;
  return std::max(0, days);
}

void CalcGiorni(TPCodeRun& run) {
  const QDate first = PCodeDate(run.Text(2)), second = PCodeDate(run.Text(3));
  int days = 0;
  // 1 to 31 January gives 29 with ANNOCOMM, but 31 without a fourth operand, where both ends
  // count. Another word in operand 4 gives 0.
  if (run.n == 4) days = run.Text(4).trimmed() == QLatin1String("ANNOCOMM") ? CommercialDays(first, second) : 0;
  else days = std::max<qint64>(0, first.daysTo(second) + 1);
  run.AssignNumber(1, days);
}

// Monday to Sunday gives 5, or 6 when operand 4 is not zero. Holidays are not taken off here;
// CalcFeste counts them.
void CalcGiorniLav(TPCodeRun& run) {
  const QDate first = PCodeDate(run.Text(2)), second = PCodeDate(run.Text(3));
  const bool saturdaysWork = run.n == 4 && PCodeCut(run.Number(4)) != 0;
  const qint64 days = first.daysTo(second) + 1;
  int count = 0;
  for (qint64 i = 0; i < days; ++i) {
    const int weekday = first.addDays(i).dayOfWeek();
    if (weekday == Qt::Sunday || (weekday == Qt::Saturday && !saturdaysWork)) continue;
    ++count;
  }
  run.AssignNumber(1, days <= 0 ? 0 : count);
}

void CalcFeste(TPCodeRun& run) {
  const QDate first = PCodeDate(run.Text(2)), second = PCodeDate(run.Text(3));
  const QString specialText = run.Text(4).trimmed();
  // Without a special day the date stays invalid and so equals no day of the loop.
  const QDate special = specialText.isEmpty() ? QDate() : PCodeDate(specialText);
  const qint64 days = first.daysTo(second) + 1;
  // Reversed dates and spans over 365 days, both ends counted, answer 0 before the holiday file is
  // read.
  if (days < 1 || days > 365) {
    run.AssignNumber(1, 0);
    return;
  }
  const QList<QDate> holidays =
      ReadHolidayFile(QuadroFilePath(run.quadro.BinFolder(), QStringLiteral("FESTE"), QLatin1Char('.') + run.Text(5)));
  int count = 0;
  for (qint64 i = 0; i < days; ++i) {
    const QDate day = first.addDays(i);
    // A holiday on a Saturday or Sunday is not counted, and a special day also in the file counts
    // once.
    if (day.dayOfWeek() > Qt::Friday) continue;
    if (day == special || holidays.contains(day)) ++count;
  }
  run.AssignNumber(1, count);
}

void AutoData(TPCodeRun& run) {
  const QString code = run.Text(1).trimmed().toUpper();
  // A code that is short or fails the check leaves operands 2 to 4 untouched.
  if (code.size() < 16 || !CheckTaxCode(code)) return;
  static const QString months = QStringLiteral("ABCDEHLMPRST");
  // The letter's place gives the month: A is 1, H is 6, T is 12.
  const qsizetype m = months.indexOf(code.at(8));
  const int month = m < 0 ? 0 : int(m) + 1;
  int day = code.mid(9, 2).toInt();
  // Women's days are stored with 40 added, so 52 means a woman born on the 12th.
  const bool woman = day > 40;
  if (woman) day -= 40;
  // The century pivots on today's year: a two-digit year not past it is of
  // this century, a later one of the last (the 19yy rule gave 1905 for 2005).
  const int yy = code.mid(6, 2).toInt();
  const int thisYear = Today().year();
  // If today's year is 2025, 25 gives 2025 and 26 gives 1926.
  const int year = (thisYear / 100) * 100 + yy - (yy > thisYear % 100 ? 100 : 0);
  run.AssignText(2, QStringLiteral("%1%2%3")
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(year, 4, 10, QLatin1Char('0')));
  run.AssignText(3, woman ? QString() : QStringLiteral("X"));
  run.AssignText(4, woman ? QStringLiteral("X") : QString());
}

void Set2Uff(TPCodeRun& run) {
  const QString vat = run.Text(1);
  // With fewer than 11 characters operand 2 keeps its value.
  if (vat.size() < 11) return;
  static const QStringList offices = {QStringLiteral("096"), QStringLiteral("097"), QStringLiteral("098"),
                                      QStringLiteral("099"), QStringLiteral("100"), QStringLiteral("120"),
                                      QStringLiteral("121")};
  // The office is read from the eighth to the tenth character.
  run.AssignText(2, offices.contains(vat.mid(7, 3)) ? QStringLiteral("X") : QString());
}

// Knows capitals only, so names have to arrive in upper case.
bool IsVowel(QChar c) { return QStringLiteral("AEIOU").contains(c); }

}  // namespace

// Takes consonants in order, then fills up with vowels. The first-name rule drops the second
// consonant: GIANFRANCO gives GFR. MARCO has only three, so the rule leaves MC and the call is
// repeated without it, giving MRC. A short name such as FO stays at two letters, with no padding.
QString NameLetters(const QString& text, bool firstNameRule) {
  QString letters;
  int consonantsMet = 0;
  for (const QChar c : text) {
    if (letters.size() == 3) break;
    if (IsVowel(c) || c == QLatin1Char(' ')) continue;
    if (firstNameRule && ++consonantsMet == 2) continue;
    letters += c;
  }
  // The repeated call passes false, so it cannot recurse again.
  if (firstNameRule && letters.size() < 3) return NameLetters(text, false);
  for (const QChar c : text) {
    if (letters.size() >= 3) break;
    if (IsVowel(c)) letters += c;
  }
  return letters;
}

namespace {

// A nonzero operand 3 selects the first-name rule.
void CalcCode(TPCodeRun& run) { run.AssignText(1, NameLetters(run.Text(2), run.Number(3) != 0)); }

// The automatic index answers record 1 without an index file.
void IdCodFisc(TPCodeRun& run) {
  TRecAutoIndex request;
  request.operation = run.opcode == PCodeIdCodFiscGet ? QStringLiteral("GET") : QStringLiteral("PUT");
  request.keyValue = run.Text(2);
  request.tableName = run.n >= 3 ? run.Text(3) : QStringLiteral("CODFISC");
  request.keyLength = 16;
  request.folderWord = run.n >= 5 ? run.Text(5) : QStringLiteral("DATI");
  (void)request;
  run.AssignNumber(1, 1);
}

// No operand is assigned here; both texts go straight to the quadro's lookup.
void PListGet(TPCodeRun& run) { run.quadro.LookupValueList(run.Text(1), run.Text(2)); }

}  // namespace

void RegisterTextHandlers(PCodeDispatch& table) {
  table.Set(PCodeLeft, &Left);
  table.Set(PCodeRight, &Right);
  table.Set(PCodeMid, &Mid);
  table.Set(PCodeCalcGiorni, &CalcGiorni);
  table.Set(PCodeCalcGiorniLav, &CalcGiorniLav);
  table.Set(PCodeCalcFeste, &CalcFeste);
  table.Set(PCodeAutoData, &AutoData);
  table.Set(PCodeSet2Uff, &Set2Uff);
  table.Set(PCodeCalcCode, &CalcCode);
  table.Set(PCodeIdCodFiscGet, &IdCodFisc);
  table.Set(PCodeIdCodFiscPut, &IdCodFisc);
  table.Set(PCodePListGet, &PListGet);
}

}  // namespace crv
