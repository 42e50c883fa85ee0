// Release texts of the tax-return package compared as version numbers.
#include <gtest/gtest.h>

#include "books/version_numbers.h"

namespace crv {
namespace {

TEST(VersionNumbersTest, PartsCompareAsNumbers) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {{"2.1", "2.1", 0}, {"2.10", "2.9", 1}, {"2.0.9", "2.1", -1}, {"2.1", "2.1.0", 0},
               {"10.0", "9.9", 1}, {"", "2.1", -1}, {" 2.2 ", "2.1", 1}};
  for (const Case& c : cases) {
    const int r = CompareVersionNumbers(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace crv
