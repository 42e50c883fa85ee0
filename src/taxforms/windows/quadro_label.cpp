/*
 * Paints a quadro section on a grid of fixed-size character cells: the caption lines first, then
 * the engine's items over them. The cell size comes from the current font and is shared by
 * painting, the size hint and the click lookup, which keeps the three aligned. Caption and items
 * are read from items_ at each paint, so a change in the engine needs only a repaint to show.
 */
#include "taxforms/windows/quadro_label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "common/font_families.h"
#include "taxforms/engine/colour_kinds.h"
#include "taxforms/engine/label_items.h"

namespace crv {
namespace {

QColor ColourOf(const TRgb& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// The symbols the models draw in the Symbol font: S is a sum, 173 and 175
// the arrows up and down.
QString SymbolText(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == QLatin1Char('S')) out += QChar(0x03A3);
    else if (c.unicode() == 173) out += QChar(0x2191);
    else if (c.unicode() == 175) out += QChar(0x2193);
    else out += c;
  }
  return out;
}

// Fits text to exactly length characters. "L" pads on the right and cuts the tail; any other
// alignment pads on the left and keeps the end. In 3 cells "12345" becomes "123" with "L" and
// "345" otherwise.
QString Laid(const QString& text, const QString& alignment, int length) {
  if (length <= 0) return {};
  if (alignment == QLatin1String("L")) return text.leftJustified(length, QLatin1Char(' '), true);
  QString padded = text.rightJustified(length, QLatin1Char(' '));
  return padded.right(length);
}

}  // namespace

QFont QuadroLabelFont(int points) {
  QFont font(InstalledFontFamily(QStringLiteral("Courier New")));
  font.setPointSize(points);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  font.setKerning(false);
  return font;
}

TPCodeLabelSez::TPCodeLabelSez(TPCodeLabelItems& items, QWidget* parent) : QWidget(parent), items_(items) {
  setObjectName(QStringLiteral("LabelSez"));
  setFont(QuadroLabelFont());
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ColourOf(LabelBackground()));
  setPalette(p);
}

void TPCodeLabelSez::SetFontPointSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  // Only the hint changes here. TPCodeQuadroView::RepaintLabel applies it as the real size, and
  // MeasureCharacterCell passes the new cell to the quadro.
  updateGeometry();
  update();
}

int TPCodeLabelSez::CharWidth() const { return QFontMetrics(font()).horizontalAdvance(QLatin1Char('X')); }
int TPCodeLabelSez::CharHeight() const { return QFontMetrics(font()).height(); }

QSize TPCodeLabelSez::sizeHint() const {
  const QStringList lines = items_.Caption().split(QLatin1Char('\n'));
  int columns = 0;
  for (const QString& line : lines) columns = qMax(columns, int(line.size()));
  // Only the caption counts, plus a spare column and 4 pixels: 78 columns of 10-pixel cells ask
  // for 794 pixels.
  return QSize((columns + 1) * CharWidth() + 4, lines.size() * CharHeight() + 4);
}

void TPCodeLabelSez::PaintItem(QPainter& painter, int index) const {
  const TModText& item = items_.Item(index);
  const TColourKind kind = ColourKindOf(item.colourKind, viewerColours && viewerColours(), item.text);
  const int w = CharWidth(), h = CharHeight();
  QFont f = font();
  f.setBold(kind.bold);
  painter.setFont(f);
  QString text = Laid(item.text, item.alignment, item.length);
  // Done after the padding; each symbol replaces one character, so the length holds.
  if (kind.symbol) text = SymbolText(text);
  // Rows and columns count from 1: with 10x20 cells, row 3 and column 5 start at x 40, y 40.
  const int left = (item.column - 1) * w, top = (item.row - 1) * h;
  if (!kind.keepsCanvas) {
    const QColor background = ColourOf(kind.background);
    if (item.fieldLink > 0) {
      // Two cell-wide fills shifted outwards make the overhang. For column 5, length 3 and
      // 10-pixel cells, the text spans 40 to 70 and the box 38 to 72.
      painter.fillRect(left - 2, top, w, h, background);
      painter.fillRect((item.column + item.length - 2) * w + 2, top, w, h, background);
    }
    painter.fillRect(left, top, item.length * w, h, background);
  }
  painter.setPen(ColourOf(kind.text));
  painter.drawText(QRect(left, top, item.length * w, h), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TPCodeLabelSez::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColourOf(LabelBackground()));
  const TColourKind plain = ColourKindOf(12, viewerColours && viewerColours());
  painter.setPen(ColourOf(plain.text));
  painter.setFont(font());
  const int h = CharHeight();
  const QStringList lines = items_.Caption().split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(QRect(0, i * h, width(), h), Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
  // Items count from 1 and are drawn in order, so a later one covers an earlier one where they
  // overlap.
  for (int i = 1; i <= items_.ItemCount(); ++i) PaintItem(painter, i);
}

void TPCodeLabelSez::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  const int ordinal = items_.FieldItemAt(p.x(), p.y(), CharWidth(), CharHeight());
  if (ordinal > 0 && onClick) onClick(ordinal);
}

}  // namespace crv
