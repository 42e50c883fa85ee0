/*
 * Prepares and classifies search texts: "ROS" becomes "ROS%", "%ROS" stays as typed and an empty
 * text becomes "%", while "0123" counts as a VAT number and "012" or "01A3" does not.
 */
#include "framework/lookups/search_text.h"

namespace crv {

QString WithTrailingPercent(const QString& text) {
  return text.contains(QLatin1Char('%')) ? text : text + QLatin1Char('%');
}

bool IsVatNumberSearch(const QString& text) {
  if (text.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!text.at(i).isDigit()) return false;
  return true;
}

}  // namespace crv
