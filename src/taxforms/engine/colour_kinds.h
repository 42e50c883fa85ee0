#pragma once
#include <QString>

namespace crv {

struct TRgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const TRgb&) const = default;
};

// How a label item of colour kind 0-14 is drawn: its background, its text
// colour, bold or not, and whether it keeps the canvas colours (kind 12) or
// uses the symbol font (kind 14). The viewer palette (the session's view mode) greys
// the text colours. An input field (kind 5) reading "SABATO" or "DOMENICA"
// (any case) shows the days in green or red, not bold.
struct TColourKind {
  TRgb background;
  TRgb text;
  bool bold = false;
  bool keepsCanvas = false;
  bool symbol = false;
};

TColourKind ColourKindOf(int kind, bool viewerPalette, const QString& text = {});
// The colour kind a field's kind letter repaints it with: "X" 5, "C" 6,
// "V" 7, "D" 8, "E" 9, "A" 10, "M" 11, any other letter `otherwise`.
int KindLetterColour(QChar kind, int otherwise);
// The label's background, RGB 222/226/235, and the quadro's, RGB 0/64/128.
TRgb LabelBackground();
TRgb QuadroBackground();

}  // namespace crv
