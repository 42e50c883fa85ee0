#pragma once
#include <QDate>
#include <QList>
#include <QRectF>
#include <QWidget>

#include "shell/agenda/planner_item.h"

namespace crv {

// A day planner with one column per day ("positions"): hours down the side
// bar, items placed by their start and end, overlapping items side by side.
// The week view uses seven positions from a Monday, the day view one. It
// shows what it is given; the agenda window fills it from a day source and
// writes back what the operator changes (a drag moves an item by quarters
// of an hour).
class TPlannerView : public QWidget {
  Q_OBJECT
 public:
  explicit TPlannerView(QWidget* parent = nullptr);

  void SetDays(const QDate& first, int positions);
  QDate FirstDay() const { return first_; }
  int Positions() const { return positions_; }
  void SetItems(const QList<PlannerItem>& items);
  const QList<PlannerItem>& Items() const { return items_; }
  void SetLook(const PlannerLook& look);
  const PlannerLook& Look() const { return look_; }
  // Whether the operator may drag items to another time.
  void SetMovable(bool on) { movable_ = on; }

  // The selected item (nullptr when none).
  const PlannerItem* SelectedItem() const;
  qint64 SelectedKey() const { return selectedKey_; }
  void SelectKey(qint64 key);
  void ClearSelection() { SelectKey(0); }

  // Where an item is drawn (widget coordinates; empty when not shown), for
  // tests and the print.
  QList<QRectF> ItemRects(qint64 key) const;
  // The vertical position of a time of day.
  int YOfTime(const QTime& t) const;
  // The height of one hour as drawn now.
  qreal HourHeight() const;

  // Draws the planner in r with hours from firstHour to lastHour (the print).
  void PaintTo(QPainter& p, const QRectF& r, int firstHour, int lastHour) const;
  // The hours the items use, at least 8 to 19.
  void UsedHours(int* firstHour, int* lastHour) const;

  static constexpr int kHourHeight = 44;
  static constexpr int kHeaderHeight = 22;
  static constexpr int kSideBarWidth = 46;

 signals:
  void itemSelected(qint64 key);
  void itemDoubleClicked(qint64 key);
  void itemMoved(const PlannerItem& item);  // start and end already changed
  void deleteRequested(qint64 key);
  void itemMenuRequested(qint64 key, const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  QSize sizeHint() const override;

 private:
  struct Placed {
    int index;
    int day;
    QRectF rect;
  };
  QList<Placed> Layout(const QRectF& area, int firstHour, int lastHour) const;
  void PaintHeader(QPainter& p, const QRectF& r, qreal y) const;
  qint64 KeyAt(const QPointF& pos) const;
  QRectF Area() const;

  QDate first_;
  int positions_ = 7;
  QList<PlannerItem> items_;
  PlannerLook look_;
  qint64 selectedKey_ = 0;
  bool movable_ = false;
  // dragging
  qint64 dragKey_ = 0;
  QPointF dragFrom_;
  QPointF dragNow_;
  bool dragging_ = false;
};

}  // namespace crv
