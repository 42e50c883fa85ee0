// Test main of the engine suites and of the layers below the framework: a
// QCoreApplication, so code that creates a widget fails at once.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/process_values.h"
#include "support/test_locale.h"
#include "support/test_temp_folder.h"

int main(int argc, char** argv) {
  crv::test::ProcessTempFolder temporaries;
  QCoreApplication app(argc, argv);
  crv::test::SetItalianLocale();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new crv::test::ProcessValuesKeeper);
  return RUN_ALL_TESTS();
}
