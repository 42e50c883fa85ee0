#pragma once
#include <QWidget>

#include "framework/statusgrid_grid.h"

namespace crv {

// The year-by-month status grid control: display only, no focus, no
// events of its own. Settings, items and loads live in SchedulingGrid;
// this widget paints the cells and sizes itself to them.
class TScheduling : public QWidget, public SchedulingGrid {
  Q_OBJECT
 public:
  explicit TScheduling(QWidget* parent = nullptr);
  ~TScheduling() override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void InvalidateCell(int col, int row) override;
  void InvalidateRow(int row) override;
  void InvalidateAll() override;
  void LayoutChanged() override;
};

}  // namespace crv
