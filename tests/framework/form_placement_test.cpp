/*
 * Checks where a form is placed on monitors of various sizes, as a table of cases.
 */
#include "framework/form_placement.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(FormPlacement, OnMonitor) {
  // For 1920 x 1080 and 0.7 the width is 1344, the left edge 1920 - 1344 - 1 = 575 and the height
  // 1080 - 26 = 1054. A nonzero maxWidth caps the width, here at 910.
  struct Case { QSize monitor; int maxWidth; double fraction; QRect expected; } cases[] = {
      {{800, 600}, 0, 0.7, QRect(0, 0, 800, 574)},          // small monitor: all of it
      {{1920, 1080}, 0, 0.7, QRect(1920 - 1344 - 1, 0, 1344, 1054)},
      {{1280, 1024}, 0, 0.7, QRect(1280 - 1024 - 1, 0, 1024, 998)},  // at least 1024
      {{1000, 800}, 0, 0.7, QRect(0, 0, 1000, 774)},        // never wider than the monitor
      {{1920, 1080}, 910, 0.8, QRect(1920 - 910 - 1, 0, 910, 1054)},
      {{1920, 1080}, 0, 1.0, QRect(0, 0, 1920, 1054)}};
  for (const auto& c : cases) EXPECT_EQ(FormPlacementOnMonitor(c.monitor, c.maxWidth, c.fraction), c.expected);
}
