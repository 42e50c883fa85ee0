#include "framework/form_scroll_area.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace crv {

namespace {

// The rectangle of `child`, in the coordinates of `card`, that must be seen:
// the current cell of a grid, else the control's left part when it is wider
// than `viewWidth`, else the whole control.
QRect KeyboardPlace(QWidget* card, QWidget* child, int viewWidth) {
  QWidget* control = child;
  for (QWidget* w = child; w && w != card; w = w->parentWidget()) {
    if (qobject_cast<QAbstractItemView*>(w)) {
      control = w;
      break;
    }
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->currentIndex().isValid()) {
    const QRect cell = view->visualRect(view->currentIndex()).intersected(view->viewport()->rect());
    if (!cell.isEmpty()) return QRect(view->viewport()->mapTo(card, cell.topLeft()), cell.size());
  }
  QRect place(control->mapTo(card, QPoint(0, 0)), control->size());
  if (place.width() > viewWidth) place.setWidth(viewWidth);
  return place;
}

}  // namespace

void FormScrollArea::ShowKeyboardPlace(QWidget* child) {
  QWidget* card = widget();
  if (!card || !child || !card->isAncestorOf(child)) return;
  // A little of what surrounds it too, as the card was laid out.
  constexpr int kMargin = 20;
  const QRect place = KeyboardPlace(card, child, viewport()->width()).adjusted(-kMargin, -kMargin, kMargin, kMargin);
  const QRect seen(-card->pos(), viewport()->size());
  if (seen.contains(place)) return;
  // Right and bottom first, so that a place larger than the view shows its
  // top left corner.
  if (place.right() > seen.right()) horizontalScrollBar()->setValue(place.right() - viewport()->width() + 1);
  if (place.left() < seen.left() || place.width() >= viewport()->width())
    horizontalScrollBar()->setValue(place.left());
  if (place.bottom() > seen.bottom()) verticalScrollBar()->setValue(place.bottom() - viewport()->height() + 1);
  if (place.top() < seen.top() || place.height() >= viewport()->height())
    verticalScrollBar()->setValue(place.top());
}

bool FormScrollArea::focusNextPrevChild(bool next) {
  // Not QScrollArea's own: it centres a control wider than the view.
  if (!QWidget::focusNextPrevChild(next)) return false;
  ShowKeyboardPlace(focusWidget());
  return true;
}

}  // namespace crv
