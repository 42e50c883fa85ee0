/*
 * Maps one typed character to the text an edit takes in, by input kind alone and with no state. An
 * empty result drops the key, and one key can yield several characters.
 */
#include "framework/edit_keys.h"

namespace crv {

QString FilterTypedText(InputKind kind, QChar c, bool negativeAllowed) {
  const bool number = kind == InputKind::WholeNumber || kind == InputKind::DecimalNumber;
  // Decided before the switch, where the number kinds would drop it. The place of the minus within
  // the text is not checked here.
  if (c == '-' && number) return negativeAllowed ? QStringLiteral("-") : QString();
  // Only ASCII digits count, so digits of other scripts are dropped outside free text.
  const bool digit = c >= '0' && c <= '9';
  switch (kind) {
    case InputKind::FreeText:
      return QString(c);
    case InputKind::WholeNumber:
      if (c == '.') return QStringLiteral("000");
      return digit ? QString(c) : QString();
    case InputKind::DecimalNumber:
      if (c == '.' || c == ',') return QStringLiteral(",");
      return digit ? QString(c) : QString();
    case InputKind::Date:
      return digit || c == '/' ? QString(c) : QString();
    case InputKind::DigitsOnly:
      return digit ? QString(c) : QString();
  }
  return QString();
}

}  // namespace crv
