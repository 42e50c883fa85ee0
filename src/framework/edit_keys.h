#pragma once
#include <QString>

namespace crv {

// What an edit accepts from the keyboard.
enum class InputKind { FreeText = 0, WholeNumber = 1, DecimalNumber = 2, Date = 3, DigitsOnly = 4 };

// The text one typed character becomes in an edit of the given kind; empty
// when the character is dropped. In a whole-number edit "." types "000"
// (thousands typed quickly); in a decimal edit "." types the decimal comma.
QString FilterTypedText(InputKind kind, QChar c, bool negativeAllowed);

}  // namespace crv
