/*
 * Drawing colours come from fixed values and two switches, with no state kept. ColourKindOf picks
 * a palette first and then the kind's entry; KindLetterColour yields a kind number that can be
 * passed to it. The viewer palette changes kinds 0, 3, 9, 12 and 14 and no others.
 */
#include "taxforms/engine/colour_kinds.h"

namespace crv {
namespace {

constexpr TRgb kWhite{255, 255, 255};
constexpr TRgb kPaletteBackground{222, 226, 235};

struct Palette {
  TRgb text, secondText3, secondText9;
};

Palette PaletteOf(bool viewer) {
  if (viewer) return {{118, 145, 160}, {118, 145, 160}, {118, 145, 160}};
  return {{0, 115, 170}, {0, 126, 253}, {0, 128, 192}};
}

}  // namespace

TRgb LabelBackground() { return kPaletteBackground; }
TRgb QuadroBackground() { return {0, 64, 128}; }

TColourKind ColourKindOf(int kind, bool viewerPalette, const QString& text) {
  const Palette p = PaletteOf(viewerPalette);
  switch (kind) {
    // Here the palette's text colour serves as the background, under white text.
    case 0: return {p.text, kWhite, false};
    case 1: return {{129, 159, 190}, kWhite, false};
    case 2: return {{109, 146, 182}, kWhite, false};
    case 3: return {kPaletteBackground, p.secondText3, true};
    case 4: return {{172, 193, 213}, kWhite, false};
    case 5: {
      // Trimmed and upper-cased first, so " sabato " matches too; other text, even empty, gets
      // bold white on blue's reverse: blue text on white.
      const QString day = text.trimmed().toUpper();
      if (day == QLatin1String("SABATO")) return {kWhite, {0, 102, 0}, false};
      if (day == QLatin1String("DOMENICA")) return {kWhite, {186, 67, 54}, false};
      return {kWhite, {0, 64, 128}, true};
    }
    case 6: return {{123, 179, 234}, kWhite, true};
    case 8: return {{223, 227, 236}, {0, 115, 170}, false};
    case 9: return {kPaletteBackground, p.secondText9, true};
    case 10: return {{198, 216, 244}, {0, 64, 128}, true};
    case 11: return {{172, 205, 242}, {0, 103, 206}, true};
    case 12: return {kPaletteBackground, p.text, false, true};
    case 13: return {kWhite, {240, 0, 0}, true};
    // keepsCanvas is spelled out as false only to reach symbol, the fifth member.
    case 14: return {kPaletteBackground, p.text, false, false, true};
    default: return {{204, 219, 255}, {0, 128, 255}, true};  // 7 and any kind not listed
  }
}

int KindLetterColour(QChar kind, int otherwise) {
  // Case matters: 'x' gives otherwise. 'V' gives 7, which ColourKindOf answers through its
  // default.
  switch (kind.unicode()) {
    case 'X': return 5;
    case 'C': return 6;
    case 'V': return 7;
    case 'D': return 8;
    case 'E': return 9;
    case 'A': return 10;
    case 'M': return 11;
    default: return otherwise;
  }
}

}  // namespace crv
