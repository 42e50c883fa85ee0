#pragma once
#include <QRect>

class QPainter;

namespace crv {

class SchedulingGrid;

// Background of the grid between and beyond the cells.
extern const char* const kSchedulingGridColor;

// Paints one cell of the status grid into rect; nothing while the grid is
// in a layout, renumbering or load.
void PaintSchedulingCell(QPainter& painter, const SchedulingGrid& grid, int col, int row,
                         const QRect& rect);

// Paints every cell whose rect meets the area.
void PaintSchedulingGrid(QPainter& painter, const SchedulingGrid& grid, const QRect& area);

}  // namespace crv
