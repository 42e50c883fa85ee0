/*
 * Linked and pick-list columns of an editable grid are driven here by keystrokes and direct cell
 * writes, and the results are read back from the dataset. In the linked column a changed code is
 * tested and its description column synced, while a failed test or F3 opens a list. The fixture
 * records these calls in `tests` and `lists`, and `listAnswers` supplies the row each list
 * returns. Column index and grid mode decide what a key does, so both are set before the keys are
 * sent. The pick-list tests build their own form, whose integer field is shown as list items.
 */
#include <gtest/gtest.h>

#include "grid_form_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::GridFormTest;

TEST_F(GridFormTest, ChangedCodeIsTestedThenSyncedWithItsRecord) {
  AddRow("A1", 100, "", 0);
  FocusOn(grid);
  grid->SetSelectedIndex(2);
  Cell("22");
  EXPECT_EQ(tests, (QStringList{"22", "22"}));  // the test, then the sync on the final value
  EXPECT_EQ(Text("DESIVA"), "Aliquota 22%");
  EXPECT_TRUE(lists.isEmpty());
}

TEST_F(GridFormTest, UnknownTypedCodeOpensTheListFromTheTypedText) {
  AddRow("A1", 100, "", 0);
  FocusOn(grid);
  grid->SetSelectedIndex(2);
  listAnswers << "10";
  // The leading space is trimmed before the list opens, so the recorded text is "99". The queued
  // "10" then replaces the typed code and brings its description with it.
  Cell(" 99");
  EXPECT_EQ(lists, QStringList{"99"});
  EXPECT_EQ(Text("CODIVA"), "10");
  EXPECT_EQ(Text("DESIVA"), "Aliquota 10%");

  // Cancelling the list cancels the change; Enter stays in the column.
  grid->SetSelectedIndex(2);
  // The one queued answer was used up by "99", so this list counts as cancelled and the earlier
  // "10" stays.
  Cell("98");
  EXPECT_EQ(lists, (QStringList{"99", "98"}));
  EXPECT_EQ(Text("CODIVA"), "10");
  EXPECT_EQ(grid->SelectedIndex(), 2);
}

TEST_F(GridFormTest, EmptiedCodeEmptiesItsSyncColumnsAndARequiredOneAsksTheList) {
  AddRow("A1", 100, "22", 22);
  FocusOn(grid);
  grid->SetSelectedIndex(2);
  // A code that is not required may be emptied without a list; the description is cleared in the
  // same write.
  EXPECT_TRUE(grid->WriteCell(2, ""));
  EXPECT_EQ(Text("DESIVA"), "");
  EXPECT_TRUE(lists.isEmpty());

  rows.FieldByName("CODIVA")->Required = true;
  listAnswers << "10";
  // The column is empty at this point, so a code is put back first; otherwise the next write would
  // change nothing.
  EXPECT_TRUE(grid->WriteCell(2, "22"));
  EXPECT_TRUE(grid->WriteCell(2, ""));
  EXPECT_EQ(lists, QStringList{""});
  EXPECT_EQ(Text("CODIVA"), "10");
}

TEST_F(GridFormTest, FunctionKeysGoToTheLinkOrToTheGridsEvents) {
  QStringList pressed;
  grid->onPressF3 = [&](TMDBGrid*, TField* f) { pressed << "F3:" + f->FieldName(); };
  grid->onPressF4 = [&](TMDBGrid*, TField* f) { pressed << "F4:" + f->FieldName(); };
  grid->onPressF9 = [&](TMDBGrid*, TField* f) { pressed << "F9:" + f->FieldName(); };
  QStringList displayed;
  form.conf->onGridColDisplay = [&](TMDBGrid*, TMGridLink*, const QString& v) { displayed << v; };
  // The handler's `v` becomes the cell's value when `abort` is false, which is how F8 turns "22"
  // into "10" below.
  form.conf->onGridColNew = [&](TMDBGrid*, TMGridLink*, QString& v, bool& abort) {
    v = "10";
    abort = false;
  };
  grid->LinkCol1.PTableNew = true;
  AddRow("A1", 100, "22", 22);
  FocusOn(grid);
  grid->SetSelectedIndex(2);
  // On a linked column F4 goes to `onGridColDisplay` with the cell's code, so `pressed` gets no F4
  // entry until the selection moves to CODICE.
  Key(Qt::Key_F4);
  Key(Qt::Key_F8);
  EXPECT_EQ(displayed, QStringList{"22"});
  EXPECT_EQ(Text("CODIVA"), "10");
  // With the automatic list off, F3 reaches the grid's own event and `lists` stays empty. F9
  // reaches the grid's event on this column too.
  grid->LinkCol1.DisableAutoF3 = true;
  Key(Qt::Key_F3);
  Key(Qt::Key_F9);
  grid->SetSelectedIndex(0);
  Key(Qt::Key_F4);
  EXPECT_EQ(pressed, (QStringList{"F3:CODIVA", "F9:CODIVA", "F4:CODICE"}));
  EXPECT_TRUE(lists.isEmpty());
}

TEST_F(GridFormTest, ColumnListIsOffOutsideEditModeOrWhenBarred) {
  AddRow("A1", 100, "22", 22);
  FocusOn(grid);
  grid->SetSelectedIndex(2);
  grid->NotEnableGrid = true;
  Key(Qt::Key_F3);
  grid->NotEnableGrid = false;
  SetMode(sfNORMAL);
  Key(Qt::Key_F3);
  EXPECT_TRUE(lists.isEmpty());
  SetMode(sfVAR);
  Key(Qt::Key_F3);
  // A single entry shows that the two earlier F3 presses, barred by `NotEnableGrid` and by
  // `sfNORMAL`, opened nothing.
  EXPECT_EQ(lists, QStringList{"22"});
}

TEST_F(GridFormTest, FieldValidateVetoKeepsTheValueAndTheColumn) {
  grid->onFieldValidate = [](TField* f, bool& abort) {
    abort = f->FieldName() == "IMPONIBILE" && f->AsFloat() < 0;
  };
  QStringList changed;
  grid->onFieldChange = [&](TField* f) { changed << f->FieldName(); };
  FocusOn(grid);
  Cell("A1");
  Cell("-5");
  // The veto stops the move to the next column as well as the write. No change event is raised for
  // "-5", so IMPONIBILE appears once in `changed`, for the accepted "5".
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_TRUE(rows.FieldByName("IMPONIBILE")->IsNull());
  Cell("5");
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(changed, (QStringList{"CODICE", "IMPONIBILE"}));
}

// Contact kinds held as integers and shown through a pick list.
class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    contacts.SetFieldsDefinitionItems({"TIPO;3;0;0", "NUMERO;1;20;0"});
    contacts.Open();
    grid = form.Add<TMDBGrid>("CONTATTI");
    grid->SetDataSet(&contacts);
    grid->LinkCol2.ColName = "TIPO";
    grid->LinkCol2.PListEdit =
        "0.Telefono;1.Fax;2.Cellulare;3.Email;4.Indirizzo internet;5.altro";
    // The same items serve editing and display, so a stored 1 reads "1.Fax" in the cell.
    grid->LinkCol2.PListVisual = grid->LinkCol2.PListEdit;
    StyleGrid(grid);
    ASSERT_TRUE(form.Open());
    form.conf->SetStatusForm(sfNEW);
    form.conf->SetControlsInsertMode();
    contacts.Append();
    contacts.FieldByName("TIPO")->SetAsInteger(1);
    contacts.Post();
    FocusOn(grid);
  }
  // Members are destroyed in reverse order, so the form goes before the dataset its grid is bound
  // to.
  ScriptedBoxes boxes;
  TMemDataSet contacts;
  testing::TestForm form;
  TMDBGrid* grid = nullptr;
};

TEST_F(PickListTest, ValuesShowAsItemsAndTypedTextChoosesAnItem) {
  EXPECT_EQ(grid->CellText(0, 0), "1.Fax");
  struct Case {
    QString typed;
    int stored;
    bool refused;
  } cases[] = {{"2", 2, false}, {"4.Indirizzo internet", 4, false}, {"0", 0, false},
               {"7", 0, true}, {"Fax", 0, true}, {"", 0, true}};
  // The order of the cases matters: a refused text leaves the stored value alone, and the last
  // three expect the 0 left by the accepted "0". An item is chosen by its number or its full text,
  // so "Fax" without its number is refused, as is 7, which is past the last item.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    boxes.errors.clear();
    EXPECT_EQ(grid->WriteCell(0, c.typed), !c.refused);
    EXPECT_EQ(contacts.FieldByName("TIPO")->AsInteger(), c.stored);
    EXPECT_EQ(boxes.errors, c.refused ? QStringList{"Valore non ammesso"} : QStringList{});
  }
  EXPECT_EQ(grid->CellText(0, 0), "0.Telefono");
}

TEST_F(PickListTest, KeyboardEntryTakesTheItemNumber) {
  grid->SetSelectedIndex(0);
  testing::Type(QApplication::focusWidget(), "3");
  // The focus widget is asked for again because typing may have moved the focus into a cell
  // editor.
  testing::Press(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(contacts.FieldByName("TIPO")->AsInteger(), 3);
  EXPECT_EQ(grid->CellText(0, 0), "3.Email");
}

}  // namespace
}  // namespace crv
