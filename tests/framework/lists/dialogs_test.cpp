/*
 * Modal dialogs are run for real and operated from inside. A callback is handed to `WhenModal`
 * before the call that opens the dialog, because that call does not return until the dialog
 * closes; the callback must therefore close it. Results are then read from the return value, from
 * the dialog's fields, or from globals such as `CurrentListFile` and `PreselectResultCondition`.
 * The choosers read list files that the fixture writes to its own folders.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "framework/operator_boxes.h"
#include "data/lists/list_files.h"
#include "data/lists/list_test_folders.h"
#include "framework/lists/inpbox_fields.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/modal_helper.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_select.h"
#include "framework/lists/win_selobj.h"

namespace crv {
namespace {

TEST(InputBoxTest, OnlyTheDateFilled) {
  TWinINPBOX box;
  QVariantList values;
  test::WhenModal<TWinINPBOX>([](TWinINPBOX* b) {
    b->Edits().at(1)->setText("15/03/2026");
    QTest::keyClick(b->Edits().at(1), Qt::Key_F2);
  });
  // Each entry gives caption, type and width, so "Codice,A,6,0" limits its edit to 6 characters.
  // The second list names the fields in the same order.
  ASSERT_TRUE(box.Execute("Ricerca ...", "Codice,A,6,0;Data,D,10,0", "COD;DATA", values));
  EXPECT_EQ(box.FieldCount, 2);
  EXPECT_EQ(box.Edits().at(0)->maxLength(), 6);
  EXPECT_EQ(box.FilledCount, 1);
  EXPECT_EQ(box.FirstEmpty, 0);
  EXPECT_EQ(box.FilledNames, "DATA");
  ASSERT_EQ(values.size(), 2);
  EXPECT_TRUE(values.at(0).isNull());
  EXPECT_EQ(values.at(1).toDate(), QDate(2026, 3, 15));
}

TEST(InputBoxTest, InvalidDateKeepsTheBoxOpen) {
  ScriptedBoxes boxes;
  TWinINPBOX box;
  QVariantList values;
  bool stillOpen = false;
  test::WhenModal<TWinINPBOX>([&](TWinINPBOX* b) {
    b->Edits().at(0)->setFocus();
    b->Edits().at(0)->setText("31/02/2026");
    // 31 February does not exist, so F2 is refused and the box stays up.
    QTest::keyClick(b->Edits().at(0), Qt::Key_F2);
    stillOpen = b->isVisible();
    // Without this the box would stay open and `Execute` would not return.
    b->reject();
  });
  EXPECT_FALSE(box.Execute("Ricerca ...", "Data,D,10,0", "DATA", values));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(values.isEmpty());
}

// Going by these cases, `FirstEmpty` is the zero-based position of the last empty value: an empty,
// filled, empty row gives 2. It is 0 when nothing is empty, so 0 alone does not tell whether field
// 0 is empty; `FilledCount` has to be read with it. Names beyond the number of values are ignored.
TEST(InputBoxTest, ResultsTable) {
  struct Case {
    QVariantList values;
    int filled, firstEmpty;
    QString names;
  } cases[] = {
      {{QVariant(), QVariant()}, 0, 1, ""},
      {{"A", QVariant(), "C"}, 2, 1, "N0;N2"},
      {{QVariant(), "B", QVariant()}, 1, 2, "N1"},
      {{"A", "B"}, 2, 0, "N0;N1"},
  };
  for (const Case& c : cases) {
    const InpBoxResults r = ComputeInpBoxResults(c.values, "N0;N1;N2");
    EXPECT_EQ(r.FilledCount, c.filled);
    EXPECT_EQ(r.FirstEmpty, c.firstEmpty);
    EXPECT_EQ(r.FilledNames, c.names);
  }
  // A width that is not a number throws, while an empty entry ends the list: of the two fields in
  // the next line just the first is kept.
  EXPECT_THROW(ParseInpBoxFieldList("Codice,A,x,0"), std::invalid_argument);
  EXPECT_EQ(ParseInpBoxFieldList("A,A,1,0;;B,A,1,0").size(), 1);
}

TEST(LineChooserTest, SeparatorsCannotBeChosen) {
  int rows = 0;
  bool separatorRefused = false;
  test::WhenModal<TWinFORMSEL>([&](TWinFORMSEL* f) {
    rows = f->Grid()->rowCount();
    f->Grid()->setCurrentCell(1, 0);
    f->Choose();
    separatorRefused = f->isVisible() && f->Grid()->item(1, 0)->text().isEmpty();
    f->Grid()->setCurrentCell(2, 0);
    f->Choose();
  });
  // The result is a one-based line number that counts separators, so "Due" gives 3; 0 means
  // cancelled. The "00." entry appears as a blank row, and choosing it leaves the window open.
  EXPECT_EQ(SelectFromList("Scegli", {"Uno", "00.separatore", "Due"}), 3);
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(separatorRefused);

  QStringList offered;
  test::WhenModal<TWinFORMSEL>([&](TWinFORMSEL* f) {
    for (int r = 0; r < f->Grid()->rowCount(); ++r) offered << f->Grid()->item(r, 0)->text();
    f->Cancel();
  });
  // The empty item ends the list, so "C" is not offered.
  EXPECT_EQ(SelectFromTextList("Scegli", "A,B,,C"), 0);
  EXPECT_EQ(offered, QStringList({"A", "B"}));
}

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A section with LINK becomes a folder whose children are the sections of the linked file:
    // ANAG holds CLI and FOR, while LISTA is a plain entry beside it.
    folders.WriteStandard("MENU", "[ANAG]\nTITOLO=Anagrafiche\nLINK=ANAG\n[LISTA]\nTITOLO=Una lista\n");
    folders.WriteStandard("ANAG", "[CLI]\nTITOLO=Clienti\nTYPE=VIEW\n[FOR]\nTITOLO=Fornitori\n");
    folders.WriteStandard("SOLOLINK", "[A]\nLINK=ANAG\n[B]\nLINK=ANAG\n");
  }
  test::ListFoldersFixture folders;
};

TEST_F(ChooserTest, FolderWithOkGivesNoChoice) {
  TWinSELOBJ chooser;
  test::WhenModal<TWinSELOBJ>([](TWinSELOBJ* c) {
    c->Tree()->setCurrentItem(c->Tree()->topLevelItem(0));
    c->PressOk();
  });
  // OK on a folder closes the chooser but counts as no choice, with the section empty and the kind
  // `lkNone`.
  EXPECT_FALSE(chooser.SelectListObject("MENU", TListObjectKinds{lkQuery, lkView, lkLink}));
  EXPECT_TRUE(chooser.ChosenSection.isEmpty());
  EXPECT_EQ(chooser.ChosenKind, lkNone);
}

TEST_F(ChooserTest, ChoosingASectionResolvesTheListObject) {
  test::WhenModal<TWinSELOBJ>([](TWinSELOBJ* c) {
    QTreeWidgetItem* folder = c->Tree()->topLevelItem(0);
    c->Tree()->setCurrentItem(folder->child(1));
    QTest::keyClick(c->Tree(), Qt::Key_Return);
  });
  // The empty section makes the chooser open. The chosen item comes from the linked file, so the
  // result is "ANAG" and not the starting "MENU".
  ASSERT_TRUE(ResolveListObject("MENU", QString(), TListObjectKinds{lkQuery, lkView}));
  EXPECT_EQ(CurrentListFile, "ANAG");
  EXPECT_EQ(CurrentListSection, "FOR");
}

TEST_F(ChooserTest, CancelAfterMovingEmptiesTheChoice) {
  TWinSELOBJ chooser;
  test::WhenModal<TWinSELOBJ>([](TWinSELOBJ* c) {
    c->Tree()->setCurrentItem(c->Tree()->topLevelItem(1));
    // A real list object is current when Escape is pressed, so the test shows that the choice is
    // dropped and not merely missing.
    c->Tree()->setCurrentItem(c->Tree()->topLevelItem(0)->child(0));
    QTest::keyClick(c->Tree(), Qt::Key_Escape);
  });
  EXPECT_FALSE(chooser.SelectListObject("MENU", TListObjectKinds{lkQuery, lkView, lkLink}));
  EXPECT_TRUE(chooser.ChosenListFile.isEmpty());
}

TEST_F(ChooserTest, ResolveWithASectionNeedsTheStandardFile) {
  // With a section given, no chooser opens. CLI is of type VIEW and still resolves with `lkQuery`
  // alone, so the kinds do not filter a named section.
  EXPECT_TRUE(ResolveListObject("ANAG", "CLI", TListObjectKinds{lkQuery}));
  EXPECT_FALSE(ResolveListObject("ANAG", "NO", TListObjectKinds{lkQuery}));
  EXPECT_TRUE(CurrentListFile.isEmpty());
}

class FakePreselect : public TWinSelect {
 public:
  // The name passed to the base class is what `RunPreselectForm` looks up; having the object alive
  // is enough to be found.
  FakePreselect() : TWinSelect("SELTEST") {}
  bool Select(const QString& key, const QString& params) override {
    lastParams = params;
    ResultCondition = "X=1";
    ResultDescription = "Solo X";
    return answer;
  }
  bool answer = true;
  QString lastParams;
};

TEST(PreselectTest, FormsAreFoundByViewName) {
  FakePreselect form;
  // The text up to the first comma is the form's name, and the rest, "a,b", is passed on as its
  // parameters.
  EXPECT_TRUE(RunPreselectForm("SELTEST,a,b", "k"));
  EXPECT_EQ(form.lastParams, "a,b");
  EXPECT_EQ(PreselectResultCondition, "X=1");
  // An unknown name also clears the results of the previous run, so a stale condition cannot be
  // picked up.
  EXPECT_FALSE(RunPreselectForm("NESSUNO,a", "k"));
  EXPECT_TRUE(PreselectResultCondition.isEmpty());
  EXPECT_TRUE(PreselectResultTitle.isEmpty());
}

}  // namespace
}  // namespace crv
