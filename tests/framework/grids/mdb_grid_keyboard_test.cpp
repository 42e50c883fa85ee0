#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "framework/grid_style.h"
#include "grid_form_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::GridFormTest;
using testing::Settle;

TEST_F(GridFormTest, RowsAreFilledFromTheKeyboardAlone) {
  FocusOn(grid);
  Cell("A1");
  Cell("1234,5");
  Cell("22");  // a VAT code the table holds: description filled
  Cell("271,59");
  // Last editable cell: the row is posted and a new one starts in column 0.
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.State(), dsInsert);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  Cell("A2");
  Cell("100");
  listAnswers << "10";
  Key(Qt::Key_F3);  // the VAT code from the list
  Key(Qt::Key_Return);
  Cell("10");
  ASSERT_EQ(rows.RecordCount(), 2);

  rows.First();
  EXPECT_EQ(Text("CODICE"), "A1");
  EXPECT_DOUBLE_EQ(rows.FieldByName("IMPONIBILE")->AsFloat(), 1234.5);
  EXPECT_EQ(Text("CODIVA"), "22");
  EXPECT_EQ(Text("DESIVA"), "Aliquota 22%");
  EXPECT_DOUBLE_EQ(rows.FieldByName("IMPOSTA")->AsFloat(), 271.59);
  rows.Next();
  EXPECT_EQ(Text("CODICE"), "A2");
  EXPECT_EQ(Text("CODIVA"), "10");
  EXPECT_EQ(Text("DESIVA"), "Aliquota 10%");
  EXPECT_EQ(lists, QStringList{""});
  EXPECT_TRUE(grid->IsChange());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// A box the window system shows over the form: it takes the keyboard, and
// gives it back once answered.
class ShownBoxes : public ScriptedBoxes {
 public:
  void ErrorBox(const QString& text, int kind) override {
    ScriptedBoxes::ErrorBox(text, kind);
    QPointer<QWidget> below = QApplication::activeWindow();
    QDialog box;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &box, [&box] {
      if (box.isActiveWindow()) box.accept();
    });
    answer.start(10);
    box.exec();
    // The window manager gives the keyboard back to the window below, a
    // moment after the box has gone.
    QTimer::singleShot(20, [below] {
      if (below) below->activateWindow();
    });
  }
};

// The field before the grid refuses what was typed in it (too long) while
// the grid, reached by Tab, waits for that exit: the box over the form takes
// the keyboard, which comes back to the refused field. Mended and left with
// Tab, that field gives the grid the keyboard as before the refusal: the
// grid is the window's current field, and a command then takes what its
// open cell holds.
TEST_F(GridFormTest, AGridReachedAgainAfterTheFieldBeforeItWasRefusedIsEnteredAsBefore) {
  ShownBoxes shown;
  note->MaxChars = 4;
  FocusOn(note);
  Keys("ABCDEFGH");
  Key(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form.isActiveWindow() && note->hasFocus(); }, 5000))
      << "the keyboard is not back on the refused field";
  Settle();
  EXPECT_EQ(shown.errors, QStringList{"Il valore del campo NOTE supera la lunghezza massima di 4 caratteri"});
  note->selectAll();
  Keys("AB");
  Key(Qt::Key_Tab);
  EXPECT_EQ(note->Value(), "AB");
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(form.conf->CurrentControl, grid);
  Keys("A1");  // the first row's code, its cell still open
  ASSERT_NE(form.conf->CurrentControl, nullptr);
  EXPECT_TRUE(form.conf->CurrentControl->CommitExit());
  EXPECT_EQ(Text("CODICE"), "A1");
  EXPECT_EQ(shown.errors.size(), 1);
}

// The operator sees where the keyboard is: an empty grid entered from the
// field before it has no current cell to show, its frame takes the focus
// colour, and gives it back when the focus leaves.
TEST_F(GridFormTest, TheFrameShowsTheFocusAlsoOnAnEmptyGrid) {
  auto frame = [this] { return QColor(grid->grab().toImage().pixel(grid->width() / 2, 0)); };
  FocusOn(note);
  EXPECT_EQ(frame(), kEditFrameIdle);
  FocusOn(grid);
  EXPECT_EQ(frame(), kEditFrameFocused);
  FocusOn(note);
  EXPECT_EQ(frame(), kEditFrameIdle);
  FocusOn(grid);
  Keys("A");  // typing opens the cell editor: still inside the grid
  EXPECT_NE(QApplication::focusWidget(), grid);
  EXPECT_EQ(frame(), kEditFrameFocused);
}

TEST_F(GridFormTest, EnterAfterTheLastCellAppendsOnlyWhenRowsMayBeAdded) {
  struct Case {
    TStatusForm status;
    bool disableInsert;
    bool appends;
  } cases[] = {{sfNEW, false, true}, {sfVAR, false, true}, {sfNEW, true, false},
               {sfNORMAL, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.status) * 10 + c.disableInsert);
    rows.EmptyTable();
    AddRow("A1", 100, "22", 22);
    SetMode(c.status);
    grid->DisableInsert = c.disableInsert;
    int autoExits = 0;
    grid->onAutoExit = [&](QObject*) { ++autoExits; };
    FocusOn(grid);
    grid->SetSelectedIndex(3);
    Key(Qt::Key_Return);
    // The read-only description column is skipped in an editable grid.
    if (c.status == sfNORMAL) {
      EXPECT_EQ(grid->SelectedIndex(), 4);
      Key(Qt::Key_Return);
    }
    EXPECT_EQ(rows.State() == dsInsert, c.appends);
    EXPECT_EQ(autoExits, c.appends ? 0 : 1);
    if (c.appends) {
      EXPECT_EQ(grid->SelectedIndex(), 0);
      rows.Cancel();
    }
    FocusOn(note);
  }
}

TEST_F(GridFormTest, EnterOnAnEarlierRowGoesToTheNextRowsFirstEditableColumn) {
  AddRow("A1", 100, "22", 22);
  AddRow("A2", 200, "22", 44);
  grid->Model()->Columns()[0].ReadOnly = true;
  grid->Model()->Refresh();
  FocusOn(grid);
  rows.First();
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Return);
  EXPECT_EQ(rows.RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(GridFormTest, RequiredEmptyCellRefusesThePostAndKeepsTheRowInEdit) {
  rows.FieldByName("IMPOSTA")->Required = true;
  FocusOn(grid);
  Cell("A1");
  Cell("100");
  Cell("22");
  Key(Qt::Key_Return);  // on the empty required amount: the row is posted
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rIMPOSTA"}) << "named by its column";
  EXPECT_EQ(rows.State(), dsInsert);
  EXPECT_EQ(rows.RecordCount(), 0);
  EXPECT_EQ(grid->SelectedIndex(), 3);
  Cell("22");
  EXPECT_EQ(rows.RecordCount(), 1);
}

TEST_F(GridFormTest, LeavingARequiredGridWithoutRowsKeepsTheFocus) {
  grid->Required = true;
  FocusOn(grid);
  FocusOn(total);
  Settle();
  EXPECT_EQ(boxes.errors, QStringList{"Compilazione della griglia obbligatoria ..."});
  EXPECT_EQ(QApplication::focusWidget(), grid);

  // Outside edit mode nothing is asked.
  boxes.errors.clear();
  SetMode(sfNORMAL);
  FocusOn(total);
  Settle();
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), total);
}

TEST_F(GridFormTest, LeavingTheGridPostsTheRowAndDropsAnUntouchedNewOne) {
  FocusOn(grid);
  Cell("A1");
  FocusOn(total);
  EXPECT_EQ(rows.State(), dsBrowse);
  EXPECT_EQ(rows.RecordCount(), 1);
  FocusOn(grid);
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Insert);
  EXPECT_EQ(rows.State(), dsInsert);
  FocusOn(total);
  EXPECT_EQ(rows.RecordCount(), 1);
}

TEST_F(GridFormTest, InsAndDelAreConsumedButIdleOutsideEditMode) {
  AddRow("A1", 100, "22", 22);
  SetMode(sfNORMAL);
  FocusOn(grid);
  EXPECT_TRUE(grid->FunctionKey(Qt::Key_Insert));
  EXPECT_TRUE(grid->FunctionKey(Qt::Key_Delete));
  EXPECT_EQ(rows.State(), dsBrowse);
  EXPECT_EQ(rows.RecordCount(), 1);
  SetMode(sfVAR);
  Key(Qt::Key_Delete);  // no button bar: deleted at once
  EXPECT_EQ(rows.RecordCount(), 0);
  EXPECT_TRUE(boxes.questions.isEmpty());
}

TEST_F(GridFormTest, TypedTextFollowsTheColumnType) {
  grid->TypeInput = {"B", "A,I", "", "A,0"};
  FocusOn(grid);
  Cell("ab");
  Cell("12.5");   // "." types the decimal comma
  grid->SetSelectedIndex(3);
  Cell("7.");     // no decimals: "." types "000"
  rows.Cancel();  // the new row after the last cell
  rows.First();
  EXPECT_EQ(Text("CODICE"), "AB");
  EXPECT_DOUBLE_EQ(rows.FieldByName("IMPONIBILE")->AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(rows.FieldByName("IMPOSTA")->AsFloat(), 7000);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

using testing::FocusOn;
using testing::GridFormTest;
using testing::Settle;

TEST_F(GridFormTest, LeavingAnEmptyRequiredCellIsRefused) {
  rows.FieldByName("IMPONIBILE")->Required = true;
  FocusOn(grid);
  Cell("A1");
  Key(Qt::Key_Return);  // nothing typed in the required taxable
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rIMPONIBILE"}) << "named by its column";
  EXPECT_EQ(grid->SelectedIndex(), 1);
  Cell("100");
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(boxes.errors.size(), 1);

  // A required linked cell opens its list instead; cancelled, it stays.
  rows.FieldByName("CODIVA")->Required = true;
  Key(Qt::Key_Return);
  EXPECT_EQ(lists, QStringList{""});
  EXPECT_EQ(grid->SelectedIndex(), 2);
  listAnswers << "22";
  Key(Qt::Key_Return);
  EXPECT_EQ(Text("CODIVA"), "22");
  EXPECT_EQ(grid->SelectedIndex(), 3);
  EXPECT_EQ(boxes.errors.size(), 1);
}

// A text longer than its column (a code of 6 characters in a column of 4)
// is typed whole and refused whole when its cell is left, with Enter, Tab
// or a command: the box names the column as the grid's title does (its
// field where it has none) and says what it takes where its help says
// more; the cell stays open on all that was typed, selected, for the
// operator to shorten. It is never cut to fit.
TEST_F(GridFormTest, ACellLongerThanItsColumnIsRefusedWholeAndKeptForShortening) {
  struct Case {
    const char* name;
    const char* title;  // of the code's column
    const char* help;
    std::function<void(TMDBGrid*)> leave;
    const char* box;
    bool shownBox = false;  // a box the window system shows
  };
  const auto key = [](Qt::Key k) { return [k](TMDBGrid*) { Key(k); }; };
  const Case cases[] = {
      {"Enter, no title", "", "Codice riga", key(Qt::Key_Return),
       "Il valore del campo CODICE supera la lunghezza massima di 4 caratteri\rCodice riga"},
      {"Tab, a title", "Codice", "Codice riga", key(Qt::Key_Tab),
       "Il valore del campo Codice supera la lunghezza massima di 4 caratteri\rCodice riga"},
      {"a command, help as the title", "Codice", "Codice",
       [](TMDBGrid* g) { EXPECT_FALSE(g->RuzevConf()->CurrentControl->CommitExit()); },
       "Il valore del campo Codice supera la lunghezza massima di 4 caratteri"},
      {"a command, the box on the screen", "Codice", "Codice riga",
       [this](TMDBGrid* g) {
         EXPECT_FALSE(g->RuzevConf()->CurrentControl->CommitExit());
         ASSERT_TRUE(QTest::qWaitFor([this] { return form.isActiveWindow(); }, 5000));
         Settle();
       },
       "Il valore del campo Codice supera la lunghezza massima di 4 caratteri\rCodice riga", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.errors.clear();
    std::unique_ptr<ShownBoxes> shown = c.shownBox ? std::make_unique<ShownBoxes>() : nullptr;
    ScriptedBoxes& seen = shown ? *shown : boxes;
    rows.FieldByName("CODICE")->DisplayLabel = QString::fromLatin1(c.title);
    grid->HelpOnLine[0] = QString::fromLatin1(c.help);
    FocusOn(grid);
    Keys("ABCDEF");
    c.leave(grid);
    EXPECT_EQ(seen.errors, QStringList{QString::fromLatin1(c.box)});
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(Text("CODICE"), "");
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(grid->isAncestorOf(cell));
    EXPECT_EQ(cell->text(), "ABCDEF");
    EXPECT_EQ(cell->selectedText(), "ABCDEF");
    // Shortened: taken.
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(Text("CODICE"), "ABCD");
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(seen.errors.size(), 1);
    rows.Cancel();
  }
}

// A value a column cannot take (an amount written with two decimal
// commas) is refused naming the column as its title does.
TEST_F(GridFormTest, AValueTheColumnCannotTakeIsRefusedNamingItsTitle) {
  rows.FieldByName("IMPONIBILE")->DisplayLabel = "Imponibile";
  FocusOn(grid);
  Cell("A1");
  Cell("1,2,3");
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains("'Imponibile'")) << boxes.errors[0].toStdString();
  EXPECT_EQ(grid->SelectedIndex(), 1);
  rows.Cancel();
}

TEST_F(GridFormTest, RowEventsVetoLeavingTheGrid) {
  AddRow("A1", 100, "22", 22);
  bool veto = true;
  QStringList events;
  grid->onRigValid = [&](QObject*, bool&) { events << "valid"; };
  grid->onRigExit = [&](QObject*, bool& abort) {
    events << "exit";
    abort = veto;
  };
  FocusOn(grid);
  FocusOn(total);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), grid);
  veto = false;
  FocusOn(total);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), total);
  EXPECT_EQ(events, (QStringList{"valid", "exit", "valid", "exit"}));
  EXPECT_EQ(form.conf->LastControl, grid);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// A grid whose first column is a read-only row number, as the fee grids'
// "Nr.": what is typed in a new row goes to the first column that takes
// input, however the row was started.
class NumberedGridTest : public testing::GridFormTest {
 protected:
  void Customize() override { grid->Model()->Columns()[0].ReadOnly = true; }
};

TEST_F(NumberedGridTest, KeysTypedInANewRowGoToItsFirstEditableColumn) {
  auto lastRowThen = [this](Qt::Key key, int column) {
    return [this, key, column] {
      AddRow("A1", 100, "22", 22);
      grid->Model()->Refresh();
      grid->SetSelectedIndex(column);
      Key(key);
    };
  };
  struct Case {
    const char* start;
    std::function<void()> begin;
  } cases[] = {
      {"typing into the empty grid", [] {}},
      {"Ins", [] { Key(Qt::Key_Insert); }},
      {"Down on the last row", lastRowThen(Qt::Key_Down, 1)},
      {"Enter after the last cell", lastRowThen(Qt::Key_Return, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    rows.EmptyTable();
    grid->Model()->Refresh();
    FocusOn(grid);
    c.begin();
    Cell("250");
    EXPECT_EQ(rows.FieldByName("IMPONIBILE")->AsFloat(), 250) << "the amount, not the number column";
    EXPECT_EQ(grid->SelectedIndex(), 2);
    rows.Cancel();
    FocusOn(note);
  }
}

// Tab from the last cell leaves the grid for the next field; Shift+Tab
// brings the keyboard back to the grid, where Down, Return and Ins work
// again without the mouse.
TEST_F(GridFormTest, ShiftTabBackIntoTheGridKeepsItsKeys) {
  AddRow("A1", 100, "22", 22);
  grid->Model()->Refresh();
  FocusOn(grid);
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), total);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
  // Down on the last row starts a new one.
  Key(Qt::Key_Down);
  EXPECT_EQ(rows.State(), dsInsert);
  Cell("A2");
  EXPECT_EQ(grid->SelectedIndex(), 1) << "Return walked on";
  rows.Cancel();
  // Ins starts a row too.
  Key(Qt::Key_Tab);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  Key(Qt::Key_Insert);
  EXPECT_EQ(rows.State(), dsInsert);
  Cell("A3");
  Cell("300");
  EXPECT_EQ(Text("CODICE"), "A3");
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

}  // namespace
}  // namespace crv
