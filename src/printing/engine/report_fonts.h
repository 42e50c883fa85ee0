#pragma once
// Report fonts. Reports name the fonts of the forms they were drawn with;
// each maps once, through the program's font table (common/font_families.h),
// to an installed family of the same metrics, so widths laid out for
// "Courier New" hold on every machine and the PDF embeds that family.
#include <QFont>
#include <QString>

#include "common/font_families.h"

namespace crv {

// The family a report draws for a named one: the program's font table.
inline QString ReportFontFamily(const QString& name) { return InstalledFontFamily(name); }

// A report font description: what the page store keeps of a font.
struct TReportFont {
  QString family = QStringLiteral("Liberation Sans");
  double pointSize = 8;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  static TReportFont Named(const QString& name, double pointSize, bool bold = false);
  bool operator==(const TReportFont&) const = default;
};

// The font at the report's 96 units per inch: a font of pointSize p is
// p * 96 / 72 units high whatever the device (see UnitFont).
QFont ToQFont(const TReportFont& font);

// Text widths in report units (1/96 inch).
double TextWidth(const TReportFont& font, const QString& text);
// True when every character of the font's family is equally wide.
bool FixedPitch(const TReportFont& font);
double TextHeight(const TReportFont& font);
// The longest start of text that fits in width units.
QString CutToWidth(const TReportFont& font, const QString& text, double width);
// The lines a text takes broken at blanks within width units (a word wider
// than the width takes a line of its own); 0 for an empty text.
int WrappedLineCount(const TReportFont& font, const QString& text, double width);

}  // namespace crv
