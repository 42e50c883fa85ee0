/*
 * Connects the grid's logic to a QWidget: the invalidation hooks become update() calls and
 * paintEvent draws the area Qt asks for.
 */
#include "framework/statusgrid_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "framework/statusgrid_paint.h"

namespace crv {

TScheduling::TScheduling(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer clears the background, so paintEvent must cover the whole event rect, which
  // PaintSchedulingGrid does with its first fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Called from this constructor's body, where virtual calls already reach this class's overrides;
  // from the base constructor they would not.
  CompleteCreation();
}

TScheduling::~TScheduling() = default;

QSize TScheduling::sizeHint() const { return TotalSize(); }

// Width 0 lets a layout make the grid narrower than its columns, but never lower than its rows.
QSize TScheduling::minimumSizeHint() const { return QSize(0, TotalSize().height()); }

void TScheduling::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setFont(font());
  PaintSchedulingGrid(painter, *this, event->rect());
}

void TScheduling::InvalidateCell(int col, int row) { update(CellRect(col, row)); }

void TScheduling::InvalidateRow(int row) {
  const QRect first = CellRect(0, row);
  if (!first.isEmpty()) update(QRect(0, first.top(), width(), first.height()));
}

void TScheduling::InvalidateAll() { update(); }

void TScheduling::LayoutChanged() {
  updateGeometry();
  update();
}

}  // namespace crv
