/*
 * Draws a month as six rows of seven days and lets the user pick items in it. Layout places the
 * items as one-line rectangles, and both painting and mouse hits use it, so what is drawn is what
 * can be clicked. The selection is kept as a key, which survives a reload of the items as long as
 * that key is still among them.
 */
#include "shell/agenda/planner_month_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/clock.h"
#include "shell/agenda/planner_paint.h"

namespace crv {

namespace {
constexpr int kTitleHeight = 24;
constexpr int kWeekdayHeight = 18;
constexpr int kDayNumberHeight = 16;
constexpr int kLineHeight = 17;
}  // namespace

TPlannerMonthView::TPlannerMonthView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  const QDate today = Today();
  month_ = QDate(today.year(), today.month(), 1);
}

QString TPlannerMonthView::DateText(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Stores the 1st of the month whatever the day given. The items are not touched, so the caller
// must follow with SetItems for the new range.
void TPlannerMonthView::SetMonth(const QDate& day) {
  month_ = QDate(day.year(), day.month(), 1);
  update();
}

// For July 2026, whose 1st is a Wednesday, this gives Monday 29 June.
QDate TPlannerMonthView::FirstShownDay() const { return MondayOf(month_); }

void TPlannerMonthView::SetItems(const QList<PlannerItem>& items) {
  items_ = items;
  bool found = false;
  for (const PlannerItem& it : items_) found = found || it.key == selectedKey_;
  // The selection is dropped without emitting itemSelected.
  if (!found) selectedKey_ = 0;
  update();
}

void TPlannerMonthView::SetLook(const PlannerLook& look) {
  look_ = look;
  update();
}

// The pointer leads into items_, so it must not be kept across a SetItems call.
const PlannerItem* TPlannerMonthView::SelectedItem() const {
  if (selectedKey_ == 0) return nullptr;
  for (const PlannerItem& it : items_)
    if (it.key == selectedKey_) return &it;
  return nullptr;
}

void TPlannerMonthView::SelectKey(qint64 key) {
  if (key == selectedKey_) return;
  selectedKey_ = key;
  update();
  emit itemSelected(key);
}

// Cell 9 falls in column 2 of row 1; with a width of 700 its left edge is at 200.
QRectF TPlannerMonthView::CellRect(int cell) const {
  const qreal top = kTitleHeight + kWeekdayHeight;
  const qreal w = width() / 7.0;
  const qreal h = (height() - top) / 6.0;
  return QRectF((cell % 7) * w, top + (cell / 7) * h, w, h);
}

QList<TPlannerMonthView::Placed> TPlannerMonthView::Layout() const {
  QList<Placed> placed;
  const QDate first = FirstShownDay();
  for (int cell = 0; cell < kShownDays; ++cell) {
    const QDate day = first.addDays(cell);
    const QRectF c = CellRect(cell);
    qreal y = c.top() + kDayNumberHeight;
    for (int i = 0; i < items_.size(); ++i) {
      const PlannerItem& it = items_.at(i);
      const QDate from = it.start.date();
      QDate to = (it.end.isValid() ? it.end : it.start).date();
      // An item from Monday 22:00 to Tuesday 00:00 belongs to Monday alone. The first test
      // protects an item that starts and ends at the same midnight.
      if (to > from && it.end.time() == QTime(0, 0)) to = to.addDays(-1);
      if (day < from || day > to) continue;
      // A cell 70 high fits three lines below the day number; a fourth would end at 84. Items left
      // out have no rectangle, so they are neither drawn nor clickable there.
      if (y + kLineHeight > c.bottom()) break;
      placed.append({i, QRectF(c.left() + 2, y, c.width() - 4, kLineHeight - 1)});
      y += kLineHeight;
    }
  }
  return placed;
}

QList<QRectF> TPlannerMonthView::ItemRects(qint64 key) const {
  QList<QRectF> rects;
  for (const Placed& p : Layout())
    if (items_.at(p.index).key == key) rects.append(p.rect);
  return rects;
}

qint64 TPlannerMonthView::KeyAt(const QPointF& pos) const {
  for (const Placed& p : Layout())
    if (p.rect.contains(pos)) return items_.at(p.index).key;
  return 0;
}

void TPlannerMonthView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PlannerPalette pal = PaletteOfStyle(look_.style);
  p.fillRect(rect(), pal.background);
  const QRectF title(0, 0, width(), kTitleHeight);
  p.fillRect(title, pal.header);
  p.setPen(pal.headerText);
  QFont bold = p.font();
  bold.setBold(true);
  p.setFont(bold);
  p.drawText(title, Qt::AlignCenter,
             QStringLiteral("%1 %2").arg(PlannerMonthName(month_.month())).arg(month_.year()));
  p.setFont(font());
  const qreal w = width() / 7.0;
  for (int d = 0; d < 7; ++d) {
    const QRectF head(d * w, kTitleHeight, w, kWeekdayHeight);
    p.fillRect(head, pal.sideBar);
    p.drawText(head, Qt::AlignCenter, PlannerDayName(FirstShownDay().addDays(d)));
  }
  const QDate first = FirstShownDay();
  const QDate today = Today();
  for (int cell = 0; cell < kShownDays; ++cell) {
    const QDate day = first.addDays(cell);
    const QRectF c = CellRect(cell);
    if (day.month() != month_.month()) p.fillRect(c, pal.freeTime);
    const QRectF number(c.left() + 2, c.top(), c.width() - 4, kDayNumberHeight);
    if (day == today) p.fillRect(number, pal.today);
    p.setPen(day.month() == month_.month() ? pal.headerText : pal.grid);
    p.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(day.day()));
    p.setPen(pal.grid);
    p.drawRect(c);
  }
  for (const Placed& pl : Layout()) {
    // Works on a copy, so the caption made for this view does not alter the stored item.
    PlannerItem it = items_.at(pl.index);
    // One line per item: the time, then the caption.
    if (!it.filled) it.caption = it.start.toString(QStringLiteral("HH:mm")) + " " + it.subject;
    PaintPlannerItem(p, pl.rect, it, pal, it.key == selectedKey_, false);
  }
}

void TPlannerMonthView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  // A click on empty space yields key 0 and so clears the selection.
  if (e->button() == Qt::LeftButton) SelectKey(KeyAt(e->position()));
}

void TPlannerMonthView::mouseDoubleClickEvent(QMouseEvent* e) {
  const qint64 key = KeyAt(e->position());
  if (!key) return;
  // Selecting first means a receiver of the double click already finds this item selected.
  SelectKey(key);
  emit itemDoubleClicked(key);
}

}  // namespace crv
