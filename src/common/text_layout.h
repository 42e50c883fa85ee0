#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace crv {

// Widens a line to width by adding blanks between its words, the gaps on
// the right first. A single word, or a text already that wide, is returned
// trimmed.
QString JustifyLine(const QString& text, int width);

// Splits text into lines of at most width characters at blanks (a word
// longer than the width is cut). The list is cleared first; with justify
// every line but the last is justified. Nothing happens without a list.
void WrapText(const QString& text, int width, QStringList* lines, bool justify);

// The amount in Italian capital words followed by "/" and the two digits of
// the cents (cut, not rounded): 2001.5 -> "DUEMILAUNO/50". Amounts from 0 to
// 999,999,999,999.99; outside that range the result is empty.
QString AmountInWords(double amount);
// A whole number in the same words, without cents: groups of billions,
// millions and thousands (1000 "MILLE", 21000 "VENTUNOMILA"); only the last
// twelve digits count; empty for 0 and below.
QString WholeNumberInWords(qint64 number);
// The words for 1 to 999 (a text of up to three digits); empty for 0.
QString HundredsInWords(const QString& digits);

}  // namespace crv
