#pragma once
// The font families the windows and reports were laid out with are Windows
// fonts that a Linux workstation lacks. Each maps once, here, to a family
// with the same metrics that the set-up commands install, so a label, a
// grid and a printed page measure the same on every workstation whatever
// else fontconfig would have picked.
#include <QString>
#include <vector>

namespace crv {

struct FontFamilyMapping {
  QString named;      // as the windows, reports and print models name it
  QString installed;  // the family drawn instead
};

// The whole table, for the start-up that installs it.
const std::vector<FontFamilyMapping>& FontFamilyTable();

// The family drawn for a named one: the table's, or the name itself when the
// table has none (letter case is not significant).
QString InstalledFontFamily(const QString& named);

// The application's default font: the one the windows were laid out with.
inline constexpr const char* kDefaultFontFamily = "MS Sans Serif";
inline constexpr int kDefaultFontPointSize = 8;

}  // namespace crv
