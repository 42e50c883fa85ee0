// The due-date dialog in its purchase window: opened while entering,
// confirmed, and written with the document in its transaction; read back
// when the document is shown again.
#include <QTimer>

#include "data/nested_transaction.h"
#include "entry/windows/due_dates_dialog.h"
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

class PurchaseDueDates : public testing::PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO, FINEMESE) VALUES "
         "('RB90', 'RI.BA. 30/60/90', 2, 3, 30, 30, -1)");
    Exec("UPDATE FORNITO SET CODPAG = 'RB90' WHERE COD = '00001'");
  }
};

TEST_F(PurchaseDueDates, ConfirmedWhileEnteringAndSavedWithTheDocument) {
  TWinDOCACQ w;
  auto owned = std::make_unique<TWinDlgScadenze>();
  TWinDlgScadenze* dialog = owned.get();
  dialog->VatDocumentMode = true;
  w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(owned));
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKRATE = true;
  // Saving before the due dates were confirmed opens them.
  bool shown = false;
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    shown = true;
    EXPECT_EQ(dialog->CODPAG->Value(), "RB90");
    EXPECT_EQ(dialog->Instalments().size(), 3u);
    Press(dialog, Qt::Key_F2);
  });
  Press(&w, Qt::Key_F2);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Errors(), "Verificare e confermare dettagli scadenze");
  EXPECT_TRUE(dialog->Confirmed());
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT printf('%s %.2f %d', KEYCONTO, SALDO, NRRATE) FROM NEWPART WHERE IDDOC = ?", {id})
                .toString(),
            "F-00001 1220.00 3");
  EXPECT_EQ(Value("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = ?", {id}).toDouble(), 1220.0);
  EXPECT_EQ(Value("SELECT OKRATE FROM MOVIVA").toInt(), -1);
  EXPECT_EQ(dialog->Instalments().size(), 3u) << "read back with the document";
}

}  // namespace
}  // namespace crv
