// Test main of the suites that drive widgets: a QApplication on the
// offscreen platform, so widgets can be created and driven without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include "framework/font_table.h"
#include "support/process_values.h"
#include "support/test_locale.h"
#include "support/test_temp_folder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  crv::test::ProcessTempFolder temporaries;
  QApplication app(argc, argv);
  crv::InstallFontTable();  // as the program does: windows measure with its fonts
  crv::test::SetItalianLocale();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new crv::test::ProcessValuesKeeper);
  return RUN_ALL_TESTS();
}
