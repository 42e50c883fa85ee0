// A detail grid on a table with a lookup description and a calculated
// balance, driven from the keyboard.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../form_fixture.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Settle;
using testing::TestForm;

class CalcFieldsGridTest : public ::testing::Test {
 protected:
  // Visible columns: KEYCONTO, DARE, AVERE, DESCONTO (lookup), SALDO (calculated).
  enum { kAccount, kDebit, kCredit, kDescription, kBalance };

  // The order matters: the accounts are open before the lines that look descriptions up in them,
  // and the extra fields and their handler are in place before the lines open.
  void SetUp() override {
    ASSERT_TRUE(db.Open(dir.filePath("grid.sqlite"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE CONTI (KEYCONTO TEXT(10) COLLATE NOCASE PRIMARY KEY, DES TEXT(30))"));
    ASSERT_TRUE(db.Execute("INSERT INTO CONTI VALUES ('CASSA', 'Cassa contanti'), ('BANCA', 'Banca c/c')"));
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE RIGHE (NR INTEGER PRIMARY KEY, KEYCONTO TEXT(10) COLLATE NOCASE, DARE DOUBLE, AVERE DOUBLE)"));
    ASSERT_TRUE(db.Execute("INSERT INTO RIGHE VALUES (1, 'CASSA', 100, 0), (2, 'BANCA', 0, 40)"));
    accounts.SetTableName("CONTI");
    accounts.SetIndexName("PrimaryKey");
    accounts.Open();
    lines.SetTableName("RIGHE");
    lines.SetIndexName("PrimaryKey");
    // The line's KEYCONTO is searched in the accounts' KEYCONTO and the DES found there becomes
    // DESCONTO: 'BANCA' gives 'Banca c/c'.
    lines.AddLookupField("DESCONTO", ftString, 30, "KEYCONTO", &accounts, "KEYCONTO", "DES");
    lines.AddCalculatedField("SALDO", ftFloat);
    // The balance is debit minus credit, so row 2 starts at 0 - 40 = -40.
    lines.OnCalcFields = [](TDataSet& ds) {
      ds.FieldByName("SALDO")->SetAsFloat(ds.FieldByName("DARE")->AsFloat() - ds.FieldByName("AVERE")->AsFloat());
    };
    lines.Open();
    // With NR hidden the first visible column is KEYCONTO, which is what makes kAccount 0 and the
    // rest of the enum line up.
    lines.FieldByName("NR")->Visible = false;
    grid = form.Add<TMDBGrid>("RIGHE");
    grid->SetDataSet(&lines);
    StyleGrid(grid);
    ASSERT_TRUE(form.Open());
    form.conf->SetStatusForm(sfVAR);
    form.conf->SetControlsVarMode();
  }

  static void Key(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    Settle();
  }
  // The focused widget is asked for again at each character, because the first key can open a cell
  // editor that takes the focus from the grid. Return then commits the cell and moves to the next
  // one.
  static void Cell(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
    Key(Qt::Key_Return);
  }
  QStringList Row(int row) const {
    return {grid->CellText(row, kAccount), grid->CellText(row, kDescription), grid->CellText(row, kBalance)};
  }

  // Members are destroyed in reverse order, so the grid's form goes before the tables, the tables
  // before their connection, and the directory holding the database file last.
  QTemporaryDir dir;
  TMAdoConnection db;
  TMAdoTable accounts{&db};
  TMAdoTable lines{&db};
  TestForm form;
  TMDBGrid* grid = nullptr;
};

TEST_F(CalcFieldsGridTest, DescriptionAndBalanceFollowTheRowsTheEditsAndThePost) {
  EXPECT_TRUE(grid->ColumnReadOnly(kDescription));
  EXPECT_TRUE(grid->ColumnReadOnly(kBalance));
  EXPECT_EQ(Row(0), QStringList({"CASSA", "Cassa contanti", "100"}));
  EXPECT_EQ(Row(1), QStringList({"BANCA", "Banca c/c", "-40"}));

  // The current row follows the keys, and with it the fields of the dataset.
  FocusOn(grid);
  // Down keeps the column, so the account typed further on lands in the first cell of row 2.
  grid->SetSelectedIndex(kAccount);
  Key(Qt::Key_Down);
  EXPECT_EQ(lines.RecNo(), 2);
  EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), "Banca c/c");
  EXPECT_DOUBLE_EQ(lines.FieldByName("SALDO")->AsFloat(), -40);

  // Each committed cell shows at once in the description and the balance.
  Cell("CASSA");
  EXPECT_EQ(lines.State(), dsEdit);
  EXPECT_EQ(Row(1), QStringList({"CASSA", "Cassa contanti", "-40"}));
  // Only the debit has changed so far: 10 - 40 = -30.
  Cell("10");
  EXPECT_EQ(Row(1), QStringList({"CASSA", "Cassa contanti", "-30"}));
  Cell("5");  // the last editable cell: the row is posted
  EXPECT_NE(lines.State(), dsEdit);
  // Read with a query of its own, so it shows what reached the database and not what the grid
  // holds. The amounts are stored as reals, hence 10.0 and 5.0 in the joined text.
  EXPECT_EQ(db.SelectValue("SELECT KEYCONTO || '/' || DARE || '/' || AVERE FROM RIGHE WHERE NR = 2").toString(),
            "CASSA/10.0/5.0");
  EXPECT_EQ(Row(1), QStringList({"CASSA", "Cassa contanti", "5"}));
  EXPECT_EQ(Row(0), QStringList({"CASSA", "Cassa contanti", "100"}));
}

}  // namespace
}  // namespace crv
