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

// A family without the foundry Qt adds to its name where two foundries
// install it ("Nimbus Sans Narrow [urw]" is "Nimbus Sans Narrow"): the name
// every machine knows the family by, whichever foundry's face it has.
QString FamilyWithoutFoundry(const QString& family);

// The family drawn for a named one: the table's, or the name itself (without
// a foundry) when the table has none (letter case is not significant).
QString InstalledFontFamily(const QString& named);

// The application's default font: the one the windows were laid out with.
inline constexpr const char* kDefaultFontFamily = "MS Sans Serif";
inline constexpr int kDefaultFontPointSize = 8;

}  // namespace crv
