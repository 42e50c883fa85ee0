// Test main shared by every suite: a QApplication on the offscreen
// platform, so widgets can be created and driven without a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
