/*
 * Checks the layout arithmetic of the scheduling grid: which columns a number of years produces,
 * where the scale lines fall, and where a week's bar, line or progress slot sits inside a month
 * cell. Settings go into BuildSchedulingColumns, and single columns of its result feed
 * ScaleLineOffsets, so the tests address columns by fixed index. The week functions take a cell
 * rectangle and agree on one zero line and one week width. Expected values are whole pixels, with
 * QRect's inclusive right and bottom edges.
 */
#include "framework/statusgrid_layout.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(StatusGridLayout, YearsAreClampedToOneToThree) {
  const struct { int given, shown; } cases[] = {{-2, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 3}};
  for (const auto& c : cases) EXPECT_EQ(ClampSchedulingYears(c.given), c.shown) << c.given;
}

TEST(StatusGridLayout, WeekOfDay) {
  // The days stand on both sides of each boundary: week 1 has 7 days, the others 8 (8-15, 16-23,
  // 24-31), so day 31 needs no fifth week.
  const struct { int day, week; } cases[] = {{1, 1},  {7, 1},  {8, 2},  {15, 2},
                                             {16, 3}, {23, 3}, {24, 4}, {31, 4}};
  for (const auto& c : cases) EXPECT_EQ(WeekOfDay(c.day), c.week) << c.day;
}

TEST(StatusGridLayout, DefaultColumnsOfOneTwoAndThreeYears) {
  SchedulingColumnSettings s;
  // Marker and title, then 12 months, 4 quarters and the year total: 2 + 17 = 19. A further year
  // adds 17 and a separator, 18 in all; five years are clamped to three.
  EXPECT_EQ(BuildSchedulingColumns(s, 1).size(), 19);
  EXPECT_EQ(BuildSchedulingColumns(s, 2).size(), 37);
  EXPECT_EQ(BuildSchedulingColumns(s, 3).size(), 55);
  EXPECT_EQ(BuildSchedulingColumns(s, 5).size(), 55);
}

TEST(StatusGridLayout, ColumnOrderOfAYear) {
  const QVector<Tsch_InfoCol> cols = BuildSchedulingColumns(SchedulingColumnSettings{}, 2);
  QStringList headers;
  for (int i = 0; i < 19; ++i) headers << cols[i].header;
  EXPECT_EQ(headers.join(','),
            ",,Gen,Feb,Mar,1,Apr,Mag,Giu,2,Lug,Ago,Set,3,Ott,Nov,Dic,4,Ann");
  EXPECT_EQ(cols[0].kind, Tsch_ColKind::Marker);
  EXPECT_EQ(cols[0].width, 22);
  EXPECT_EQ(cols[1].kind, Tsch_ColKind::Title);
  EXPECT_EQ(cols[1].width, 78);
  EXPECT_EQ(cols[2].width, 40);
  EXPECT_EQ(cols[5].kind, Tsch_ColKind::Quarter);
  EXPECT_EQ(cols[5].quarter, 1);
  EXPECT_EQ(cols[5].width, 15);
  EXPECT_EQ(cols[18].kind, Tsch_ColKind::Year);
  EXPECT_EQ(cols[18].width, 25);
  // The second year starts with a 6-pixel separator.
  EXPECT_EQ(cols[19].kind, Tsch_ColKind::Separator);
  EXPECT_EQ(cols[19].width, 6);
  EXPECT_EQ(cols[20].month, 1);
  EXPECT_EQ(cols[20].yearIndex, 2);
  EXPECT_EQ(cols[36].kind, Tsch_ColKind::Year);
  EXPECT_EQ(cols[36].yearIndex, 2);
}

TEST(StatusGridLayout, HiddenColumnKinds) {
  SchedulingColumnSettings s;
  s.visColTrim = false;
  EXPECT_EQ(BuildSchedulingColumns(s, 1).size(), 15);
  s.visColAnno = false;
  EXPECT_EQ(BuildSchedulingColumns(s, 2).size(), 2 + 12 + 1 + 12);
  s.visColMesi = false;
  EXPECT_EQ(BuildSchedulingColumns(s, 3).size(), 2 + 2);  // marker, title, two separators
}

TEST(StatusGridLayout, ScaleLines) {
  const QVector<Tsch_InfoCol> cols = BuildSchedulingColumns(SchedulingColumnSettings{}, 1);
  // Month of 40 pixels: the three week boundaries, 10 pixels apart.
  EXPECT_EQ(ScaleLineOffsets(cols[2]), (QVector<int>{10, 20, 30}));
  EXPECT_TRUE(ScaleLineOffsets(cols[5]).isEmpty());   // quarter
  EXPECT_TRUE(ScaleLineOffsets(cols[18]).isEmpty());  // year
  // Marker of 22 pixels: 12 divisions, a close hatching every 2 pixels.
  const QVector<int> hatch = ScaleLineOffsets(cols[0]);
  // Twelve divisions have eleven inner boundaries; 22 / 12 is 1.83, so the first line lands on 2.
  EXPECT_EQ(hatch.size(), 11);
  EXPECT_EQ(hatch.first(), 2);
}

TEST(StatusGridLayout, LevelMarkersAndColours) {
  EXPECT_EQ(SchedulingLevelMarker(0), "");
  EXPECT_EQ(SchedulingLevelMarker(1), ">");
  EXPECT_EQ(SchedulingLevelMarker(4), "");
  EXPECT_EQ(SchedulingLevelMarker(5), ">");
  EXPECT_EQ(SchedulingLevelColors(3).title, QColor("#A3B694"));
  EXPECT_EQ(SchedulingLevelColors(3).mark3, QColor("#88A074"));
}

TEST(StatusGridLayout, WeekGraphGeometry) {
  const QRect cell(100, 50, 40, 18);
  const WeekGraphGeometry g = WeekGraph(cell);
  EXPECT_EQ(g.zeroOffset, 12);  // 4 * round(18/8 + 0.5)
  EXPECT_EQ(g.weekWidth, 10);
  // Half of full scale: height round(12 * 0.5) = 6, the bar 5 pixels above zero.
  const QRect up = WeekBarRect(cell, 2, 50, 100);
  // Week 2 spans x 110 to 119 and the bar leaves one pixel free on each side. The zero line, 50 +
  // 12 = 62, belongs to the bar whether it rises or falls, so a height of 6 ends at 57 or 67.
  EXPECT_EQ(up.left(), 111);
  EXPECT_EQ(up.right(), 118);
  EXPECT_EQ(up.bottom(), 62);
  EXPECT_EQ(up.top(), 57);
  const QRect down = WeekBarRect(cell, 1, -50, 100);
  EXPECT_EQ(down.top(), 62);
  EXPECT_EQ(down.bottom(), 67);
  // A tiny value still shows one pixel; zero shows nothing.
  EXPECT_EQ(WeekBarRect(cell, 3, 0.001, 100).height(), 2);
  EXPECT_TRUE(WeekBarRect(cell, 3, 0, 100).isEmpty());
}

TEST(StatusGridLayout, WeekLineSegments) {
  const QRect cell(0, 0, 40, 18);
  QLine line;
  EXPECT_FALSE(WeekLineSegment(cell, 2, 0, 0, 100, &line));
  ASSERT_TRUE(WeekLineSegment(cell, 2, 0, 100, 100, &line));
  // The segment runs from the last pixel of week 1 to that of week 2 (9 to 19), from the previous
  // value's height to this one's: 0 lies on y 12, full scale on y 0.
  EXPECT_EQ(line, QLine(9, 12, 19, 0));
  ASSERT_TRUE(WeekLineSegment(cell, 4, 100, -50, 100, &line));
  EXPECT_EQ(line.x2(), cell.right());
  EXPECT_EQ(line.y2(), 12 + 5);  // below the zero line at height - 1
}

TEST(StatusGridLayout, ProgressSlotsCoverTheLowerHalf) {
  const QRect cell(0, 0, 40, 18);
  EXPECT_EQ(WeekSlotRect(cell, 1), QRect(0, 9, 10, 9));
  EXPECT_EQ(WeekSlotRect(cell, 4).right(), cell.right());
}
