// The year-end forecast window: rows typed by hand, the balancing proposal,
// the refusals on the keys, and what "salva" stores.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "analysis/windows/year_end_forecast_window.h"
#include "books/company_context.h"
#include "data/field.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Settle;

// The tests fill the window's in-memory rows MOVCON_MEM directly and leave through its buttons.
// The descriptions cover the two accounts that are typed, and the flag makes 2011 open with the
// manual switch on, -1 being its ticked form.
class YearEndForecastWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('30-02-01', 'Consulenze', 0), "
         "('13-02-02', 'Fatture da ricevere', 0), ('05-01-01', 'Clienti', 1)");
    Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', 'OKSIM_MAN', '#', -1)");
  }
  // A zero amount is not written, so that side of the row keeps whatever Append gave it.
  void TypeRow(TWinDlgNoteFisc& w, const QString& key, double debit, double credit) {
    w.MOVCON_MEM.Append();
    w.MOVCON_MEM.FieldByName("KEYCONTO")->SetAsString(key);
    if (debit) w.MOVCON_MEM.FieldByName("DARE")->SetValue(debit);
    if (credit) w.MOVCON_MEM.FieldByName("AVERE")->SetValue(credit);
    w.MOVCON_MEM.Post();
  }
};

TEST_F(YearEndForecastWindow, TypedRowsAreStoredAndCountedWithTheManualSwitch) {
  TWinDlgNoteFisc w;
  bool manualOn = false;
  QString balancing;
  QTimer::singleShot(0, [&] {
    Settle();
    manualOn = w.OKSIM_MAN->Value();
    TypeRow(w, "30-02-01", 250, 0);
    // The totals are brought up to date by hand after the posted row, so that the difference of
    // 250 is known when the next account is entered.
    w.UpdateTotals();
    // An account on an empty row while the rows do not balance: the balancing row.
    w.MOVCON_MEM.Append();
    w.MOVCON_MEM.FieldByName("KEYCONTO")->SetAsString("13-02-02");
    // Writing the field from code is followed by a direct call of the grid's handler, which is
    // what proposes the amount: a debit of 250 asks for a credit of 250.
    w.ListaMovcon->onFieldChange(w.MOVCON_MEM.FieldByName("KEYCONTO"));
    balancing = w.MOVCON_MEM.FieldByName("AVERE")->AsString();
    w.MOVCON_MEM.Post();
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      w.grab().save(QDir(dir).filePath("year_end_forecast_window.png"));
    w.BOK->click();
  });
  w.Execute("2011");
  EXPECT_TRUE(manualOn);
  EXPECT_EQ(balancing, "250");
  EXPECT_TRUE(w.Changed);
  EXPECT_TRUE(boxes.errors.contains("Memorizzazione dati eseguita con successo")) << Errors().toStdString();
  // The forecast columns of SALDI cancel out, 250 of debit against 250 of credit, which shows that
  // the proposed row was stored along with the typed one.
  EXPECT_EQ(Value("SELECT SUM(DARENOTE - AVERENOTE) FROM SALDI").toDouble(), 0);
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-02-01'").toDouble(), 250);
  EXPECT_EQ(Count("NOTEFISC", "ANNO = '2011'"), 2);
}

TEST_F(YearEndForecastWindow, AFailedStoreKeepsTheWindowOpenWithItsRows) {
  // The trigger aborts inserts into NOTEFISC, which makes the store fail inside the database while
  // the typed row itself is valid.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON NOTEFISC BEGIN SELECT RAISE(ABORT, 'no'); END");
  TWinDlgNoteFisc w;
  int rowsAfterFailure = 0;
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    Settle();
    TypeRow(w, "30-02-01", 10, 0);
    w.BOK->click();
    Settle();
    // The window and its row are examined after the failed OK and before anything else is done,
    // since the operator must be able to try again without retyping.
    stillOpen = w.isVisible();
    rowsAfterFailure = w.MOVCON_MEM.RecordCount();
    w.MOVCON_MEM.Append();  // a row without an account
    // F3 needs an account to open, and this row has none; the row is then cancelled so that it
    // does not stay pending when the window closes.
    w.AccountKey(w.ListaMovcon, Qt::Key_F3);
    w.MOVCON_MEM.Cancel();
    w.BCANCEL->click();
  });
  w.Execute("2011");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rowsAfterFailure, 1);
  EXPECT_TRUE(boxes.errors.contains("Memorizzazione dati non riuscita"));
  // The count without a condition shows that the failed store left no row behind for any year.
  EXPECT_EQ(Count("NOTEFISC"), 0);
  EXPECT_TRUE(boxes.errors.contains("Riga non valida\rnon contiene un sottoconto"));
}

}  // namespace
}  // namespace crv
