/*
 * Converts between QColor and integers with red in the lowest byte: "#FF8000" becomes 0x0080FF, or
 * 33023.
 */
#include "framework/colour.h"

namespace crv {

QColor ColorFromBgr(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int BgrFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

int BgrFromHtml(const QString& html) {
  QColor c(html);
  // QColor also accepts names such as "red"; the # test rejects them.
  if (!html.startsWith('#') || !c.isValid()) return -1;
  return BgrFromColor(c);
}

}  // namespace crv
