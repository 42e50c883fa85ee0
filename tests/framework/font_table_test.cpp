#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "common/font_families.h"
#include "framework/font_table.h"
#include "framework/small_controls.h"

namespace crv {
namespace {

// Every family the windows name is drawn with its mapped family, and that
// family is installed: a workstation missing a font package would otherwise
// fall back to whatever fontconfig picks and lay the windows out wider.
TEST(FontTable, EveryNamedFamilyIsDrawnWithItsInstalledFamily) {
  for (const FontFamilyMapping& m : FontFamilyTable()) {
    SCOPED_TRACE(m.named.toStdString());
    EXPECT_TRUE(QFontDatabase::hasFamily(m.installed)) << m.installed.toStdString() << " is not installed";
    EXPECT_EQ(QFontInfo(NamedFont(m.named, 8)).family(), m.installed);
  }
}

TEST(FontTable, TheWindowsStartFromTheirOwnDefaultFont) {
  const QFontInfo info(QApplication::font());
  EXPECT_EQ(info.family(), InstalledFontFamily(QString::fromLatin1(kDefaultFontFamily)));
  EXPECT_EQ(info.pointSize(), kDefaultFontPointSize);
  TMPanel panel;
  EXPECT_EQ(QFontInfo(panel.font()).family(), QStringLiteral("DejaVu Sans"));
}

TEST(FontTable, NamesAreMatchedWithoutCaseAndUnknownOnesKept) {
  EXPECT_EQ(InstalledFontFamily(QStringLiteral(" courier new ")), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(InstalledFontFamily(QStringLiteral("MS SANS SERIF")), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(InstalledFontFamily(QStringLiteral("Liberation Serif")), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(InstalledFontFamily(QString()), QStringLiteral("Liberation Sans"));
  // The foundry Qt adds where two install a family is no part of its name.
  EXPECT_EQ(InstalledFontFamily(QStringLiteral("Z003 [urw]")), QStringLiteral("Z003"));
  EXPECT_EQ(InstalledFontFamily(QStringLiteral("Courier New [Monotype]")), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral(" Nimbus Sans Narrow [URW ] ")), QStringLiteral("Nimbus Sans Narrow"));
  EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("[urw]")), QStringLiteral("[urw]"));
  EXPECT_EQ(NamedFontCss(QStringLiteral("Verdana"), 9, true), QStringLiteral("bold 9pt 'DejaVu Sans'"));
}

}  // namespace
}  // namespace crv
