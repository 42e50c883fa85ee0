#pragma once
// Fonts of the windows: the table of common/font_families.h installed into
// Qt at start-up, and fonts named as the windows name them.
#include <QFont>
#include <QString>

namespace crv {

// Installs the family table as Qt's substitutions (a font named by a print
// model or a stored grid layout finds its mapped family too) and sets the
// application's default font. Called once by the program and the test mains,
// before any window exists.
void InstallFontTable();

// A font as a window names it ("Verdana", 8, bold), drawn with its mapped family.
QFont NamedFont(const QString& family, int pointSize, bool bold = false);

// The same for a style sheet's font property: "bold 9pt 'DejaVu Sans'".
QString NamedFontCss(const QString& family, int pointSize, bool bold = false);

}  // namespace crv
