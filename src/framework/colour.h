#pragma once
#include <QColor>

namespace crv {

// Colours are stored as Windows integers in blue-green-red order
// (0x00BBGGRR). These two routines are the only conversion.
QColor ColorFromBgr(int bgr);
int BgrFromColor(const QColor& color);

// "#RRGGBB" -> BGR integer; -1 when the text is not a colour.
int BgrFromHtml(const QString& html);

}  // namespace crv
