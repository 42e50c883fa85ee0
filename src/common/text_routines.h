#pragma once
#include <QString>
#include <QVariant>

namespace crv {

// A name (of a company, an operator) as the caption of a tab, button or
// menu item: every "&" doubled, so that it shows as written instead of
// underlining the next letter.
QString NameAsCaption(const QString& name);

// Text slicing, separated fields and replacements. Positions are 1-based;
// "trimmed" removes blanks and control characters at both ends.

QString TrimText(const QString& text);

QString StrLeft(const QString& text, int n);
QString StrRight(const QString& text, int n);
// count characters from position from; count 0 means to the end.
QString StrMid(const QString& text, int from, int count);
QString LeftCopy(const QString& text, int n);
QString RightCopy(const QString& text, int n);

// The trimmed part before/after the first occurrence of separator; the
// whole text trimmed when it does not occur.
QString TextBefore(const QString& text, const QString& separator);
QString TextAfter(const QString& text, const QString& separator);
QString TextAfterChar(const QString& text, QChar separator);

// text followed by count copies of ch.
QString Replicate(const QString& text, QChar ch, int count);
// text preceded by copies of ch up to length; unchanged when already longer.
QString PadLeft(const QString& text, QChar ch, int length);

// Replaces every occurrence of searched, left to right; replaced parts are
// never searched again ("a" -> "aa" ends) and an empty searched text
// changes nothing.
void ReplaceAllText(QString& text, const QString& searched, const QString& replacement);
void StrReplaceAll(QString& text, const QString& searched, const QString& replacement);

// Number of separators plus one (an empty text gives 1).
int CountFields(const QString& text, QChar separator);
// The trimmed field at index (from 0); empty when there is none.
QString GetField(const QString& text, QChar separator, int index);
// As GetField, but separators between double quotes do not count, and one
// leading and one trailing quote are removed from the trimmed field.
QString GetCsvField(const QString& text, QChar separator, int index);
// The number of GetCsvField fields before the first empty one.
int CountCsvFields(const QString& text, QChar separator);

// Accented vowels of DOS code page 850 read as Windows text (as they appear
// after a Windows-1252 decode) to the Windows letters, and 0xF0 to a blank;
// AnsiToOemAccents gives back text that writes as the DOS bytes in a
// Windows-1252 file. Both leave an empty or blank text unchanged.
QString OemToAnsiAccents(const QString& text);
QString AnsiToOemAccents(const QString& text);

// The trimmed text read as a number with the current decimal separator
// (no thousands separators); 0 when it is not a number.
double StrToFloatSafe(const QString& text);

// Database yes/no: not 0 is true; true is stored as -1.
bool IntToBool(int value);
int BoolToInt(bool value);
// True for a null value; numbers: 0; everything else: empty text form.
bool IsFieldEmpty(const QVariant& value);
// 1 for a customer code ("C..."), 2 for a supplier ("F..."), else 0.
int CliForKind(const QString& accountCode);
int MaxOf(int a, int b);
int MinOf(int a, int b);
// Truncating integer quotient and remainder.
void DivMod(int dividend, int divisor, int& quotient, int& remainder);

// Process-wide Name=Value list (tax-module flags and the like).
void SetGlobalValue(const QString& name, const QString& value);
// As SetGlobalValue, for a caller that counts the names it adds: a name
// not in the list yet is added only when mayAdd.
enum class GlobalValueSet { Replaced, Added, Refused };
GlobalValueSet SetGlobalValueCounted(const QString& name, const QString& value, bool mayAdd);
qsizetype GlobalValueCount();
QString GetGlobalValue(const QString& name);
// Empties the whole list (the quadro viewer after showing a quadro).
void ClearGlobalValues();

}  // namespace crv
