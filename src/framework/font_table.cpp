/*
 * Applies the font family table in two ways: as Qt substitutions for fonts created by name
 * elsewhere, and directly for the fonts and style sheet texts built here.
 */
#include "framework/font_table.h"

#include <QApplication>

#include "common/font_families.h"

namespace crv {

void InstallFontTable() {
  // Families mapped to themselves, whatever their case, need no substitution.
  for (const FontFamilyMapping& m : FontFamilyTable())
    if (m.named.compare(m.installed, Qt::CaseInsensitive) != 0) QFont::insertSubstitution(m.named, m.installed);
  QApplication::setFont(NamedFont(QString::fromLatin1(kDefaultFontFamily), kDefaultFontPointSize));
}

QFont NamedFont(const QString& family, int pointSize, bool bold) {
  QFont f(InstalledFontFamily(family));
  f.setPointSize(pointSize);
  f.setBold(bold);
  return f;
}

QString NamedFontCss(const QString& family, int pointSize, bool bold) {
  // Without bold the first part is empty, so the text starts at the size.
  return QStringLiteral("%1%2pt '%3'")
      .arg(bold ? QStringLiteral("bold ") : QString())
      .arg(pointSize)
      .arg(InstalledFontFamily(family));
}

}  // namespace crv
