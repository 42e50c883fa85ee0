/*
 * Paints single planner items and the badges of item kinds, and supplies the colours of each
 * style. Nothing is remembered between calls: the caller fetches a palette and hands it in with
 * each item and its rectangle. An item is built from back to front, with background, caption bar,
 * badge and text first and the border last. Painter settings changed on the way are put back by
 * save and restore.
 */
#include "shell/agenda/planner_paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "shell/agenda/planner_item.h"

namespace crv {

// Colours set before the switch hold unless a case replaces them: 8 and 9 bring their own
// headerText and itemBorder, while the default keeps the blue ones.
PlannerPalette PaletteOfStyle(int style) {
  PlannerPalette p;
  p.background = Qt::white;
  p.headerText = QColor("#15428B");
  p.itemBorder = QColor("#5D8CC9");
  p.selection = QColor("#FFB43C");
  p.today = QColor("#F7C873");
  switch (style) {
    case 8:  // silver
      p.header = QColor("#DDDEE5");
      p.sideBar = QColor("#E9EAEF");
      p.grid = QColor("#C5C7D1");
      p.freeTime = QColor("#F2F2F5");
      p.itemDefault = QColor("#D5D9E4");
      p.headerText = QColor("#3B3B3B");
      p.itemBorder = QColor("#8C8FA0");
      break;
    case 9:  // warm, for the deadlines
      p.header = QColor("#F3E3C0");
      p.sideBar = QColor("#FAF0DA");
      p.grid = QColor("#E1CC9C");
      p.freeTime = QColor("#FFFBF0");
      p.itemDefault = QColor("#FFE7A8");
      p.headerText = QColor("#6B4A10");
      p.itemBorder = QColor("#C89A3B");
      break;
    default:  // 10, blue
      p.header = QColor("#C9DBF3");
      p.sideBar = QColor("#E3EDFA");
      p.grid = QColor("#A5BFE1");
      p.freeTime = QColor("#EEF4FC");
      p.itemDefault = QColor("#B9D1F2");
      break;
  }
  return p;
}

namespace {
struct ImageLook {
  int image;
  const char* colour;
  const char* text;
};
// One colour and one letter per item kind, legible at 16 pixels.
constexpr ImageLook kImages[] = {
    {1, "#7B4FA0", "R"},  {2, "#5A7F2C", "A"},  {3, "#D08A00", "P"},  {4, "#607D8B", "4"},
    {5, "#607D8B", "5"},  {6, "#607D8B", "6"},  {7, "#2E7D9A", "S"},  {8, "#2F6FC0", "1"},
    {9, "#2F8F5B", "2"},  {10, "#B04A3A", "3"}, {11, "#C62828", "!"}, {12, "#00897B", "T"},
};
}  // namespace

void PaintAgendaImage(QPainter& p, const QRectF& r, int image) {
  for (const ImageLook& look : kImages) {
    if (look.image != image) continue;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(look.colour));
    p.drawRoundedRect(r, r.width() / 4, r.height() / 4);
    QFont f = p.font();
    f.setBold(true);
    // Seven tenths of the height, so 16 pixels give int(11.2) = 11; the floor of 6 keeps the size
    // valid in a tiny rectangle.
    f.setPixelSize(qMax(6, int(r.height() * 0.7)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QString::fromLatin1(look.text));
    p.restore();
    return;
  }
}

QIcon AgendaImageIcon(int image) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  PaintAgendaImage(p, QRectF(0, 0, 16, 16), image);
  // The painter must let go of the pixmap before the icon takes it. An unlisted number leaves the
  // icon transparent, not null.
  p.end();
  return QIcon(pm);
}

namespace {
QPainterPath ShapePath(const QRectF& r, int shape) {
  QPainterPath path;
  if (shape == 1) {
    const qreal radius = qMin<qreal>(6, qMin(r.width(), r.height()) / 3);
    path.addRoundedRect(r, radius, radius);
  } else if (shape == 2) {
    // A cut corner takes at most a quarter of the width and half the height: 100 by 8 gives dx 6
    // and dy 4, so the upright sides shrink to points but never cross.
    const qreal dx = qMin<qreal>(6, r.width() / 4);
    const qreal dy = qMin<qreal>(6, r.height() / 2);
    path.moveTo(r.left() + dx, r.top());
    path.lineTo(r.right() - dx, r.top());
    path.lineTo(r.right(), r.top() + dy);
    path.lineTo(r.right(), r.bottom() - dy);
    path.lineTo(r.right() - dx, r.bottom());
    path.lineTo(r.left() + dx, r.bottom());
    path.lineTo(r.left(), r.bottom() - dy);
    path.lineTo(r.left(), r.top() + dy);
    path.closeSubpath();
  } else {
    path.addRect(r);
  }
  return path;
}
}  // namespace

void PaintPlannerItem(QPainter& p, const QRectF& r, const PlannerItem& item,
                      const PlannerPalette& palette, bool selected, bool captionBar) {
  if (r.width() < 2 || r.height() < 2) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor base = item.color.isValid() ? item.color : palette.itemDefault;
  // Half a pixel inwards keeps the one-pixel border wholly inside r.
  const QPainterPath path = ShapePath(r.adjusted(0.5, 0.5, -0.5, -0.5), item.shape);
  if (item.filled) {
    p.fillPath(path, base);
  } else {
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, base);
    shade.setColorAt(1, Qt::white);
    p.fillPath(path, shade);
  }
  p.setClipPath(path);
  const QFontMetricsF fm(p.font());
  const qreal line = fm.height();
  QRectF body = r.adjusted(3, 1, -3, -1);
  // Too short for a caption bar and a line of text: one line with both.
  const bool oneLine = captionBar && r.height() < 2 * line + 2;
  if (captionBar && !oneLine && !item.caption.isEmpty()) {
    const QRectF bar(r.left(), r.top(), r.width(), line + 2);
    p.fillRect(bar, base.darker(115));
    p.setPen(Qt::black);
    p.drawText(bar.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(item.caption, Qt::ElideRight, bar.width() - 6));
    body.setTop(bar.bottom() + 1);
  }
  // Each part drawn takes its space off body, so the text starts 3 pixels after the badge; with
  // under 10 pixels left the badge is dropped.
  if (item.image > 0 && body.height() >= 10) {
    const qreal side = qMin<qreal>(16, body.height());
    PaintAgendaImage(p, QRectF(body.left(), body.top() + 1, side, side), item.image);
    body.setLeft(body.left() + side + 3);
  }
  p.setPen(Qt::black);
  // One line carries start time and subject, the taller form the subject, and without captionBar
  // only the caption is shown. With a 14-pixel font line, one line applies below 2 * 14 + 2 = 30
  // pixels.
  const QString text = oneLine      ? item.start.toString(QStringLiteral("HH:mm")) + " " + item.subject
                       : captionBar ? item.subject
                                    : item.caption;
  if (oneLine)
    p.drawText(body, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text, Qt::ElideRight, body.width()));
  else
    p.drawText(body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  // The clip kept bar, badge and text inside the shape; left on, it would also cut off the outer
  // half of the border.
  p.setClipping(false);
  QPen border(selected ? palette.selection : palette.itemBorder, selected ? 2.5 : 1);
  p.setPen(border);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

}  // namespace crv
