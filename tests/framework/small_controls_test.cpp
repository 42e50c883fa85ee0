/*
 * Checks the look of the small controls, that the display grid refuses editing, and that a guide
 * is found by name in the manual folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/font_families.h"
#include "common/folders.h"
#include "common/appexec_launcher.h"
#include "data/mem_dataset.h"
#include "framework/small_controls.h"

using namespace crv;

TEST(SmallControls, PanelLookUntilNewVersion) {
  TMPanel panel;
  EXPECT_EQ(panel.height(), 18);
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(120, 156, 188));
  // The expected family goes through InstalledFontFamily too, so the test does not depend on
  // Verdana being installed.
  EXPECT_EQ(panel.font().family(), InstalledFontFamily("Verdana"));
  panel.Loaded();
  EXPECT_TRUE(panel.okNewVersion);
  TMLabel label;
  EXPECT_EQ(label.font().family(), InstalledFontFamily("Arial"));
  EXPECT_EQ(label.font().pointSize(), 9);
}

TEST(SmallControls, DisplayGridDoesNotEdit) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  // A row is posted so that index(0, 0) names a real cell; an invalid index would prove nothing
  // about editing.
  ds.Append();
  ds.Post();
  TMRXDBGrid grid;
  grid.SetDataSet(&ds);
  EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST(GuideFile, OpensTheManualOnlyWhenItExists) {
  QTemporaryDir dir;
  const QString saved = ManualFolder;
  ManualFolder = dir.path();
  RecordingLauncher launcher;
  QFile f(dir.filePath("Fatture.PDF"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The name comes without extension and in other case, yet the launcher gets the file's own
  // spelling. ALTRO has no file, so nothing is launched for it.
  EXPECT_TRUE(OpenGuideFile("FATTURE"));
  EXPECT_FALSE(OpenGuideFile("ALTRO"));
  ASSERT_EQ(launcher.opened.size(), 1);
  EXPECT_TRUE(launcher.opened[0].toLocalFile().endsWith("Fatture.PDF"));
  ManualFolder = saved;
}
