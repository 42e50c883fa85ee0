/*
 * Checks what a quadro shows on screen, from its stored lines up to the laid-out fields. The
 * section model decides which lines are visible, the label turns marked text into coloured items
 * over a caption, and the palettes give each kind its colours. These parts are tested alone on
 * hand-made input. The last tests open a small quadro and follow field values through formatting
 * into label items and into the slots that refer to them.
 */
#include <gtest/gtest.h>

#include "taxforms/engine/colour_kinds.h"
#include "taxforms/engine/label_items.h"
#include "taxforms/engine/quadro_sections.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

// Builds a stored line from raw bytes, so a test can give section and text without a model file.
TScreenLine Line(int section, const QByteArray& text) {
  TScreenLine line;
  line.SetSection(section);
  line.SetTextBytes(text);
  return line;
}

// Section 1 is the heading and stays visible above whichever section is current. The lines are
// stored in one run, and changing the section only changes how shown lines map to stored ones.
TEST(SectionModel, SectionsShowUnderTheHeading) {
  TPCodeQuadroSez sez;
  sez.Clear();
  sez.AddLine(Line(1, "TESTATA"));
  sez.AddLine(Line(2, "-----"));
  sez.AddLine(Line(2, " ~ PRIMA ~ "));
  sez.AddLine(Line(2, "riga"));
  sez.AddLine(Line(3, "-----"));
  sez.AddLine(Line(3, "~SECONDA~"));
  ASSERT_EQ(sez.SectionCount(), 3);
  // The title is the text between the ~ marks with its blanks trimmed, taken from the second line
  // of the section because the first is only a rule.
  EXPECT_EQ(sez.Title(2), QStringLiteral("PRIMA"));
  EXPECT_EQ(sez.Title(3), QStringLiteral("SECONDA"));
  EXPECT_EQ(sez.SectionLines(2), 3);
  sez.SetCurrentSection(2);
  // One heading line plus the three lines of section 2 make 4.
  EXPECT_EQ(sez.VisibleLines(), 4);
  EXPECT_EQ(sez.MapLine(1), 1);
  EXPECT_EQ(sez.MapLine(2), 2);
  EXPECT_EQ(sez.GetLine(4).Text().trimmed(), QStringLiteral("riga"));
  sez.SetCurrentSection(3);
  // The second shown line is now the first of section 3, stored after 1 heading line and 3 lines
  // of section 2, hence 5.
  EXPECT_EQ(sez.MapLine(2), 5);
  // Requests outside the sections are clamped, not refused: below 1 gives 1 and above 3 gives 3.
  const struct {
    int asked, shown;
  } clamps[] = {{0, 1}, {-4, 1}, {9, 3}, {2, 2}};
  for (const auto& c : clamps) {
    sez.SetCurrentSection(c.asked);
    EXPECT_EQ(sez.CurrentSection(), c.shown) << c.asked;
  }
  sez.SetCurrentSection(1);
  EXPECT_EQ(sez.VisibleLines(), 1);  // the heading alone
  // With a single section, 0 is kept instead of being raised to 1, and the line is still shown.
  TPCodeQuadroSez single;
  single.Clear();
  single.AddLine(Line(1, "SOLO"));
  single.SetCurrentSection(0);
  EXPECT_EQ(single.CurrentSection(), 0);
  EXPECT_EQ(single.VisibleLines(), 1);
}

// Holds the parts of a label item that these tests compare, so that whole lists can be checked
// with one ==. Alignment is left out and is checked separately.
struct ItemView {
  int row, column, length, kind, link;
  QString text;
  bool operator==(const ItemView&) const = default;
};

QList<ItemView> Items(const TPCodeLabelItems& label) {
  QList<ItemView> out;
  for (const TModText& i : label.Items()) out.append({i.row, i.column, i.length, i.colourKind, i.fieldLink, i.text});
  return out;
}

// Each marker has its own kind, and \r starts a new row. An item covers its two markers as well,
// shown as blanks: ~QUADRO A~ starts at column 3 and is 8 + 2 = 10 long. In ^ABC$DEF$ the middle $
// closes one item and opens the next, so both cover column 5.
TEST(LabelItems, MarkedSpansBecomeItemsOverABlankCaption) {
  TPCodeLabelItems label;
  label.SetSectionText(QByteArray("  ~QUADRO A~ \r^ABC$DEF$") + char(135) + "B" + char(135) + "\r" + char(21) +
                       "Z" + char(21));
  EXPECT_EQ(Items(label), (QList<ItemView>{{1, 3, 10, 0, 0, " QUADRO A "},
                                           {2, 1, 5, 1, 0, " ABC "},
                                           {2, 5, 5, 2, 0, " DEF "},
                                           {2, 10, 3, 3, 0, " B "},
                                           {3, 1, 3, 4, 0, " Z "}}));
  // The caption keeps the width of every row, with blanks under the items, so that text beside
  // them would stay in its column: 13, 12 and 3.
  EXPECT_EQ(label.Caption(), QStringLiteral("             \n            \n   "));
}

TEST(LabelItems, SymbolsLinesAndStrayMarkers) {
  TPCodeLabelItems label;
  // Bytes 240, 30 and 31 become symbol items of kind 14 with a blank left in the caption, while
  // 223 becomes a plain hyphen in the caption and makes no item.
  QByteArray text = QByteArray("T") + char(240) + char(223) + char(30) + char(31) + "\r";
  text += QByteArray("~") + char(196) + char(196) + "~";   // a span drawn as a line
  text += "\r~aperto";                                      // never closed: no item
  label.SetSectionText(text);
  const QList<ItemView> items = Items(label);
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items.at(0), (ItemView{1, 2, 1, 14, 0, "S"}));
  EXPECT_EQ(items.at(1), (ItemView{1, 4, 1, 14, 0, QString(QChar(173))}));
  EXPECT_EQ(items.at(2), (ItemView{1, 5, 1, 14, 0, QString(QChar(175))}));
  // When a span holds only line characters its markers are drawn as line too, so two of them give
  // an unbroken line of 4.
  EXPECT_EQ(items.at(3), (ItemView{2, 1, 4, 0, 0, QStringLiteral("────")}));
  EXPECT_TRUE(label.Caption().startsWith(QStringLiteral("T -  \n    \n")));
}

TEST(LabelItems, TheTableNeverGrowsPastItsSize) {
  TPCodeLabelItems label;
  QByteArray text;
  // Every byte 240 makes an item, so this text offers enough to fill the table.
  for (int i = 0; i < 6000; ++i) text += char(240);
  label.SetSectionText(text);
  EXPECT_EQ(label.ItemCount(), TPCodeLabelItems::kMaxItems);
  // A full table answers 0 and adds nothing; the caller has to take 0 as no item.
  EXPECT_EQ(label.AddItem(1, 1, 1, 5, "L", "x", 1), 0);
}

TEST(LabelItems, ItemsKeepOrChangeTheirKindAndAnswerClicks) {
  TPCodeLabelItems label;
  label.AddItem(1, 1, 0, 0, "L", " TITOLO ", 8);
  label.AddItem(2, 5, 7, 5, "R", "12", 6);
  label.AddItem(2, 20, 9, 6, "L", "X", 1);
  // Items are found by their field link, here 7, not by position. Kind 12 changes the text and
  // keeps the item's colour kind, while 13 replaces it.
  label.SetItemText(7, "99", 12);
  EXPECT_EQ(label.Item(2).text, QStringLiteral("99"));
  EXPECT_EQ(label.Item(2).colourKind, 5);
  label.SetItemText(7, "100", 13);
  EXPECT_EQ(label.Item(2).colourKind, 13);
  // Cells of 10 x 20 pixels: the ordinal among field items.
  EXPECT_EQ(label.FieldItemAt(45, 25, 10, 20), 1);   // row 2, column 5
  // The item at row 2, column 5, 6 wide, covers x from 40 to 100 and y from 20 to 40, so this
  // point is its far corner. It is the label's second item but the first with a field link, hence
  // 1.
  EXPECT_EQ(label.FieldItemAt(100, 40, 10, 20), 1);  // bounds included
  EXPECT_EQ(label.FieldItemAt(195, 21, 10, 20), 2);
  EXPECT_EQ(label.FieldItemAt(150, 25, 10, 20), 0);  // between two fields
  EXPECT_EQ(label.FieldItemAt(5, 5, 10, 20), 0);     // a plain text item
}

TEST(ColourKinds, ThePalettesAsTheScreenShowsThem) {
  EXPECT_EQ(ColourKindOf(0, false).background, (TRgb{0, 115, 170}));
  EXPECT_EQ(ColourKindOf(0, true).background, (TRgb{118, 145, 160}));
  EXPECT_EQ(ColourKindOf(3, false).text, (TRgb{0, 126, 253}));
  EXPECT_EQ(ColourKindOf(9, false).text, (TRgb{0, 128, 192}));
  EXPECT_EQ(ColourKindOf(9, true).text, (TRgb{118, 145, 160}));
  EXPECT_EQ(ColourKindOf(11, false).background, (TRgb{172, 205, 242}));
  // A number such as 42 still gets a text colour, the same as kind 7.
  EXPECT_EQ(ColourKindOf(7, false).text, ColourKindOf(42, false).text);
  // Kind 5 also looks at the text: the Sunday name changes the colour, even in small letters, and
  // the Saturday name takes the bold away.
  EXPECT_EQ(ColourKindOf(5, false, "domenica").text, (TRgb{186, 67, 54}));
  EXPECT_FALSE(ColourKindOf(5, false, "SABATO").bold);
  EXPECT_TRUE(ColourKindOf(5, false, "LUNEDI").bold);
  EXPECT_TRUE(ColourKindOf(14, false).symbol);
  EXPECT_EQ(QuadroBackground(), (TRgb{0, 64, 128}));
}

class QuadroScreenFields : public test::QuadroWorkspace {};

TEST_F(QuadroScreenFields, FieldTextsByType) {
  QString text = test::TinyQuadroText();
  text.replace("width=5 pos=19", "width=6 pos=19");
  // The new numbers go on from the quadro's six fields, because a field out of sequence is refused
  // by the parser.
  text += "7 UNO type=! col=40 row=5 width=6 dec=2 pos=31 store=1\n"
          "8 RIC type=R col=60 row=5 width=3 pos=0 store=1\n";
  text.replace("record_size=48", "record_size=48");
  WriteAndOpen(text, "QT");
  quadro_.PutFieldValue(2, {}, 1234.5);
  EXPECT_EQ(quadro_.FormatFieldText(2), QStringLiteral("1.234,50"));
  quadro_.SetActiveSep(false);
  EXPECT_EQ(quadro_.FormatFieldText(2), QStringLiteral("1234,50"));
  // Switching the separators off removed only the thousands dot. The amount still needs 7
  // characters, and a field too narrow shows asterisks over its whole width instead of a cut
  // number.
  quadro_.PutFieldValue(7, {}, 1234.5);
  EXPECT_EQ(quadro_.FormatFieldText(7), QStringLiteral("******"));  // 1234,50 does not fit 6
  quadro_.PutFieldValue(7, {}, 12.5);
  EXPECT_EQ(quadro_.FormatFieldText(7), QStringLiteral("12,50"));
  // A zero amount is shown as an empty field, not as 0,00.
  quadro_.PutFieldValue(7, {}, 0);
  EXPECT_EQ(quadro_.FormatFieldText(7), QString());
  quadro_.PutFieldValue(3, {}, -42);
  EXPECT_EQ(quadro_.FormatFieldText(3), QStringLiteral("-42"));
  quadro_.PutFieldValue(4, QStringLiteral("01022011"), 0);
  EXPECT_EQ(quadro_.FormatFieldText(4), QStringLiteral("01/02/2011"));
  quadro_.PutFieldValue(1, QStringLiteral("ABCDEFGHIJ"), 0);
  EXPECT_EQ(quadro_.FormatFieldText(1), QStringLiteral("ABCDEFGHIJ"));
  EXPECT_EQ(quadro_.FormatFieldText(8), QString());  // the record number shows only in its editor
}

TEST_F(QuadroScreenFields, TheDisplayLaysItemsAndSlotsOutLineByLine) {
  WriteAndOpen(test::TinyQuadroText() + "\n[RECORD 1]\nIMPORTO=-5\nCASELLA=X\n", "QT");
  // The cell size comes before Display, which turns rows and columns into pixels: row 2 gives top
  // (2 - 1) * 20 = 20, and left 90 is column 10, (10 - 1) * 10.
  quadro_.SetCharacterCell(10, 20);
  quadro_.Display();
  // Heading (2 lines) and section 2: NOME on row 2, IMPORTO on 5, NUMERO and DATA on 6.
  ASSERT_EQ(quadro_.SlotCount(), 4);
  EXPECT_EQ(quadro_.Slot(1).field, 1);
  EXPECT_EQ(quadro_.Slot(1).top, 20);
  EXPECT_EQ(quadro_.Slot(1).left, 90);
  EXPECT_EQ(quadro_.Slot(4).field, 4);
  // A slot holds the number of its label item, so the text and colour on screen are reached
  // through the slot.
  const TModText& amount = quadro_.LabelItems().Item(quadro_.Slot(2).item);
  EXPECT_EQ(amount.alignment, QStringLiteral("R"));
  EXPECT_EQ(amount.colourKind, 5);
  EXPECT_EQ(amount.text, QStringLiteral("-5,00"));
  EXPECT_EQ(quadro_.CurrentField(), 1);
  quadro_.RefreshField(2, 12);  // a negative input amount shows red
  EXPECT_EQ(quadro_.LabelItems().Item(quadro_.Slot(2).item).colourKind, 13);
  quadro_.ShowSection(3);
  // The heading's field is counted in every section: 1 + 3 slots in section 2, 1 + 2 in section 3,
  // and 1 when the heading stands alone.
  EXPECT_EQ(quadro_.SlotCount(), 3);
  quadro_.PrevSection();
  EXPECT_EQ(quadro_.Sections().CurrentSection(), 2);
  quadro_.PrevSection();
  EXPECT_EQ(quadro_.Sections().CurrentSection(), 2);  // never before section 2
  quadro_.ShowSection(3);
  quadro_.NextSection();
  EXPECT_EQ(quadro_.Sections().CurrentSection(), 3);
  quadro_.ShowSection(0);
  EXPECT_EQ(quadro_.SlotCount(), 1);  // the heading alone
}

}  // namespace
}  // namespace crv
