/*
 * Row-level behaviour of the grid is checked against its dataset: number formats, painting, vetoes
 * on row operations, change tracking, file exchange and the button bar. Most tests fill rows
 * through the fixture, set a mode, then send keys or call the dataset directly and look at its
 * state and record count. The form's mode decides whether the grid accepts edits and whether its
 * row events are consulted. Tests with a button bar assign it, call `Loaded()` and then set the
 * mode, and detach it before the local bar is destroyed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/formats.h"
#include "framework/grids/column_formats.h"
#include "framework/guarded_action.h"
#include "grid_form_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::GridFormTest;

// Display formats end in ";; ": the empty middle section lets negatives use the first format, and
// the last section, a single space, makes zero look blank. Edit formats have no thousands
// separators. The number of decimals comes from the second argument, not from the parsed line.
TEST(ColumnFormatsTest, FormatsFollowTheKindAndTheDecimals) {
  struct Case {
    QString line;
    int decimals;
    QString display, edit;
  } cases[] = {
      {"A,I", 2, "###,###,###,##0.00;; ", "###########0.00"},
      {",3", 3, "###,###,###,##0.000;; ", "###########0.000"},
      {"#", 0, "###,###,###,###;; ", "############"},
      {"!,2", 2, "###########0.00;; ", "###########0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const TypeInputLine line = ParseTypeInput(c.line);
    const ColumnFormats f = NumericColumnFormats(line.Kind, c.decimals, QString());
    EXPECT_EQ(f.Display, c.display);
    EXPECT_EQ(f.Edit, c.edit);
  }
  // Kind B yields no numeric format of its own but asks for the existing one to be kept.
  EXPECT_TRUE(NumericColumnFormats("B", 2, QString()).Keep);
}

TEST_F(GridFormTest, AmountColumnShowsThousandsAndDecimalsAndZeroAsEmpty) {
  // The decimals are set before the grid is styled, so that the column formats can take them up.
  CurrentCompanyDecimals().amount = 2;
  StyleGrid(grid);
  AddRow("A1", 1234.5, "22", 0);
  EXPECT_EQ(grid->CellText(0, 1), "1.234,50");
  EXPECT_EQ(grid->CellText(0, 3).trimmed(), "");
  // The same 1234.5 is edited as "1234,50", without the thousands point shown in the cell.
  EXPECT_EQ(rows.FieldByName("IMPONIBILE")->EditTextOf(1234.5), "1234,50");
}

// The grid's cell look reaches the screen, not only the printed grid.
TEST_F(GridFormTest, TheCellLookPaintsTheRowsItNames) {
  AddRow("A1", 1, "22", 0);
  AddRow("B2", 2, "10", 0);
  const QColor marked(255, 0, 0);
  // The hook identifies a row by its first field and leaves highlighted cells alone, so the
  // selection colour still wins.
  grid->OnCellLook = [marked](const TField&, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    if (row[0].toString() == "B2" && !look.highlighted) look.background = marked;
  };
  // The current cell is put on A1 so that B2 is not highlighted and can take the marked colour.
  grid->setCurrentIndex(grid->Model()->index(0, 0));
  // `visualRect` gives viewport coordinates, so the picture is taken of the viewport and not of
  // the whole grid.
  const QImage shot = grid->viewport()->grab().toImage();
  auto blank = [&](int row) {  // inside the amount cell, left of its right-aligned text
    const QRect cell = grid->visualRect(grid->Model()->index(row, 1));
    return shot.pixelColor(cell.left() + 4, cell.center().y()).rgb();
  };
  EXPECT_EQ(blank(1), marked.rgb());
  EXPECT_NE(blank(0), marked.rgb());
}

// Each veto is lifted in turn, so a later step can rely on what an earlier one allowed. A refused
// insert or edit leaves the dataset browsing, whereas a refused post leaves it in edit with the
// typed value still pending.
TEST_F(GridFormTest, VetoedRowOperationsAreRolledBack) {
  AddRow("A1", 100, "22", 22);
  FocusOn(grid);
  bool vetoCreate = true, vetoDelete = true, vetoValid = true, vetoEdit = true;
  grid->onRigCreate = [&](QObject*, bool& abort) { abort = vetoCreate; };
  grid->onRigDelete = [&](QObject*, bool& abort) { abort = vetoDelete; };
  grid->onRigValid = [&](QObject*, bool& abort) { abort = vetoValid; };
  grid->onRigEdit = [&](QObject*, bool& abort) { abort = vetoEdit; };

  Key(Qt::Key_Insert);
  EXPECT_EQ(rows.State(), dsBrowse);
  Key(Qt::Key_Delete);
  EXPECT_EQ(rows.RecordCount(), 1);
  // Creation is allowed from here on because the accepted post near the end moves on to a new row.
  vetoCreate = false;
  // `onRigEdit` still vetoes, so the write fails before the row enters edit state and "A1" stays.
  EXPECT_FALSE(grid->WriteCell(0, "B1"));
  EXPECT_EQ(Text("CODICE"), "A1");
  EXPECT_EQ(rows.State(), dsBrowse);

  vetoEdit = false;
  EXPECT_TRUE(grid->WriteCell(0, "B1"));
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Return);  // the row may not be posted
  EXPECT_EQ(rows.State(), dsEdit);
  vetoValid = false;
  Key(Qt::Key_Return);
  EXPECT_EQ(rows.State(), dsInsert);  // posted, and a new row follows
  // Cancelling drops the appended row and returns to the posted one.
  rows.Cancel();
  EXPECT_EQ(Text("CODICE"), "B1");

  // Outside edit mode nothing is checked.
  SetMode(sfNORMAL);
  // `vetoDelete` is still true here; the deletion succeeds because `sfNORMAL` leaves the row
  // events out of it.
  RunGuarded([&] { rows.Delete(); });
  EXPECT_EQ(rows.RecordCount(), 0);
}

TEST_F(GridFormTest, InsertBarredAndDeleteBarredAreRefusedByTheDataset) {
  AddRow("A1", 100, "22", 22);
  grid->DisableInsert = true;
  grid->DisableDelete = true;
  // The calls go straight to the dataset, without a key press, so the bars hold for code as well
  // as for the keyboard. `RunGuarded` reports the refusal as false.
  EXPECT_FALSE(RunGuarded([&] { rows.Append(); }));
  EXPECT_FALSE(RunGuarded([&] { rows.Delete(); }));
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.State(), dsBrowse);
}

TEST_F(GridFormTest, PostsAndDeletionsMarkTheGridChanged) {
  form.conf->StoreOriginalValues();
  EXPECT_FALSE(grid->IsChange());
  FocusOn(grid);
  Cell("A1");
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Return);
  EXPECT_TRUE(grid->IsChange());
  EXPECT_EQ(form.conf->NrChangeNormal(), 1);
  // Storing takes the current rows as the new baseline, which brings both the grid's flag and the
  // form's count back to unchanged.
  form.conf->StoreOriginalValues();
  EXPECT_FALSE(grid->IsChange());
  EXPECT_EQ(form.conf->NrChangeNormal(), 0);
}

TEST_F(GridFormTest, ClearingEmptiesTheRowsAndRestoringDoesNotBringThemBack) {
  AddRow("A1", 100, "22", 22);
  AddRow("A2", 200, "22", 44);
  form.conf->StoreOriginalValues();
  form.conf->ClearValues();
  EXPECT_EQ(rows.RecordCount(), 0);
  // Restoring does not refill the dataset, so a caller that clears the form has to load the rows
  // again.
  form.conf->RestoreOriginalValues();
  EXPECT_EQ(rows.RecordCount(), 0);
}

TEST_F(GridFormTest, ModesSetTheGridReadOnly) {
  SetMode(sfNORMAL);
  EXPECT_TRUE(grid->ReadOnly());
  SetMode(sfNEW);
  EXPECT_FALSE(grid->ReadOnly());
  // This flag affects `sfVAR`; the check in `sfNEW` just above ran without it.
  grid->NotEnableVar = true;
  SetMode(sfVAR);
  EXPECT_TRUE(grid->ReadOnly());
}

TEST_F(GridFormTest, RowsSaveToAndLoadFromAnExchangeFile) {
  AddRow("A1", 1234.5, "22", 271.59);
  // The semicolon inside the code checks that text containing such a character comes back as one
  // field.
  AddRow("A;2", 10, "10", 1);
  QTemporaryDir dir;
  const QString file = dir.filePath("righe.txt");
  ASSERT_TRUE(grid->SaveToFile(file));
  // The table is emptied so that the rows checked next can have come from the file alone.
  rows.EmptyTable();
  ASSERT_TRUE(grid->LoadFromFile(file, 0));
  ASSERT_EQ(rows.RecordCount(), 2);
  rows.First();
  EXPECT_DOUBLE_EQ(rows.FieldByName("IMPONIBILE")->AsFloat(), 1234.5);
  rows.Last();
  EXPECT_EQ(Text("CODICE"), "A;2");
  // Mode 1 appends: the two rows already loaded stay and the file's two are added, giving four.
  ASSERT_TRUE(grid->LoadFromFile(file, 1));
  EXPECT_EQ(rows.RecordCount(), 4);
  // A grid without a dataset reports failure for both directions.
  TMDBGrid bare;
  EXPECT_FALSE(bare.SaveToFile(file));
  EXPECT_FALSE(bare.LoadFromFile(file, 0));
}

// The button bar: Del through the bar asks first unless told not to, and
// may hand the deletion to the window.
TEST_F(GridFormTest, ButtonBarDeletesAfterTheAnswer) {
  struct Case {
    bool noQuestion, handOver, answer;
    int rowsLeft, questions, handedOver;
  } cases[] = {{false, false, true, 1, 1, 0},
               {false, false, false, 2, 1, 0},
               {true, false, false, 1, 0, 0},
               {false, true, true, 2, 1, 1},
               {false, true, false, 2, 1, 0}};
  for (const Case& c : cases) {
    // The three flags read as digits: 11 is a deletion handed over and answered yes, 100 one that
    // asks nothing.
    SCOPED_TRACE(c.noQuestion * 100 + c.handOver * 10 + c.answer);
    rows.EmptyTable();
    AddRow("A1", 100, "22", 22);
    AddRow("A2", 200, "22", 44);
    TMControlDBGrid bar;
    bar.DisableConfCANCEL = c.noQuestion;
    bar.DisableAutoDelete = c.handOver;
    QList<TMActionControlGridEvent> events;
    bar.onControlEvent = [&](TMControlDBGrid*, TMActionControlGridEvent e) { events << e; };
    grid->MControlDBGrid = &bar;
    // `Loaded()` runs after the bar is assigned, and the mode is set after that, so both find the
    // bar in place.
    grid->Loaded();
    SetMode(sfVAR);
    boxes.questions.clear();
    boxes.answers = {c.answer};
    FocusOn(grid);
    Key(Qt::Key_Delete);
    // When the deletion is handed over, a yes raises `CG_PressDel` and leaves both rows for the
    // window to deal with; a no raises nothing.
    EXPECT_EQ(rows.RecordCount(), c.rowsLeft);
    EXPECT_EQ(boxes.questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(boxes.questions.first(), "Cancella la riga corrente?");
    }
    EXPECT_EQ(events.count(CG_PressDel), c.handedOver);
    // The bar ends with this pass of the loop, so the grid must let go of it first. Moving the
    // focus to `note` makes the next pass enter the grid afresh.
    grid->MControlDBGrid = nullptr;
    FocusOn(note);
  }
}

TEST_F(GridFormTest, ButtonBarFollowsTheModesAndRoutesItsButtons) {
  QPushButton newButton, delButton, nextButton;
  TMControlDBGrid bar;
  bar.buttonNEW = &newButton;
  bar.buttonDEL = &delButton;
  bar.buttonNEXT = &nextButton;
  QList<TMActionControlGridEvent> events;
  bar.onControlEvent = [&](TMControlDBGrid*, TMActionControlGridEvent e) { events << e; };
  grid->MControlDBGrid = &bar;
  grid->Loaded();
  AddRow("A1", 100, "22", 22);
  AddRow("A2", 200, "22", 44);
  rows.First();
  SetMode(sfNORMAL);
  EXPECT_FALSE(newButton.isEnabled());
  // Navigation stays available in `sfNORMAL` although NEW is disabled, and it adds nothing to
  // `events`.
  nextButton.click();
  EXPECT_EQ(rows.RecNo(), 2);
  grid->DoubleClickAction();
  SetMode(sfVAR);
  EXPECT_TRUE(delButton.isEnabled());
  newButton.click();
  // A double click depends on the mode: it gave `CG_PressView` in `sfNORMAL` and gives
  // `CG_PressVar` in `sfVAR`.
  grid->DoubleClickAction();
  EXPECT_EQ(events, (QList<TMActionControlGridEvent>{CG_PressView, CG_PressNew, CG_PressVar}));

  // Enter after the last row with a bar: no row appended, the window decides.
  int autoExits = 0;
  grid->onAutoExit = [&](QObject*) { ++autoExits; };
  FocusOn(grid);
  grid->SetSelectedIndex(3);
  Key(Qt::Key_Return);
  EXPECT_EQ(autoExits, 1);
  EXPECT_EQ(rows.State(), dsBrowse);

  bool takenOver = true;
  // Setting `abort` here stops the button before the question is asked, so no row goes and no box
  // appears.
  bar.onBeforeEvent = [&](TMControlDBGrid*, TMActionControlGridEvent, bool& abort) {
    abort = takenOver;
  };
  delButton.click();
  EXPECT_EQ(rows.RecordCount(), 2);
  EXPECT_TRUE(boxes.questions.isEmpty());
  grid->MControlDBGrid = nullptr;
}

}  // namespace
}  // namespace crv
