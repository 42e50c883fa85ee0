// The use of advances of a customer: rows, totals, address, print and
// export only with rows.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "accounts_window_fixture.h"
#include "ledger/windows/advances_dialog.h"

namespace crv::testing {
namespace {

// Checks the dialog that lists the advances of an account, with its totals, address, print and
// export. SetUp stores a customer, a payment on account of 1000 and a document that uses 600 of
// it. ShowAdvances returns only when the dialog closes, so each test queues its checks on a zero
// timer before the call; they run while the dialog is open and end it through the modal result.
// The checked flag then proves that they ran.
class AdvancesDialogTest : public AccountsWindowTest {
 protected:
  void SetUp() override {
    AccountsWindowTest::SetUp();
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, KEYCONTO) VALUES "
         "('000001', 'ROSSI SRL', 'VIA ROMA 1', '31100', 'TREVISO', 'TV', 'C-000001')");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('C-000001', 'ROSSI SRL', 4)");
    Exec("INSERT INTO NEWPAG (IDDOC, KEYCONTO, DATPAG, ANTICIPO, CODRIF, NOTERIF) VALUES "
         "(10, 'C-000001', '2011-03-10', 1000, 'BON', 'acconto')");
    Exec("INSERT INTO NEWPART (IDDOC, KEYCONTO, DATDOC, NRDOC, NRPROT, ANTICIPO) VALUES "
         "(20, 'C-000001', '2011-03-15', '15', 7, 600)");
  }
};

TEST_F(AdvancesDialogTest, PaymentOnAccountAndItsUse) {
  TWinDlgAnticipi dialog;
  QString printedTitle;
  int printedRows = -1;
  // Takes the place of real printing and keeps the title and the row count for the checks after
  // the dialog has closed.
  SetGridPrintHandler([&](TDBGrid& grid, const QString& title) {
    printedTitle = title;
    printedRows = grid.DataSet()->RecordCount();
    return true;
  });
  QTemporaryDir dir;
  const QString file = dir.filePath("anticipi.csv");
  // Answers for the file box, which would otherwise wait for an operator; the chosen filter goes
  // back through the pointer.
  dialog.ChooseFile = [&](const QString&, int* filter) {
    *filter = 2;
    return file;
  };
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.DETTAGLI.RecordCount(), 2);
    dialog.DETTAGLI.First();
    EXPECT_EQ(dialog.DETTAGLI.FieldByName("INCREMENTI")->AsFloat(), 1000);
    EXPECT_EQ(dialog.DETTAGLI.FieldByName("NOTERIF")->AsString(), "acconto");
    dialog.DETTAGLI.Next();
    EXPECT_EQ(dialog.DETTAGLI.FieldByName("UTILIZZO")->AsFloat(), 600);
    EXPECT_EQ(dialog.DETTAGLI.FieldByName("NRDOC")->AsString(), "15");
    EXPECT_EQ(dialog.TOTINC->Value(), Currency::FromDouble(1000));
    EXPECT_EQ(dialog.TOTUTI->Value(), Currency::FromDouble(600));
    // 1000 received less 600 used.
    EXPECT_EQ(dialog.RESIDUO->Value(), Currency::FromDouble(400));
    EXPECT_EQ(dialog.IND->Value(), "VIA ROMA 1");
    EXPECT_EQ(dialog.CITTA->Value(), "TREVISO");
    EXPECT_TRUE(dialog.BPRINT->isEnabled());
    EXPECT_TRUE(dialog.BEXPORT->isEnabled());
    dialog.BPRINT->click();
    dialog.BEXPORT->click();
    checked = true;
    dialog.SetModalResult(mrCancel);
  });
  dialog.ShowAdvances("C-000001");
  // The handler refers to local variables of this test, so it must be removed before they go out
  // of scope.
  SetGridPrintHandler({});
  ASSERT_TRUE(checked);
  EXPECT_EQ(printedTitle, " Utilizzo c/anticipi\rC-000001 - ROSSI SRL");
  EXPECT_EQ(printedRows, 2);
  EXPECT_TRUE(QFile::exists(file)) << boxes.errors.join('|').toStdString();
  EXPECT_EQ(dialog.DETTAGLI.RecordCount(), 0) << "emptied once closed";
}

TEST_F(AdvancesDialogTest, AnAccountWithoutAdvancesLeavesPrintAndExportOff) {
  TWinDlgAnticipi dialog;
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    // Neither NEWPAG nor NEWPART has a row for 05-10-01, so there is nothing to print or export.
    EXPECT_EQ(dialog.DETTAGLI.RecordCount(), 0);
    EXPECT_EQ(dialog.IND->Value(), "") << "not a customer or supplier";
    EXPECT_FALSE(dialog.BPRINT->isEnabled());
    EXPECT_FALSE(dialog.BEXPORT->isEnabled());
    checked = true;
    dialog.SetModalResult(mrCancel);
  });
  dialog.ShowAdvances("05-10-01");
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace crv::testing
