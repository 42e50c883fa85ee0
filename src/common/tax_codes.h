#pragma once
#include <QDate>
#include <QString>

namespace crv {

// Italian VAT numbers (partita IVA) and tax codes (codice fiscale).

// True for an empty text; otherwise 11 digits whose last is the check digit.
bool CheckVatNumber(const QString& text);
// True for an empty text or a valid VAT number (a company's code);
// otherwise a 16-character person's code in capitals: letters at 1-6, 9
// and 12, digits at 7, 8, 10, 11, 13-15 (or the letters L M N P Q R S T U V
// that stand for them when codes collide), and the check letter at 16.
bool CheckTaxCode(const QString& text);
// The municipality code (positions 12-15), sex ("M" or "F", a woman's day
// being raised by 40) and birth date of a valid person's code. The century
// is the one that puts the birth date within the hundred years up to today
// (a null today means the clock's). The date stays null when the code holds
// an impossible date; the result is still true.
bool DecodeTaxCode(const QString& code, QString* municipality, QString* sex, QDate* birthDate,
                   const QDate& today = QDate());
// Age in whole years at the date: the new age counts from the day after the
// birthday (29 February counts on the 28th in other years); 0 when the code
// holds no valid birth date or the date is before it. The century of the
// birth is decoded against the clock's today.
int AgeFromTaxCode(const QString& code, const QDate& at);

bool IsAllUpperLetters(const QString& text);
bool IsAllDigits(const QString& text);

// The 17-character code line of a payment form; empty when an argument has
// the wrong length or the amount is negative. Kind "6" ignores the amount.
QString CalcCodline(const QString& code4, const QString& code8, const QString& year, const QString& code2,
                    const QString& kind1, double amount);

}  // namespace crv
