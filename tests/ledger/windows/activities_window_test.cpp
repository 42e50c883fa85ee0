// Activities and their register sections, driven by keys; the sections
// written, rewritten and deleted with the activity.
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/activity_sections.h"
#include "ledger/windows/activities_window.h"
#include "register_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;
using testing::Settle;

// Works the activities window by keys and compares the rows of CODATT and SEZIONALI before and
// after. SetUp empties both tables and gives the shared tables two groups with one sector each.
// AddActivity and AddSection store the starting rows before the window opens, TypeSection edits a
// section grid as an operator would, and Sections reads the stored sections back as text. An
// activity and its sections must be saved or refused together.
class ActivitiesWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // Without these deletions, rows already in the company could change the record the window
    // opens on and the counts.
    Exec("DELETE FROM CODATT");
    Exec("DELETE FROM SEZIONALI");
    ASSERT_TRUE(data_->DBTabelle.Execute("DELETE FROM CESPGRP"));
    ASSERT_TRUE(data_->DBTabelle.Execute("DELETE FROM CESPSET"));
    ASSERT_TRUE(data_->DBTabelle.Execute(
        "INSERT INTO CESPGRP (COD, DES) VALUES ('01', 'AGRICOLTURA'), ('02', 'ZOOTECNIA')"));
    // Sector 01 exists only in group 01 and sector 02 only in group 02; the test that changes the
    // group relies on this.
    ASSERT_TRUE(data_->DBTabelle.Execute("INSERT INTO CESPSET (CODGRP, CODSET, DES) VALUES "
                                         "('01', '01', 'COLTIVAZIONI'), ('02', '02', 'ALLEVAMENTI')"));
  }
  void AddActivity(const QString& cod) {
    Exec("INSERT INTO CODATT (COD, DES, CODGRP, CODSET, PROFISC, PROSUCC, STATMODE, STATOP) "
         "VALUES (?, ?, '01', '01', 100, 100, 0, '...')",
         {cod, "ATTIVITA " + cod});
  }
  void AddSection(const QString& cod, const QString& reg, const QString& sez, const QString& des) {
    Exec("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES, KEYLINK) VALUES (?, ?, ?, ?, ?)",
         {cod, reg, sez, des, SectionKeyLink(cod, reg, sez)});
  }
  // Folds a row into one string, such as "2B:Vendite B:00001-2-B", and sorts by register and
  // section so that the order of insertion does not matter. A null in one of the joined columns
  // makes the whole string empty.
  QStringList Sections(const QString& cod) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT TIPOREG || SEZ || ':' || DES || ':' || KEYLINK FROM SEZIONALI WHERE CODATT = ? "
                            "ORDER BY TIPOREG, SEZ",
                            {cod}, &rows));
    QStringList out;
    for (const QVariantList& r : rows) out << r[0].toString();
    return out;
  }
  // Types a section's description in a grid row (0 = "A"); a blank
  // empties it.
  static void TypeSection(TMDBGrid* grid, int row, const QString& text) {
    FocusOn(grid);
    grid->setCurrentIndex(grid->model()->index(row, 1));
    Settle();
    // The keys go one by one to whatever widget has the focus at that moment, since the first may
    // open an editor that receives the rest. The text must be Latin-1, because toLatin1 gives 0
    // for other characters.
    for (QChar c : text.isEmpty() ? QStringLiteral(" ") : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      Settle();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
  }
};

TEST_F(ActivitiesWindow, NewActivityGetsSectionAOfBothRegisters) {
  TWinCODATT w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.PROFISC->Value(), Currency::FromUnits(100));
  Retype(w.COD, "00001");
  Retype(w.DES, "COMMERCIO");
  // The group goes in before the sector, whose description is looked up for the pair.
  Retype(w.CODGRP, "01");
  Retype(w.CODSET, "01");
  EXPECT_EQ(w.findChild<TMEditStr*>("CODSET_DES")->Value(), "COLTIVAZIONI");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DES FROM CODATT WHERE COD = '00001'").toString(), "COMMERCIO");
  // No section was typed, yet the save gives the new activity a section A in register 1 and in
  // register 2.
  EXPECT_EQ(Sections("00001"), QStringList({"1A:Acquisti:00001-1-A", "2A:Vendite:00001-2-A"}));
}

TEST_F(ActivitiesWindow, SectionsFollowTheGridsOnModify) {
  AddActivity("00001");
  AddSection("00001", "1", "A", "Acquisti");
  AddSection("00001", "2", "B", "Vendite B");
  AddSection("00001", "2", "D", "Vendite D");
  TWinCODATT w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // The grids show a row for each letter, stored or not, so row 1 is B and row 3 is D.
  EXPECT_EQ(w.SEZVEN.RecordCount(), 26);
  EXPECT_EQ(w.SEZACQ.RecordCount(), 26);
  SectionDescriptions sales = TWinCODATT::Descriptions(w.SEZVEN);
  EXPECT_EQ(sales[1], "Vendite B");
  EXPECT_EQ(sales[3], "Vendite D");
  EXPECT_EQ(sales[0], "");

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  // Three outcomes in one save: the emptied B is deleted, the typed C is added and the untouched D
  // stays.
  TypeSection(w.ListaSezVen, 1, "");
  TypeSection(w.ListaSezVen, 2, "Vendite C");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Sections("00001"),
            QStringList({"1A:Acquisti:00001-1-A", "2C:Vendite C:00001-2-C", "2D:Vendite D:00001-2-D"}));
}

TEST_F(ActivitiesWindow, DeleteTakesTheSectionsOrIsRefusedWithDocuments) {
  AddActivity("00001");
  AddSection("00001", "1", "A", "Acquisti");
  AddSection("00001", "2", "A", "Vendite");
  AddActivity("00002");
  AddSection("00002", "1", "A", "Acquisti");
  // The VAT movement belongs to 00002 alone, so that activity is refused and 00001 can go.
  Exec("INSERT INTO MOVIVA (IDDOC, CODATT) VALUES (1, '00002')");
  TWinCODATT w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_EQ(w.COD->Value(), "00002");
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Ci sono movimenti iva collegati non è possibile cancellare"});
  EXPECT_EQ(Sections("00002").size(), 1);
  // Messages pile up in the list, so it is emptied before the deletion that must give none.
  boxes.errors.clear();
  Press(&w, Qt::Key_PageUp);
  ASSERT_EQ(w.COD->Value(), "00001");
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
  EXPECT_EQ(Count("CODATT", "COD = '00001'"), 0);
  EXPECT_TRUE(Sections("00001").isEmpty());
}

TEST_F(ActivitiesWindow, ReservedCodeAndSectorOfAnotherGroup) {
  AddActivity("00001");
  TWinCODATT w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // Clearing on each round means one message per code, and leaves only that of "00001" for the
  // check after the loop.
  for (const char* code : {"*", "00001"}) {
    boxes.errors.clear();
    Retype(w.COD, code);
    EXPECT_EQ(boxes.errors.size(), 1) << code;
  }
  EXPECT_EQ(boxes.errors, QStringList{"Codice esistente"});
  // Leaves the insertion, so that the stored activity can be opened for change.
  Press(&w, Qt::Key_Escape);
  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(w.findChild<TMEditStr*>("CODSET_DES")->Value(), "COLTIVAZIONI");
  Retype(w.CODGRP, "02");
  EXPECT_EQ(w.findChild<TMEditStr*>("CODSET_DES")->Value(), "") << "sector 01 is not of group 02";
  Press(&w, Qt::Key_Escape);
}

TEST_F(ActivitiesWindow, SectionRowThatCannotBeWrittenFailsTheSave) {
  AddActivity("00001");
  TWinCODATT w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  TypeSection(w.ListaSezAcq, 0, "Acquisti");
  Retype(w.DES, "CAMBIATA");
  // The trigger makes the section insert fail during the save. The changed description gives the
  // activity row something to roll back: it must read "ATTIVITA 00001" again, with no transaction
  // left open.
  Exec("CREATE TRIGGER NO_SECTIONS BEFORE INSERT ON SEZIONALI BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Press(&w, Qt::Key_F2);
  EXPECT_FALSE(boxes.errors.isEmpty());
  EXPECT_EQ(Value("SELECT DES FROM CODATT WHERE COD = '00001'").toString(), "ATTIVITA 00001");
  EXPECT_TRUE(Sections("00001").isEmpty());
  EXPECT_FALSE(Db().InTransaction());
}

}  // namespace
}  // namespace crv
