// The takings grid definition and the month of takings typed in its grid.
#include <QPointer>
#include <QScrollBar>

#include "assets/windows/asset_window_fixture.h"
#include "data/ado_table.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/statusgrid_item.h"
#include "framework/statusgrid_widget.h"
#include "ledger/engine/section_progressives.h"
#include "yearend/windows/takings_grid_definition_window.h"
#include "yearend/windows/takings_month_window.h"

namespace crv {
namespace {

// Checks the path from the grid definition to the documents of a month. The fixture supplies the
// accounts, the VAT code and the causal that a takings document needs, while each test adds the
// CORDEF row itself, because that row decides whether the grid opens and which columns it shows.
// Amounts are typed by day, confirmed as one month and then read back from MOVIVA. A failed
// confirmation must leave the table empty and the grid full.
class TakingsWindows : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-01-01', 'CASSA', 0), "
         "('05-01-01', 'CORRISPETTIVI', 0), ('18-01-02', 'IVA VENDITE', 0)");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '18-01-02'");
    // Loaded again after the UPDATE, so that the two accounts just set are the ones in use.
    ASSERT_TRUE(LoadParacon("01").Ok());
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
         "KEYCONTO1) VALUES ('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 1, 0, '05-01-01')");
  }
  // Types an amount in a day's column of the grid.
  static void Amount(TWinCORMESE& w, int day, int column, double amount) {
    // The grid has one row per day in date order, so the day of the month is also the record
    // number.
    w.CORMESE.SetRecNo(day);
    w.CORMESE.Edit();
    w.CORMESE.FieldByName(QString("TOT%1").arg(column))->SetAsCurrency(Currency::FromDouble(amount));
    w.CORMESE.Post();
  }
  QString GridAmounts(TWinCORMESE& w) {
    QStringList all;
    for (const TakingsDay& d : w.DaysOnScreen())
      if (!d.Total().IsZero()) all << QString("%1:%2").arg(d.date.day()).arg(d.Total().ToPlainText(2));
    return all.join(' ');
  }
};

TEST_F(TakingsWindows, TheDefinitionRowIsCreatedAndItsFirstColumnIsRequired) {
  TWinCORDEF w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // Opening the window is enough to create the row. It is the only one the window works on, so the
  // new and delete commands are off.
  EXPECT_EQ(Count("CORDEF", "COD = '01' AND NEWOP = 'SYS'"), 1);
  EXPECT_FALSE(w.KeyState[keNew]);
  EXPECT_FALSE(w.KeyState[keDel]);
  ASSERT_TRUE(w.DoVar());
  w.ForceSave = true;
  // The arrays count from 0 while the fields and messages count from 1: CODIVA[0] is CODIVA1.
  w.CODIVA[0]->SetValue("22");
  w.CODIVA[1]->SetValue("22");
  EXPECT_FALSE(w.DoConfirm()) << "column 1 has no causal";
  EXPECT_EQ(Errors(), "Campo obbligatorio ...\rCodice causale colonna 1");
  w.CODCAU[0]->SetValue("CO");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // Column 2 is stored with a VAT code and no causal, so the causal is required for column 1 only.
  EXPECT_EQ(Value("SELECT CODIVA1 || CODCAU1 || CODIVA2 FROM CORDEF").toString(), "22CO22");
}

TEST_F(TakingsWindows, WithoutADefinitionTheGridTakesNothing) {
  TWinCORMESE w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_FALSE(w.GridReady());
  // The operator learns where the grid is set up.
  EXPECT_TRUE(Errors().startsWith("Configurazione della griglia errata\r")) << Errors().toStdString();
  EXPECT_TRUE(Errors().endsWith(kTakingsGridSetUp)) << Errors().toStdString();
  // Confirming on a grid that is not ready must write nothing.
  w.DoConfirm();
  EXPECT_EQ(Count("MOVIVA"), 0);
}

TEST_F(TakingsWindows, AMonthIsWrittenWholeOrKeptOnScreen) {
  Exec("INSERT INTO CORDEF (COD, CODIVA1, CODCAU1) VALUES ('01', '22', 'CO')");
  // The window closes itself (and goes) once the month is written.
  QPointer<TWinCORMESE> window = new TWinCORMESE;
  TWinCORMESE& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.GridReady()) << Errors().toStdString();
  w.MESEREG->SetValue(4);
  w.ANNOREG->SetValue("2011");
  w.FillMonth();
  w.CODATT->SetValue("00001");
  ASSERT_EQ(w.CORMESE.RecordCount(), 30);
  // The amount columns start at grid position 3, so column n sits at n + 2: column 1 at 3, column
  // 2 at 4.
  EXPECT_TRUE(w.Lista->isColumnHidden(4)) << "column 2 is not configured";
  EXPECT_FALSE(w.Lista->isColumnHidden(3));
  // The month panel beside the grid leaves the day's columns in sight.
  testing::Settle();
  EXPECT_FALSE(w.Lista->horizontalScrollBar()->isVisible());
  Amount(w, 1, 1, 122);
  Amount(w, 2, 1, 244);
  Amount(w, 30, 1, 61);
  // The second document cannot be written: nothing is, the grid keeps it all.
  Exec("CREATE TEMP TRIGGER kill_second BEFORE INSERT ON MOVIVA WHEN (SELECT count(*) FROM MOVIVA) >= 1 "
       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_FALSE(w.DoConfirm());
  // With the trigger gone, the same amounts are confirmed again without being typed anew.
  Exec("DROP TRIGGER kill_second");
  EXPECT_EQ(Count("MOVIVA"), 0);
  EXPECT_NE(Errors(), "");
  EXPECT_EQ(GridAmounts(w), "1:122.00 2:244.00 30:61.00");
  ASSERT_TRUE(w.isVisible());

  w.DoConfirm();
  testing::Settle();
  // A closed window may already be destroyed, in which case the pointer is null, or be only
  // hidden; both count as closed.
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  // One document for each day with an amount, in date order; the empty days leave none.
  EXPECT_EQ(Value("SELECT group_concat(d, ' ') FROM (SELECT strftime('%d', DATREG) || ':' || "
                  "printf('%.2f', TOTFATT) AS d FROM MOVIVA ORDER BY DATREG)")
                .toString(),
            "01:122.00 02:244.00 30:61.00");
  EXPECT_EQ(Value("SELECT group_concat(DISTINCT CODATT) FROM MOVIVA").toString(), "00001");
  delete window.data();
}

// The month panel marks the months that already hold the activity's receipts.
TEST_F(TakingsWindows, TheMonthPanelMarksTheMonthsWithReceipts) {
  Exec("INSERT INTO CORDEF (COD, CODIVA1, CODCAU1) VALUES ('01', '22', 'CO')");
  // Only the first row qualifies: the second belongs to another activity, and the third has a
  // different TIPOREG.
  Exec("INSERT INTO MOVIVA (IDDOC, CODATT, TIPOREG, DATREG, TOTFATT) VALUES "
       "(1, '00001', '3', '2011-03-28', 10), (2, '00002', '3', '2011-05-28', 10), (3, '00001', '2', '2011-07-28', 10)");
  TWinCORMESE w;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.ANNOREG->SetValue("2011");
  w.CODATT->SetValue("00001");
  Tsch_item* item = w.Calendar->FindItem("MOV");
  ASSERT_NE(item, nullptr);
  QString marked;
  // All twelve months are tried, so a mark wrongly set on May or July would show up in the text.
  for (int month = 1; month <= 12; ++month)
    if (item->GetMonthMark(1, month) != kMarkNone) marked += QString::number(month) + " ";
  EXPECT_EQ(marked, "3 ");
}

}  // namespace
}  // namespace crv
