#pragma once
#include <QFont>
#include <QWidget>

#include <functional>

namespace crv {

class TPCodeLabelItems;

// The section label of a quadro: the caption in a fixed-pitch font (the
// monospace font the reports map "Courier New" to, 12 points), and over it
// every item of the engine's label in its colour kind; a field item's box
// reaches 2 pixels beyond its text on each side, and kind 14 draws Σ, ↑, ↓
// in the same font. A click on a field item hands its ordinal to onClick.
class TPCodeLabelSez : public QWidget {
  Q_OBJECT
 public:
  explicit TPCodeLabelSez(TPCodeLabelItems& items, QWidget* parent = nullptr);

  // The cell of "X" in the label's font.
  int CharWidth() const;
  int CharHeight() const;
  void SetFontPointSize(int points);
  std::function<void(int ordinal)> onClick;
  // Whether the label draws with the viewer's colours (a declaration of the
  // tax-return package being looked at); none: the quadro colours.
  std::function<bool()> viewerColours;
  // The size the caption and the items take.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void PaintItem(class QPainter& painter, int index) const;

  TPCodeLabelItems& items_;
};

// The label's font: "Courier New" as the reports map it, fixed pitch.
QFont QuadroLabelFont(int points = 12);

}  // namespace crv
