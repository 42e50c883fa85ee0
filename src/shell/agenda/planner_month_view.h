#pragma once
#include <QDate>
#include <QList>
#include <QRectF>
#include <QWidget>

#include "shell/agenda/planner_item.h"

namespace crv {

// The month view: six weeks from the Monday on or before the first of the
// month, each day cell listing its items by start time. Items are chosen by
// a click and opened by a double click; they cannot be resized here.
class TPlannerMonthView : public QWidget {
  Q_OBJECT
 public:
  explicit TPlannerMonthView(QWidget* parent = nullptr);

  void SetMonth(const QDate& anyDayOfMonth);
  QDate Month() const { return month_; }     // the first of the month
  QDate FirstShownDay() const;              // a Monday
  static constexpr int kShownDays = 42;
  void SetItems(const QList<PlannerItem>& items);
  const QList<PlannerItem>& Items() const { return items_; }
  void SetLook(const PlannerLook& look);

  const PlannerItem* SelectedItem() const;
  qint64 SelectedKey() const { return selectedKey_; }
  void SelectKey(qint64 key);

  QList<QRectF> ItemRects(qint64 key) const;
  // "dd/mm/yyyy", the date format of the view.
  static QString DateText(const QDate& date);

 signals:
  void itemSelected(qint64 key);
  void itemDoubleClicked(qint64 key);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  QSize sizeHint() const override { return {700, 520}; }

 private:
  struct Placed {
    int index;
    QRectF rect;
  };
  QList<Placed> Layout() const;
  QRectF CellRect(int cell) const;
  qint64 KeyAt(const QPointF& pos) const;

  QDate month_;
  QList<PlannerItem> items_;
  PlannerLook look_;
  qint64 selectedKey_ = 0;
};

}  // namespace crv
