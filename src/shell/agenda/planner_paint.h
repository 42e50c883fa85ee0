#pragma once
#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace crv {

struct PlannerItem;

// Colours of the planner styles 8, 9 and 10 (any other number gives 10).
struct PlannerPalette {
  QColor header;
  QColor headerText;
  QColor sideBar;
  QColor grid;
  QColor background;
  QColor freeTime;     // hours outside 8-18
  QColor itemDefault;  // items without a colour of their own
  QColor itemBorder;
  QColor selection;
  QColor today;
};
PlannerPalette PaletteOfStyle(int style);

// The small picture of an item kind (IMAGE 1-12); nothing for other numbers.
void PaintAgendaImage(QPainter& p, const QRectF& r, int image);
QIcon AgendaImageIcon(int image);

// Draws one item in r: its shape, background (shaded to white or plain),
// caption bar when asked, picture and subject.
void PaintPlannerItem(QPainter& p, const QRectF& r, const PlannerItem& item,
                      const PlannerPalette& palette, bool selected, bool captionBar);

}  // namespace crv
