// The ventilation purchases dialog driven with keys: rows typed, deleted,
// saved renumbered; Cancel and a failed save leave the table as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"
#include "vat/windows/ventilation_purchases_dialog.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;

// Drives the modal purchases dialog through its grid and checks what reaches PARAVENT. Each test
// queues its keys on a zero timer, calls Execute, which blocks until a key closes the dialog, and
// only then compares the table. The seeded 2011 rows are numbered 3 and 7, so a save that
// renumbers shows at once, and the 2010 row shows whether other years are touched. Values held by
// the dialog are copied out inside the timer callback, since the rows in memory may be gone after
// closing.
class VentilationDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA) VALUES "
         "('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20, 20), ('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10, 10)");
    Exec("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 3, '20', 1000), "
         "('2011', 7, '10', 2000), ('2010', 1, '20', 5)");
  }
  // Gives the year's rows as NRIG:CODIVA:TOTACQ joined by bars, such as 3:20:1000.0|7:10:2000.0,
  // so one comparison covers number, code, amount and order.
  QString Rows(const QString& year) {
    return Value("SELECT group_concat(R, '|') FROM (SELECT NRIG || ':' || CODIVA || ':' || TOTACQ AS R "
                 "FROM PARAVENT WHERE ANNO = ? ORDER BY NRIG)",
                 {year})
        .toString();
  }
  static void TypeCell(const QString& text) {
    // The focused widget is asked for again at each key, so the text follows the focus if a key
    // moves it.
    for (QChar c : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      Settle();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
  }
};

TEST_F(VentilationDialog, RowsTypedAndDeletedAreSavedRenumbered) {
  TWinDLGCALCIVA_F1 dialog;
  bool yearReadOnly = false;
  int loaded = 0;
  QTimer::singleShot(0, [&] {
    Settle();
    yearReadOnly = dialog.ANNOREG->ReadOnlyByColour() || dialog.ANNOREG->isReadOnly();
    loaded = dialog.PARAVENT_MEM.RecordCount();
    TMDBGrid* grid = dialog.ListaIva;
    FocusOn(grid);
    // A new row after the last one: code (its description follows), amount.
    dialog.PARAVENT_MEM.Last();
    // Return on the amount of the last row opens the new row, so both the record and the column
    // are set first.
    grid->SetSelectedIndex(grid->ColumnOfField("TOTACQ"));
    Settle();
    Press(grid, Qt::Key_Return);
    TypeCell("20");
    TypeCell("300,5");
    // The first row goes.
    dialog.PARAVENT_MEM.First();
    Settle();
    Press(grid, Qt::Key_Delete);
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      dialog.grab().save(QDir(dir).filePath("ventilation_purchases_dialog.png"));
    Press(&dialog, Qt::Key_F2);
  });
  EXPECT_TRUE(dialog.Execute("2011")) << Errors().toStdString();
  EXPECT_TRUE(yearReadOnly);
  EXPECT_EQ(loaded, 2);
  // Of 3, 7 and the new row, the first is deleted; the two left become 1 and 2, and 300,5 typed
  // with a comma is stored as 300.5.
  EXPECT_EQ(Rows("2011"), "1:10:2000.0|2:20:300.5");
  EXPECT_EQ(Rows("2010"), "1:20:5.0");
  EXPECT_EQ(dialog.PARAVENT_MEM.RecordCount(), 0);
}

TEST_F(VentilationDialog, F3AsksTheCodeListAndTheDescriptionFollowsTheCode) {
  TWinDLGCALCIVA_F1 dialog;
  QString asked, code, description;
  QTimer::singleShot(0, [&] {
    Settle();
    // The list window stands in: it records what was asked and picks "10".
    dialog.Config->onGridColSelView = [&](TMDBGrid*, TMGridLink* link, QString& value, bool& abort) {
      asked = link->LibName + "/" + link->ObjName;
      value = "10";
      abort = false;
    };
    TMDBGrid* grid = dialog.ListaIva;
    FocusOn(grid);
    dialog.PARAVENT_MEM.First();
    grid->SetSelectedIndex(grid->ColumnOfField("CODIVA"));
    Settle();
    Press(grid, Qt::Key_F3);
    Press(grid, Qt::Key_Return);
    // Return may move the cursor, so the first row is selected again before its fields are read.
    dialog.PARAVENT_MEM.First();
    code = dialog.PARAVENT_MEM.FieldByName("CODIVA")->AsString();
    description = dialog.PARAVENT_MEM.FieldByName("DESIVA")->AsString();
    Press(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute("2011"));
  EXPECT_EQ(asked, "CODIVA/DEFAULT");
  EXPECT_EQ(code, "10");
  EXPECT_EQ(description, "IVA 10%");
  // Cancel asks nothing and leaves the table as it was.
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(boxes.questions.isEmpty()) << boxes.questions.join("|").toStdString();
  EXPECT_EQ(Rows("2011"), "3:20:1000.0|7:10:2000.0");
}

TEST_F(VentilationDialog, AFailedSaveIsShownAndKeepsTheOldRows) {
  // Inserts are refused but deletes are not, so the old rows survive only if the whole save is
  // rolled back.
  Exec("CREATE TRIGGER PARAVENT_FAIL BEFORE INSERT ON PARAVENT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TWinDLGCALCIVA_F1 dialog;
  QTimer::singleShot(0, [&] {
    Settle();
    Press(&dialog, Qt::Key_F2);
  });
  EXPECT_FALSE(dialog.Execute("2011"));
  EXPECT_EQ(Errors(), "Errore durante il salvataggio dei dati\rLe modifiche effettuate non sono state salvate: refused");
  EXPECT_EQ(Rows("2011"), "3:20:1000.0|7:10:2000.0");
  EXPECT_FALSE(Db().InTransaction());
}

}  // namespace
}  // namespace crv
