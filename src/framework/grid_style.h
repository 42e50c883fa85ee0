#pragma once
// The standard look of every data grid and the frame of the data-entry edits.
#include <QColor>
#include <QString>

class QWidget;

namespace crv {

class TDBGrid;

// Grid colours (as BGR integers in the comments).
inline const QColor kGridBackground(238, 239, 240);  // 15790062
inline const QColor kGridFixed(203, 205, 207);       // 13618635
inline const QColor kGridNormalColumn(255, 255, 255);
inline const QColor kGridReadOnlyColumn(238, 238, 238);  // 15658734
inline const QColor kEditFrameIdle(128, 128, 128);       // 8421504
inline const QColor kEditFrameFocused(0, 134, 198);      // 13010432

// Background, fixed cells, column colours and fonts. A field with a
// negative Tag shows read-only once: -1 becomes 0, -n becomes n.
void StyleGrid(TDBGrid* grid, bool keepFonts = false);
void SetGridFont(TDBGrid* grid, const QString& fontName, int size);

// Paints a one-pixel frame round the whole control (focused colour when it
// has the focus or forced is set) and inside it a frame in the control's
// background colour. Call it at the end of the control's paint event.
void DrawEditBorder(QWidget* control, bool forced = false);

}  // namespace crv
