/*
 * Checks that colours held as BGR numbers, with red in the lowest byte, convert to QColor and back
 * unchanged.
 */
#include "framework/colour.h"
#include <gtest/gtest.h>

using namespace crv;

TEST(Colour, BgrRoundTrip) {
  struct Case { int bgr; int r, g, b; } cases[] = {
      {0x0000FF, 255, 0, 0}, {0x00FF00, 0, 255, 0}, {0xFF0000, 0, 0, 255}, {0xC0DCC0, 0xC0, 0xDC, 0xC0}};
  for (const auto& c : cases) {
    QColor q = ColorFromBgr(c.bgr);
    EXPECT_EQ(q.red(), c.r);
    EXPECT_EQ(q.green(), c.g);
    EXPECT_EQ(q.blue(), c.b);
    EXPECT_EQ(BgrFromColor(q), c.bgr);
  }
}

TEST(Colour, HtmlToBgr) {
  EXPECT_EQ(BgrFromHtml("#FF0000"), 0x0000FF);
  // Red 0x12 ends up in the lowest byte and blue 0x56 in the highest.
  EXPECT_EQ(BgrFromHtml("#123456"), 0x563412);
  EXPECT_EQ(BgrFromHtml("nonsense"), -1);
}
