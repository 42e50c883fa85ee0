#include <QCoreApplication>
#include <gtest/gtest.h>

// The engine suites run on a plain QCoreApplication: an engine routine that
// created a widget would abort the suite at once.
TEST(EngineSuite, RunsWithoutAWidgetApplication) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
}
