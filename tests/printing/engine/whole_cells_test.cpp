// Whole cells: a text prints whole in its box or in the free room beside
// it, never over another box and never cut, or it is left out and listed.
// The rooms themselves, the lines a text wraps into, and both engines.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "printing/engine/band_report.h"
#include "printing/engine/free_room.h"
#include "printing/engine/text_report.h"

namespace crv {
namespace {

TEST(FreeRoom, GrowsOnlyAwayFromItsAnchorIntoSpaceNoBoxHolds) {
  const QRectF bounds(0, 0, 100, 50);
  const QRectF box(40, 20, 20, 10);
  const QRectF left(0, 20, 10, 10), right(90, 15, 10, 10), above(40, 0, 20, 5), below(45, 40, 5, 5);
  const QList<QRectF> others = {left, right, above, below};
  const struct {
    const char* what;
    THorizontalGrowth sideways;
    TVerticalGrowth down;
    QList<QRectF> others;
    QRectF room;
  } cases[] = {
      {"left-aligned: to the right", THorizontalGrowth::Right, TVerticalGrowth::None, others, QRectF(40, 20, 50, 10)},
      {"right-aligned: to the left", THorizontalGrowth::Left, TVerticalGrowth::None, others, QRectF(10, 20, 50, 10)},
      {"centred: as much each side", THorizontalGrowth::Both, TVerticalGrowth::None, others, QRectF(10, 20, 80, 10)},
      {"wrapping: down to the box below", THorizontalGrowth::None, TVerticalGrowth::Down, others,
       QRectF(40, 20, 20, 20)},
      // The box below (from 40) leaves 10 under the box, so 10 above it too.
      {"a line up and down as much", THorizontalGrowth::None, TVerticalGrowth::Both, others, QRectF(40, 10, 20, 30)},
      // Once wider, the box below stands in its columns: the room stops
      // above it.
      {"wider, then lower", THorizontalGrowth::Right, TVerticalGrowth::Down, others, QRectF(40, 20, 50, 20)},
      {"nothing around: the band", THorizontalGrowth::Both, TVerticalGrowth::Both, {}, QRectF(0, 0, 100, 50)},
      // A box the model drew over this one stops nothing.
      {"an overlapping box", THorizontalGrowth::Right, TVerticalGrowth::None, {QRectF(55, 25, 10, 10)},
       QRectF(40, 20, 60, 10)},
      {"touching boxes share no room", THorizontalGrowth::Left, TVerticalGrowth::None, {QRectF(30, 20, 10, 10)},
       QRectF(40, 20, 20, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FreeRoom(box, c.sideways, c.down, c.others, bounds), c.room);
  }
  // A box out of its band has no room; one across its edge keeps its inside.
  EXPECT_TRUE(FreeRoom(QRectF(10, 60, 10, 10), THorizontalGrowth::Both, TVerticalGrowth::Both, {}, bounds).isEmpty());
  EXPECT_EQ(FreeRoom(QRectF(10, 45, 10, 10), THorizontalGrowth::None, TVerticalGrowth::None, {}, bounds),
            QRectF(10, 45, 10, 5));
}

TEST(WrapWhole, BreaksAtBlanksAndInsideWordsTooLongButLosesNothing) {
  auto upTo = [](int n) { return [n](const QString& line) { return line.size() <= n; }; };
  EXPECT_EQ(WrapWhole("uno due tre", upTo(7)), QStringList({"uno due", "tre"}));
  EXPECT_EQ(WrapWhole("  uno  ", upTo(7)), QStringList({"uno"}));
  EXPECT_EQ(WrapWhole("Milleduecentonovantadue/45", upTo(10)), QStringList({"Milleduece", "ntonovanta", "due/45"}));
  EXPECT_EQ(WrapWhole("a milleduecento", upTo(8)), QStringList({"a", "milledue", "cento"}));
  EXPECT_TRUE(WrapWhole("", upTo(5)).isEmpty());
  EXPECT_TRUE(WrapWhole("abc", upTo(0)).isEmpty());
}

// A wrapped text's first line stands where a single line of its box does,
// so that a row's one-line cells line up with it; where the room below is
// short the block rises, never above the box's top.
TEST(LayOutInRoom, AWrappedTextsFirstLineStandsWhereASingleLineDoes) {
  TTextRoom single;
  single.box = QRectF(0, 0, 80, 17);
  single.room = single.box;
  single.width = [](const QString& line) { return 8.0 * line.size(); };
  single.lineHeight = 10;
  QList<TTextLine> lines;
  ASSERT_TRUE(LayOutInRoom("uno", single, &lines));
  const double level = lines[0].rect.top();
  EXPECT_DOUBLE_EQ(level, 3.5);
  const struct {
    double roomBottom;
    bool holds;
    double firstTop;
  } cases[] = {{40, true, level}, {23.5, true, 3.5}, {22, true, 2}, {20, true, 0}, {19, false, 0}};
  for (const auto& c : cases) {
    TTextRoom wrapped = single;
    wrapped.wrap = true;
    wrapped.room = QRectF(QPointF(0, 0), QPointF(80, c.roomBottom));
    EXPECT_EQ(LayOutInRoom("uno due tre sei", wrapped, &lines), c.holds) << c.roomBottom;
    if (!c.holds) continue;
    ASSERT_EQ(lines.size(), 2) << c.roomBottom;
    EXPECT_DOUBLE_EQ(lines[0].rect.top(), c.firstTop) << c.roomBottom;
    EXPECT_DOUBLE_EQ(lines[1].rect.top(), c.firstTop + 10) << c.roomBottom;
  }
}

// A band of two cells side by side: a description from 0 to 80 and an
// amount from 150 to 200, each with the room the model gives it, parted at
// 100.
struct TwoCells {
  TBandReport report;
  explicit TwoCells(const QString& description, const QString& amount, bool wrap = false) {
    report.detail.height = 40;
    TReportCell des;
    des.kind = TCellKind::Label;
    des.name = "DES";
    des.text = description;
    des.rect = QRectF(0, 0, 80, 14);
    des.whole = true;
    des.wordWrap = wrap;
    des.room = wrap ? QRectF(0, 0, 80, 40) : QRectF(0, 0, 100, 14);
    report.detail.Add(des);
    TReportCell imp = des;
    imp.name = "IMPORTO";
    imp.text = amount;
    imp.wordWrap = false;
    imp.alignment = Qt::AlignRight | Qt::AlignVCenter;
    imp.rect = QRectF(150, 0, 50, 14);
    imp.room = QRectF(100, 0, 100, 14);
    report.detail.Add(imp);
  }
  QList<TPageItem> Texts() {
    TPageStore store;
    TPullSource once([n = 0](QVariantMap&) mutable { return n++ == 0; }, [] {});
    EXPECT_TRUE(report.Run(once, store));
    QList<TPageItem> texts;
    for (const TPageItem& item : store.Pages.value(0).items)
      if (item.kind == TPageItem::Text) texts << item;
    return texts;
  }
};

TEST(BandReport, AWholeCellGrowsIntoItsRoomOrIsLeftOutAndListed) {
  const QString amount = "1.234.567.890,12";
  const double amountWidth = TextWidth(TReportFont(), amount);
  ASSERT_GT(amountWidth, 50);
  ASSERT_LT(amountWidth, 100);
  {
    // Wider than its box: it keeps its right edge and takes free room on
    // the left, never over the description.
    TwoCells cells("Prestazione", amount);
    const QList<TPageItem> texts = cells.Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1].text, amount);
    EXPECT_NEAR(texts[1].rect.right(), cells.report.paper.left + 200, 0.01);
    EXPECT_FALSE(texts[0].rect.intersects(texts[1].rect));
    EXPECT_TRUE(cells.report.Overflows().empty());
  }
  {
    // Blanks give way before the room runs out.
    TwoCells cells("Prestazione", QString(20, ' ') + amount);
    const QList<TPageItem> texts = cells.Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1].text, amount);
  }
  {
    // Wider than its room: nothing of it prints, and the run says so.
    const QString larger = "999.999.999.999,99 EUR";
    TwoCells cells("Prestazione", larger);
    const QList<TPageItem> texts = cells.Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, "Prestazione");
    ASSERT_EQ(cells.report.Overflows().size(), 1u);
    EXPECT_EQ(cells.report.Overflows()[0].cell, "IMPORTO");
    EXPECT_EQ(cells.report.Overflows()[0].text, larger);
  }
  {
    // A wrapping text goes down its room line by line, each line inside it.
    TwoCells cells("Prestazione professionale di consulenza", "40,00", true);
    const QList<TPageItem> texts = cells.Texts();
    ASSERT_GE(texts.size(), 3);
    QStringList words;
    for (int i = 0; i + 1 < texts.size(); ++i) {
      words << texts[i].text;
      EXPECT_LE(texts[i].rect.right(), cells.report.paper.left + 80.01);
      EXPECT_LE(texts[i].rect.bottom(), cells.report.paper.top + 40.01);
    }
    EXPECT_EQ(words.join(' '), "Prestazione professionale di consulenza");
  }
}

// The lines the port receives, control codes left out.
QStringList SentLines(const TTextReport& report) {
  QStringList lines;
  for (const QString& raw : report.Pages().at(0).raw) {
    QString plain = raw;
    plain.remove(QRegularExpression(QStringLiteral("\x1b(?:[EFGH45]|-.)")));
    lines << plain;
  }
  return lines;
}

TEST(TextReport, WholeCellsTakeFreeColumnsOrAreLeftOutAndListed) {
  auto run = [](const QString& description, const QString& amount, int descriptionRoom) {
    auto report = std::make_unique<TTextReport>();
    report->pageLength = 3;
    report->pageWidth = 40;
    report->header.lines = 1;
    TTextCell des;
    des.kind = TCellKind::Label;
    des.name = "DES";
    des.text = description;
    des.width = 10;
    des.whole = true;
    des.roomColumn = 0;
    des.roomWidth = descriptionRoom;
    des.roomLines = 1;
    report->header.Add(des);
    TTextCell imp = des;
    imp.name = "IMPORTO";
    imp.text = amount;
    imp.column = 25;
    imp.width = 10;
    imp.alignRight = true;
    imp.bold = true;
    imp.roomColumn = 18;
    imp.roomWidth = 17;
    report->header.Add(imp);
    TPullSource none([](QVariantMap&) { return false; }, [] {});
    EXPECT_TRUE(report->Run(none));
    return report;
  };
  auto report = run("Prestazione", " 1.234.567.890,12", 18);
  EXPECT_EQ(report->Pages()[0].lines[0], "Prestazione" + QString(8, ' ') + "1.234.567.890,12");
  EXPECT_EQ(SentLines(*report)[0], report->Pages()[0].lines[0]);
  EXPECT_TRUE(report->Overflows().empty());
  // Longer than the room: left out, listed; its neighbour prints.
  report = run("Prestazione professionale", "100,00", 18);
  EXPECT_EQ(report->Pages()[0].lines[0], QString(29, ' ') + "100,00");
  ASSERT_EQ(report->Overflows().size(), 1u);
  EXPECT_EQ(report->Overflows()[0].cell, "DES");
}

// A description its room cannot hold prints its longest start that fits
// with "...", on the port as on the page, and is not listed; one whose room
// cannot hold even the mark is left out and listed.
TEST(TextReport, ADescriptionTooLongForItsRoomIsCutVisibly) {
  auto run = [](const QString& description, int room) {
    auto report = std::make_unique<TTextReport>();
    report->pageLength = 3;
    report->pageWidth = 40;
    report->header.lines = 1;
    TTextCell des;
    des.kind = TCellKind::Label;
    des.name = "DES";
    des.text = description;
    des.width = room;
    des.whole = true;
    des.roomWidth = room;
    des.roomLines = 1;
    des.cutsVisibly = [] { return true; };
    report->header.Add(des);
    TPullSource none([](QVariantMap&) { return false; }, [] {});
    EXPECT_TRUE(report->Run(none));
    return report;
  };
  auto report = run("Prestazione professionale", 18);
  EXPECT_EQ(report->Pages()[0].lines[0], "Prestazione pro...");
  EXPECT_TRUE(report->Overflows().empty());
  // A blank before the cut is dropped.
  report = run("Prestazione professionale", 15);
  EXPECT_EQ(report->Pages()[0].lines[0], "Prestazione...");
  report = run("Prestazione", 2);
  EXPECT_EQ(report->Pages()[0].lines[0], "");
  ASSERT_EQ(report->Overflows().size(), 1u);
}

TEST(CutToHold, TheLongestStartThatHoldsWithItsMark) {
  auto upTo = [](int n) { return [n](const QString& text) { return text.size() <= n; }; };
  EXPECT_EQ(CutToHold("uno due tre", upTo(11)), "uno due tre");
  EXPECT_EQ(CutToHold("uno due tre", upTo(10)), "uno due...");
  EXPECT_EQ(CutToHold("uno due tre", upTo(7)), "uno...");
  EXPECT_EQ(CutToHold("uno due tre", upTo(3)), "...");
  EXPECT_EQ(CutToHold("uno due tre", upTo(2)), "");
}

// Two cells the model drew over each other: what the preview shows is what
// the port prints, the later one over the earlier, the earlier one's ends
// around it.
TEST(TextReport, OverlappingTextsPrintOnThePortAsTheyShow) {
  TTextReport report;
  report.pageLength = 2;
  report.pageWidth = 40;
  report.header.lines = 1;
  TTextCell des;
  des.kind = TCellKind::Label;
  des.text = "Prestazione professionale 2026";
  des.column = 0;
  des.width = 30;
  report.header.Add(des);
  TTextCell imp = des;
  imp.text = "40,00";
  imp.column = 14;
  imp.width = 5;
  imp.bold = true;
  report.header.Add(imp);
  TPullSource none([](QVariantMap&) { return false; }, [] {});
  ASSERT_TRUE(report.Run(none));
  EXPECT_EQ(report.Pages()[0].lines[0], "Prestazione pr40,00ionale 2026");
  EXPECT_EQ(SentLines(report)[0], report.Pages()[0].lines[0]);
  EXPECT_EQ(report.Pages()[0].raw[0], "Prestazione pr\x1b" "E\x1bG40,00\x1b" "F\x1bHionale 2026");
}

}  // namespace
}  // namespace crv
