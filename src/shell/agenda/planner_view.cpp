/*
 * Shows items on an hour grid with one column per day and turns mouse and keyboard input into
 * signals. Layout is the one source of item rectangles for painting, hit testing and the drag
 * outline; the widget uses it with hours 0 to 24, PaintTo with the hours it is given. Selection
 * and drag are held as item keys, 0 meaning none, so they outlast a new list that still has the
 * key. A drag leaves items_ alone: the release emits a shifted copy, and the new times show only
 * once SetItems brings them.
 */
#include "shell/agenda/planner_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "common/clock.h"
#include "shell/agenda/planner_paint.h"

namespace crv {

namespace {
constexpr int kMinItemMinutes = 15;
constexpr qreal kMinItemHeight = 18;
constexpr int kWorkFrom = 8, kWorkTo = 18;

// Signed, so an item across midnight can be measured from either day: 22:00 the day before gives
// -120, 02:00 the day after 1560.
double MinutesInto(const QDateTime& t, const QDate& day) {
  const qint64 secs = QDateTime(day, QTime(0, 0)).secsTo(t);
  return secs / 60.0;
}
}  // namespace

TPlannerView::TPlannerView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(kHeaderHeight + 24 * kHourHeight);
  // Qt no longer clears the background, so PaintTo has to fill the whole rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  first_ = Today();
}

void TPlannerView::SetDays(const QDate& first, int positions) {
  first_ = first;
  // Column widths are divided by positions_, so it must stay at least 1.
  positions_ = qMax(1, positions);
  update();
}

void TPlannerView::SetItems(const QList<PlannerItem>& items) {
  items_ = items;
  bool found = false;
  for (const PlannerItem& it : items_) found = found || it.key == selectedKey_;
  // A key missing from the new list drops the selection without emitting itemSelected.
  if (!found) selectedKey_ = 0;
  update();
}

void TPlannerView::SetLook(const PlannerLook& look) {
  look_ = look;
  update();
}

const PlannerItem* TPlannerView::SelectedItem() const {
  if (selectedKey_ == 0) return nullptr;
  for (const PlannerItem& it : items_)
    if (it.key == selectedKey_) return &it;
  return nullptr;
}

void TPlannerView::SelectKey(qint64 key) {
  if (key == selectedKey_) return;
  // Stored before the signal, so a slot already reads the new selection; a slot that sets the same
  // key again ends at the check above.
  selectedKey_ = key;
  update();
  emit itemSelected(key);
}

QSize TPlannerView::sizeHint() const { return {640, kHeaderHeight + 24 * kHourHeight}; }

QRectF TPlannerView::Area() const { return QRectF(rect()); }

qreal TPlannerView::HourHeight() const { return (height() - kHeaderHeight) / 24.0; }

// Seconds are dropped. At the minimum height of 1078 an hour takes 44 pixels, so 09:30 gives 22 +
// 570 * 44 / 60 = 440.
int TPlannerView::YOfTime(const QTime& t) const {
  return kHeaderHeight + qRound((t.hour() * 60 + t.minute()) * HourHeight() / 60.0);
}

// The range only widens: 06:15 to 19:30 gives 6 to 20. An item begun before the first shown day
// pulls the start to 0, and one ending on a later day than it began pushes the end to 24.
void TPlannerView::UsedHours(int* firstHour, int* lastHour) const {
  int from = 8, to = 19;
  const QDate last = first_.addDays(positions_);
  for (const PlannerItem& it : items_) {
    if (it.end < QDateTime(first_, QTime(0, 0)) || it.start >= QDateTime(last, QTime(0, 0)))
      continue;
    if (it.start.date() >= first_) from = qMin(from, it.start.time().hour());
    else from = 0;
    if (it.end.date() < last && it.end.date() == it.start.date())
      to = qMax(to, it.end.time().hour() + (it.end.time().minute() > 0 ? 1 : 0));
    else
      to = 24;
  }
  *firstHour = from;
  *lastHour = qMax(from + 1, to);
}

// Each day is laid out on its own, so an item across midnight gets one Placed per day: with all
// hours shown, 22:00 to 02:00 becomes 1320 to 1440 and then 0 to 120.
QList<TPlannerView::Placed> TPlannerView::Layout(const QRectF& area, int firstHour,
                                                 int lastHour) const {
  QList<Placed> placed;
  const qreal side = look_.sideBar ? kSideBarWidth : 0;
  const qreal colW = (area.width() - side) / positions_;
  const qreal top = area.top() + kHeaderHeight;
  const qreal hourH = (area.height() - kHeaderHeight) / qMax(1, lastHour - firstHour);
  for (int d = 0; d < positions_; ++d) {
    const QDate day = first_.addDays(d);
    const double lo = firstHour * 60.0, hi = lastHour * 60.0;
    struct Span {
      int index;
      double from, to;
    };
    QList<Span> spans;
    for (int i = 0; i < items_.size(); ++i) {
      const PlannerItem& it = items_.at(i);
      double from = MinutesInto(it.start, day);
      double to = MinutesInto(it.end.isValid() ? it.end : it.start, day);
      // An item without an end, or a shorter one, counts as 15 minutes, so it has a height and
      // takes part in overlaps.
      if (to < from + kMinItemMinutes) to = from + kMinItemMinutes;
      if (to <= lo || from >= hi) continue;
      spans.append({i, qMax(from, lo), qMin(to, hi)});
    }
    // The grouping looks only at the latest end so far, which needs ascending starts; equal starts
    // keep their list order.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.from < b.from; });
    // Overlapping items share the column: groups of items that overlap one
    // another are laid out in lanes.
    int g = 0;
    // A group is a chain: 09:00-11:00, 10:00-12:00 and 11:30-13:00 belong together though the
    // first and third do not meet. A start exactly at groupEnd opens a new group.
    while (g < spans.size()) {
      double groupEnd = spans.at(g).to;
      int e = g + 1;
      while (e < spans.size() && spans.at(e).from < groupEnd) {
        groupEnd = qMax(groupEnd, spans.at(e).to);
        ++e;
      }
      QList<double> laneEnds;
      QList<int> lanes;
      for (int k = g; k < e; ++k) {
        // The first lane already free is taken: in that chain the third item reuses lane 0, which
        // ended at 11:00, so two lanes are enough.
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds.at(lane) > spans.at(k).from) ++lane;
        if (lane == laneEnds.size()) laneEnds.append(0);
        laneEnds[lane] = spans.at(k).to;
        lanes.append(lane);
      }
      // An 86-pixel column with two lanes gives 40 each, drawn at 2 to 40 and 42 to 80, which
      // leaves 6 pixels free on the right.
      const qreal laneW = (colW - 6) / laneEnds.size();
      for (int k = g; k < e; ++k) {
        const Span& s = spans.at(k);
        const qreal x = area.left() + side + d * colW + 2 + lanes.at(k - g) * laneW;
        const qreal y1 = top + (s.from - lo) / 60.0 * hourH;
        // Short items keep one line of text.
        const qreal y2 = qMax(top + (s.to - lo) / 60.0 * hourH, y1 + kMinItemHeight);
        placed.append({s.index, d, QRectF(x, y1 + 1, laneW - 2, y2 - y1 - 2)});
      }
      g = e;
    }
  }
  return placed;
}

QList<QRectF> TPlannerView::ItemRects(qint64 key) const {
  QList<QRectF> rects;
  for (const Placed& p : Layout(Area(), 0, 24))
    if (items_.at(p.index).key == key) rects.append(p.rect);
  return rects;
}

qint64 TPlannerView::KeyAt(const QPointF& pos) const {
  const QList<Placed> placed = Layout(Area(), 0, 24);
  // Backwards, because later rectangles are painted over earlier ones and the minimum height can
  // make neighbours overlap: the one on top wins.
  for (auto it = placed.crbegin(); it != placed.crend(); ++it)
    if (it->rect.contains(pos)) return items_.at(it->index).key;
  return 0;
}

void TPlannerView::PaintTo(QPainter& p, const QRectF& r, int firstHour, int lastHour) const {
  const PlannerPalette pal = PaletteOfStyle(look_.style);
  const qreal side = look_.sideBar ? kSideBarWidth : 0;
  // The same column and hour sizes as in Layout; change both together or the items leave the grid.
  const qreal colW = (r.width() - side) / positions_;
  const qreal top = r.top() + kHeaderHeight;
  const int hours = qMax(1, lastHour - firstHour);
  const qreal hourH = (r.height() - kHeaderHeight) / hours;
  p.save();
  p.fillRect(r, pal.background);
  // Working hours plain, the rest tinted.
  for (int d = 0; d < positions_; ++d) {
    const qreal x = r.left() + side + d * colW;
    for (int h = firstHour; h < lastHour; ++h) {
      const QDate day = first_.addDays(d);
      // kWorkTo is exclusive, so the row from 17:00 is the last plain one; Saturday and Sunday are
      // tinted throughout.
      const bool free = h < kWorkFrom || h >= kWorkTo || day.dayOfWeek() > 5;
      if (free) p.fillRect(QRectF(x, top + (h - firstHour) * hourH, colW, hourH), pal.freeTime);
    }
  }
  // Hour and half-hour lines.
  for (int h = 0; h <= hours; ++h) {
    const qreal y = top + h * hourH;
    p.setPen(pal.grid);
    p.drawLine(QPointF(r.left() + side, y), QPointF(r.right(), y));
    if (h < hours) {
      p.setPen(QPen(pal.grid.lighter(115), 1, Qt::DotLine));
      p.drawLine(QPointF(r.left() + side, y + hourH / 2), QPointF(r.right(), y + hourH / 2));
    }
  }
  // Side bar with the hours.
  if (look_.sideBar) {
    p.fillRect(QRectF(r.left(), top, side, r.bottom() - top), pal.sideBar);
    p.setPen(pal.headerText);
    for (int h = firstHour; h < lastHour; ++h) {
      const QRectF cell(r.left(), top + (h - firstHour) * hourH, side - 4, hourH);
      p.drawText(cell, Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1:00").arg(h, 2, 10, QChar('0')));
    }
    p.setPen(pal.grid);
    p.drawLine(QPointF(r.left() + side, r.top()), QPointF(r.left() + side, r.bottom()));
  }
  // Column lines, then the day headers over them.
  p.setPen(pal.grid);
  for (int d = 0; d < positions_; ++d) {
    const qreal x = r.left() + side + (d + 1) * colW;
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  }
  PaintHeader(p, r, r.top());
  p.setClipRect(QRectF(r.left() + side, top, r.width() - side, r.bottom() - top));
  for (const Placed& pl : Layout(r, firstHour, lastHour)) {
    const PlannerItem& it = items_.at(pl.index);
    // The side bar setting also picks the item form: without it items show just their caption.
    PaintPlannerItem(p, pl.rect, it, pal, it.key == selectedKey_, look_.sideBar);
  }
  p.restore();
}

void TPlannerView::PaintHeader(QPainter& p, const QRectF& r, qreal y) const {
  const PlannerPalette pal = PaletteOfStyle(look_.style);
  const qreal side = look_.sideBar ? kSideBarWidth : 0;
  const qreal colW = (r.width() - side) / positions_;
  const QDate today = Today();
  p.save();
  for (int d = 0; d < positions_; ++d) {
    const QDate day = first_.addDays(d);
    const QRectF head(r.left() + side + d * colW, y, colW, kHeaderHeight);
    p.fillRect(head, day == today ? pal.today : pal.header);
    p.setPen(pal.headerText);
    p.drawText(head, Qt::AlignCenter, PlannerDayTitle(day));
    p.setPen(pal.grid);
    p.drawLine(head.topRight(), head.bottomRight());
  }
  if (look_.sideBar) p.fillRect(QRectF(r.left(), y, side, kHeaderHeight), pal.header);
  p.setPen(pal.grid);
  p.drawLine(QPointF(r.left(), y + kHeaderHeight), QPointF(r.right(), y + kHeaderHeight));
  p.restore();
}

void TPlannerView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintTo(p, Area(), 0, 24);
  // The day headers stay in view while the hours scroll.
  const qreal shownTop = visibleRegion().boundingRect().top();
  if (shownTop > 0) PaintHeader(p, Area(), shownTop);
  if (dragging_) {
    for (const QRectF& r : ItemRects(dragKey_)) {
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.translated(dragNow_ - dragFrom_));
    }
  }
}

void TPlannerView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  const qint64 key = KeyAt(e->position());
  SelectKey(key);
  // With moving off the key stays 0, and mouseMoveEvent then ignores the gesture.
  dragKey_ = movable_ ? key : 0;
  dragFrom_ = dragNow_ = e->position();
  dragging_ = false;
}

void TPlannerView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragKey_ || !(e->buttons() & Qt::LeftButton)) return;
  dragNow_ = e->position();
  // Exactly 6 pixels, say 3 across and 3 down, is still a click. Once begun, a drag stays one even
  // if the pointer returns.
  if (!dragging_ && (dragNow_ - dragFrom_).manhattanLength() > 6) dragging_ = true;
  if (dragging_) update();
}

void TPlannerView::mouseReleaseEvent(QMouseEvent* e) {
  const bool moved = dragging_;
  dragging_ = false;
  const qint64 key = dragKey_;
  dragKey_ = 0;
  if (!moved || e->button() != Qt::LeftButton) return;
  update();
  const PlannerItem* item = SelectedItem();
  // SetItems may have removed the item during the drag, and the selection with it.
  if (!item || item->key != key) return;
  const qreal side = look_.sideBar ? kSideBarWidth : 0;
  const qreal colW = (width() - side) / positions_;
  const QPointF delta = e->position() - dragFrom_;
  const int dayShift = qRound(delta.x() / colW);
  // Moves snap to quarters of an hour.
  const int quarters = qRound(delta.y() / (HourHeight() / 4.0));
  if (dayShift == 0 && quarters == 0) return;
  PlannerItem changed = *item;
  // One day right and two quarters up is 86400 - 1800 = 84600 seconds; start and end both shift by
  // it, so the duration stays.
  const qint64 secs = qint64(dayShift) * 86400 + qint64(quarters) * 15 * 60;
  changed.start = changed.start.addSecs(secs);
  changed.end = changed.end.addSecs(secs);
  emit itemMoved(changed);
}

// The base handler would treat this as another press; leaving it out keeps the second click from
// starting a drag.
void TPlannerView::mouseDoubleClickEvent(QMouseEvent* e) {
  const qint64 key = KeyAt(e->position());
  if (!key) return;
  SelectKey(key);
  emit itemDoubleClicked(key);
}

void TPlannerView::keyPressEvent(QKeyEvent* e) {
  // This only asks for the deletion; the item stays until SetItems leaves it out. Other keys go to
  // the base class, so a parent can still use them.
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && selectedKey_) {
    emit deleteRequested(selectedKey_);
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TPlannerView::contextMenuEvent(QContextMenuEvent* e) {
  const qint64 key = KeyAt(e->pos());
  if (!key) return;
  SelectKey(key);
  emit itemMenuRequested(key, e->globalPos());
}

}  // namespace crv
