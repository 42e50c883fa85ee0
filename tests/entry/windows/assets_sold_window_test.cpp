// An issued invoice that sells a fixed asset: the assets-sold dialog fills
// the sale line from the asset, the journal entry gets the disposal lines
// instead of the revenue line, the save stamps the sale on the asset in the
// document's transaction and the deletion clears it.
#include <QTimer>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "document_keys.h"
#include "entry/windows/assets_sold_dialog.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;

// Seeds a company with one depreciated asset and drives a real sales invoice window from the
// keyboard, with a script standing in for the operator inside the assets dialog. The script is
// armed before the sale is typed, because the dialog comes up while the test is still inside a key
// press. The first F2 leads through the dialog and fills the journal lines in memory, and the
// second one writes the document. The tests then read the asset row back from the database, once
// after a successful save and deletion and once after a save made to fail.
class AssetsSoldWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01'), "
         "('12-01-01', 'ATTREZZATURE', 0, ''), ('13-01-01', 'F.DO AMM. ATTREZZATURE', 0, ''), "
         "('80-01-01', 'PLUSVALENZE', 0, '')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    // OKCESP -1 is what makes a sale under this causal ask for assets. KEYCONTO1 is the revenue
    // account that must end up with no journal line.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, OKCESP, KEYCONTO1) VALUES "
         "('CV', 'CESSIONE CESPITI', 'Vendita cespiti', '2', 1, 1, 0, 100, 100, 1, 0, 0, -1, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    // Cost 5000 less 4000 depreciated leaves 1000, so a sale at 1200 yields a gain of 200.
    Exec("INSERT INTO CESPITINEW (COD, DES, TITUTI, VALBENE, QUOTEAMM, RESIDUO, CONTOPATR, AMMFDONOR, UNIPRO) "
         "VALUES ('0001', 'TORNIO', 0, 5000, 4000, 1000, '12-01-01', '13-01-01', '')");
    // Set before LoadParacon, so that the settings it loads already name the VAT and gain
    // accounts.
    Exec("UPDATE PARACON SET IVAVEN = '28-01-01', CONTOPLUS = '80-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // Each time the dialog shows, script runs on it and OK (F2) confirms.
  void ConfirmAssetsWith(TWinDlgCespVen* dialog, std::function<void()> script) {
    // Polling lets the script run from the event loop while the key press that opened the dialog
    // has not yet returned. The timer is a child of the dialog and ends with it.
    auto* timer = new QTimer(dialog);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, script] {
      // Settling and key presses can run the event loop and fire the timer again, so the property
      // keeps a second run from starting inside the first.
      if (!dialog->isVisible() || dialog->property("scripted").toBool()) return;
      dialog->setProperty("scripted", true);
      Settle();
      script();
      Press(dialog, Qt::Key_F2);
      // A dialog that refused its OK is given up rather than left open.
      if (dialog->isVisible()) Press(dialog, Qt::Key_Escape);
      // Cleared so that a later showing is scripted too; a script must therefore cope with rows it
      // has already entered.
      dialog->setProperty("scripted", false);
    });
    timer->start();
  }
  // A sale of 1,200.00 + VAT of the causal "CV" on screen, not yet confirmed.
  void EnterSale(TWinDOCVEN& w) {
    Press(&w, Qt::Key_Insert);
    // Each entry goes to whichever field has the focus, so the order has to follow the window's
    // own. The last one is the gross total: 1200 plus 22% VAT of 264 makes 1464.
    for (const char* typed : {"00001", "A", "2011", "CV", "", "00001", "10032011", "", "A", "", "1464"})
      testing::EnterInFocused(typed);
    testing::TypeVatCode(w.ListaIva, "22");
  }
  // Gives account, debit and credit per line, sorted so that the order of posting doesn't matter.
  // The walk leaves the dataset at its end.
  QString Lines(TMemDataSet& lines) {
    QStringList out;
    for (lines.First(); !lines.Eof(); lines.Next())
      out << QString("%1 %2 %3")
                 .arg(lines.FieldByName("KEYCONTO")->AsString())
                 .arg(lines.FieldByName("DARE")->AsFloat())
                 .arg(lines.FieldByName("AVERE")->AsFloat());
    out.sort();
    return out.join(", ");
  }
  // In SQL a NULL operand makes the whole concatenation NULL, hence the ifnull on the document id
  // and the date, which may be unset.
  QString Sale() {
    return Value("SELECT ifnull(IDDOCVEN, 0) || '|' || TOTVEN || '|' || PLUS || '|' || MINUS || '|' || "
                 "ifnull(date(DATEND), '') || '|' || CODCLI FROM CESPITINEW WHERE COD = '0001'")
        .toString();
  }
};

TEST_F(AssetsSoldWindow, TheSaleOfAnAssetPostsItsDisposalAndStampsTheAsset) {
  TWinDOCVEN w;
  auto* dialog = new TWinDlgCespVen();
  // The slot takes ownership, and the raw pointer is kept only to script and inspect the dialog
  // while the window lives.
  w.SideDialogs.Set(SideDialogSlot::Assets, std::unique_ptr<TSideDialog>(dialog));
  ASSERT_TRUE(testing::OpenWindow(w));
  Currency proposed;
  ConfirmAssetsWith(dialog, [&] {
    // With the asset already entered, a further showing is only confirmed, so no second row is
    // added.
    if (!dialog->CESPITI_MEM.IsEmpty()) return;
    dialog->CESPITI_MEM.Append();
    EXPECT_TRUE(dialog->ListaCespiti->WriteCell(0, "0001")) << Errors().toStdString();
    dialog->CESPITI_MEM.Post();
    Settle();
    // The script never types an amount, so this is the figure the dialog put in by itself.
    proposed = dialog->CESPITI_MEM.FieldByName("TOTVEN")->AsCurrency();
  });
  EnterSale(w);
  ASSERT_TRUE(w.Flags.OKCESP);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);  // the dialog is asked for once before the save
  ASSERT_EQ(w.Config->StatusForm(), sfNEW) << Errors().toStdString();
  EXPECT_EQ(proposed, Currency::FromUnits(1200)) << "the sale total still to allot";
  EXPECT_EQ(dialog->CESPITI_MEM.FieldByName("PLUS")->AsCurrency(), Currency::FromUnits(200));
  // Debits 4000 + 1464 and credits 5000 + 264 + 200 both come to 5464.
  EXPECT_EQ(Lines(w.MOVCON_MEM), "12-01-01 0 5000, 13-01-01 4000 0, 28-01-01 0 264, 80-01-01 0 200, C-00001 1464 0");
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  // The errors were not cleared between the two presses, so this is the only message that both of
  // them gave.
  ASSERT_EQ(Errors(), "Verificare e confermare dettagli cespiti");
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Sale(), QString("%1|1200.0|200.0|0.0|2011-03-10|00001").arg(id));
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '70-01-01'", {id}).toInt(), 0);

  boxes.errors.clear();
  Press(&w, Qt::Key_Escape);
  ASSERT_TRUE(w.TableLast());
  // Makes sure the document on screen is the saved one before Delete is pressed.
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), id);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Sale(), "0|0.0|0.0|0.0||");
}

TEST_F(AssetsSoldWindow, AFailedStampOnTheAssetLeavesEveryTableUnchanged) {
  // Refuses only an update that sets a document id on the asset. ABORT undoes the failing
  // statement but leaves the transaction open, so the earlier writes vanish only if the save rolls
  // back.
  Exec("CREATE TRIGGER refuse_sale BEFORE UPDATE OF IDDOCVEN ON CESPITINEW WHEN NEW.IDDOCVEN IS NOT NULL "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // quote() turns NULL into text, so the comparison tells an unset column from a zero and never
  // collapses to NULL.
  const QString before = Value("SELECT quote(IDDOCVEN) || quote(TOTVEN) || quote(PLUS) || quote(DATEND) FROM "
                               "CESPITINEW").toString();
  TWinDOCVEN w;
  auto* dialog = new TWinDlgCespVen();
  w.SideDialogs.Set(SideDialogSlot::Assets, std::unique_ptr<TSideDialog>(dialog));
  ASSERT_TRUE(testing::OpenWindow(w));
  ConfirmAssetsWith(dialog, [&] {
    if (!dialog->CESPITI_MEM.IsEmpty()) return;
    dialog->CESPITI_MEM.Append();
    EXPECT_TRUE(dialog->ListaCespiti->WriteCell(0, "0001")) << Errors().toStdString();
    dialog->CESPITI_MEM.Post();
  });
  EnterSale(w);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  // Drops what the first F2 reported, leaving only the messages of the failed save.
  boxes.errors.clear();
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  EXPECT_TRUE(Errors().contains("Errore durante memorizzazione dati cespiti")) << Errors().toStdString();
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON"}) EXPECT_EQ(Count(table), 0) << table;
  // Balance rows may exist, but none may carry an amount.
  EXPECT_EQ(Value("SELECT count(*) FROM SALDI WHERE DAREFISC <> 0 OR AVEREFISC <> 0").toInt(), 0);
  EXPECT_EQ(Value("SELECT quote(IDDOCVEN) || quote(TOTVEN) || quote(PLUS) || quote(DATEND) FROM CESPITINEW").toString(),
            before);
}

}  // namespace
}  // namespace crv
