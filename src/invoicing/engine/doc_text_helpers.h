#pragma once
// Small text and number routines of the model designer and the document
// printers. None fails on any text.
#include <QChar>
#include <QString>

namespace crv {

// The text preceded (followed) by copies of ch until it is `length` long; a
// longer text is returned unchanged.
QString PadLeftWith(const QString& text, QChar ch, int length);
QString PadRightWith(const QString& text, QChar ch, int length);
// `count` blanks.
QString SpaceString(int count);

// The part of text before the first separator; text loses that part and the
// separator. Without a separator the whole text is the result and text
// becomes empty.
QString CutToken(QString& text, QChar separator);
// Parts cut with CutToken until one is empty: "27,80" 2, "27,,80" 1, "" 0.
int CountTokens(const QString& text, QChar separator);
// The characters between the index-th separator (from 0) and the next one,
// untrimmed; empty when the text has fewer parts.
QString TokenAt(const QString& text, QChar separator, int index);

// The number written by the digits that end the text ("Campo12" 12, "x007"
// 7); 0 for an empty text, one ending in a non-digit, or digits only.
int TrailingNumber(const QString& text);

// The number 0..999 of a digit text in Italian capital words, empty for 0.
QString DocHundredsInWords(const QString& digits);
// A whole amount in Italian capital words by groups of billions, millions
// and thousands ("DUEMILIONIUNO"); a negative amount spells its absolute
// value, 0 gives an empty text.
QString DocAmountInWords(qint64 amount);

int IntMax(int a, int b);
int IntMin(int a, int b);

}  // namespace crv
