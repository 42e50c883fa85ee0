/*
 * Validates Italian VAT numbers and tax codes, reads the birth data out of a tax code and computes
 * the check digits of a payment code line. The character helpers trust their input, so
 * CheckTaxCode has to accept a code before they decode it; DecodeTaxCode sees to that, and
 * AgeFromTaxCode builds on DecodeTaxCode. No state is kept between calls, and refused input comes
 * back as false, 0 or an empty text.
 */
#include "common/tax_codes.h"

#include "common/clock.h"

#include <cmath>

namespace crv {
namespace {

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }
bool IsUpper(QChar c) { return c >= 'A' && c <= 'Z'; }

// Letters that replace the digits 0-9 in the number positions of a code.
constexpr char kOmocodia[] = "LMNPQRSTUV";

bool IsNumberChar(QChar c) { return IsDigit(c) || (IsUpper(c) && QByteArray(kOmocodia).contains(char(c.unicode()))); }

// The index in kOmocodia is the digit itself: L gives 0 and V gives 9. Other characters come back
// unchanged.
QChar DigitOf(QChar c) {
  if (IsDigit(c)) return c;
  const int i = QByteArray(kOmocodia).indexOf(char(c.unicode()));
  return i < 0 ? c : QChar('0' + i);
}

// Digits and letters share the table, so '1' and 'B' both give 0. The character must be a digit or
// a capital, or the index falls outside the table.
int OddValue(QChar c) {
  static constexpr int values[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  const int i = IsDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
  return values[i];
}

int EvenValue(QChar c) { return IsDigit(c) ? c.unicode() - '0' : c.unicode() - 'A'; }

int Number(const QString& text) {
  int n = 0;
  for (QChar c : text) n = n * 10 + DigitOf(c).unicode() - '0';
  return n;
}

}  // namespace

bool IsAllUpperLetters(const QString& text) {
  for (QChar c : text)
    if (!IsUpper(c)) return false;
  return true;
}

bool IsAllDigits(const QString& text) {
  for (QChar c : text)
    if (!IsDigit(c)) return false;
  return true;
}

bool CheckVatNumber(const QString& text) {
  if (text.isEmpty()) return true;
  if (text.size() != 11 || !IsAllDigits(text)) return false;
  int sum = 0;
  for (int i = 0; i < 10; ++i) {
    const int d = text[i].unicode() - '0';
    if (i % 2 == 0) {
      sum += d;
    } else {
      const int twice = d * 2;
      // A doubled digit counts as the sum of its two digits: 7 gives 14, which adds 5.
      sum += twice > 9 ? twice - 9 : twice;
    }
  }
  // A sum of 37 needs the check digit 3; a sum of 40 needs 0, not 10.
  const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
  return text[10].unicode() - '0' == check;
}

bool CheckTaxCode(const QString& text) {
  if (text.isEmpty() || CheckVatNumber(text)) return true;
  if (text.size() != 16) return false;
  for (int p : {0, 1, 2, 3, 4, 5, 8, 11})
    if (!IsUpper(text[p])) return false;
  for (int p : {6, 7, 9, 10, 12, 13, 14})
    if (!IsNumberChar(text[p])) return false;
  int sum = 0;
  // The index starts at 0, so even indexes are the odd positions of the code. The checks above
  // leave just digits and capitals here.
  for (int i = 0; i < 15; ++i) sum += (i % 2 == 0) ? OddValue(text[i]) : EvenValue(text[i]);
  return text[15] == QChar('A' + sum % 26);
}

bool DecodeTaxCode(const QString& code, QString* municipality, QString* sex, QDate* birthDate, const QDate& today) {
  // The length test comes on top of CheckTaxCode, which also accepts an empty text and 11-digit
  // company codes.
  if (code.size() != 16 || !CheckTaxCode(code)) return false;
  QString place = code.mid(11, 4);
  // The first character is a true letter and stays; "H5LM" becomes "H501".
  for (int i = 1; i < 4; ++i) place[i] = DigitOf(place[i]);
  if (municipality) *municipality = place;
  int day = Number(code.mid(9, 2));
  const bool woman = day > 40;
  if (woman) day -= 40;
  if (sex) *sex = woman ? "F" : "M";
  static const QString months = "ABCDEHLMPRST";
  const int month = months.indexOf(code[8]) + 1;
  const int yy = Number(code.mid(6, 2));
  const QDate now = today.isValid() ? today : Today();
  int year = now.year() - now.year() % 100 + yy;
  QDate birth = month > 0 ? QDate(year, month, day) : QDate();
  // With a today in 2024, the year 30 first gives 2030, which is in the future, and so becomes
  // 1930.
  if (birth.isValid() && birth > now) birth = QDate(year - 100, month, day);
  if (birthDate) *birthDate = birth.isValid() ? birth : QDate();
  return true;
}

int AgeFromTaxCode(const QString& code, const QDate& at) {
  if (code.size() != 16 || !at.isValid()) return 0;
  QDate birth;
  if (!DecodeTaxCode(code, nullptr, nullptr, &birth) || !birth.isValid() || at < birth) return 0;
  int age = at.year() - birth.year();
  int birthdayDay = birth.day();
  if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(at.year())) birthdayDay = 28;
  const QDate birthday(at.year(), birth.month(), birthdayDay);
  // Someone born on 10 May 2000 is still 19 on 10 May 2020 and 20 the day after. On the day of
  // birth this gives -1, which the return raises to 0.
  if (at <= birthday) --age;
  return age < 0 ? 0 : age;
}

QString CalcCodline(const QString& code4, const QString& code8, const QString& year, const QString& code2,
                    const QString& kind1, double amount) {
  if (code4.size() != 4 || code8.size() < 8 || (year.size() != 2 && year.size() != 4) || code2.size() != 2 ||
      kind1.size() != 1 || amount < 0)
    return {};
  const QString y2 = year.right(2);
  const QString y4 = year.size() == 4 ? year : "20" + year;
  const QString amountText =
      kind1 == "6" ? QString("0000000000")
                   : ("0000000000" + QString::number(qint64(std::trunc(amount)))).right(10);
  const QString body = code8.left(8) + y2 + "1" + code2 + kind1;
  // The work text has 35 characters: amount 10, year 4, code4 4, body 14, then places for the pair
  // (33-34) and the check digit (35).
  QString w = amountText + y4 + code4 + body + "00" + "0";

  // Positions count from 1, and a character that is not a digit weighs 0.
  auto digit = [&](int pos) { return w[pos - 1].isDigit() ? w[pos - 1].digitValue() : 0; };
  int pairSum = 0;
  for (int part = 0; part < 4; ++part) {
    qint64 n = 0;
    for (int i = 1; i <= 8; ++i) n = n * 10 + digit(part * 8 + i);
    pairSum += int(n / 99 + n % 99);
  }
  const QString pair = QString::number(pairSum % 99).rightJustified(2, '0');
  w.replace(32, 2, pair);
  int weighted = 0;
  for (int p = 1; p <= 34; ++p) weighted += digit(p) * (36 - p);
  const int r = weighted % 11;
  // A remainder of 4 gives 7. Remainder 1 would give 10, which does not fit one digit, so it
  // becomes 0.
  const int check = (r == 0 || r == 1) ? 0 : 11 - r;
  return body + pair + QString::number(check);
}

}  // namespace crv
