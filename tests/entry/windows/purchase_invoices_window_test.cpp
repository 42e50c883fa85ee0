// The purchase invoice window driven by keys on a small company.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "data/ado_table.h"
#include "entry/windows/purchase_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Settle;
using testing::Type;

class PurchaseWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('18-01-01', 'IVA ACQUISTI', 0, ''), ('60-01-01', 'MERCI C/ACQUISTI', 0, ''), "
         "('40-01-01', 'FORNITORI ITALIA', 2, ''), ('F-00001', 'VERDI SPA', 5, '40-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, KEYCONTO1) VALUES ('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 100, 1, 0, "
         "'60-01-01')");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0)");
    Exec("UPDATE PARACON SET IVAACQ = '18-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // Types into the focused control and moves on with Enter.
  void Enter(const QString& text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    if (!text.isEmpty()) Type(w, text);
    Press(QApplication::focusWidget(), Qt::Key_Return);
  }
};

TEST_F(PurchaseWindow, AnInvoiceEnteredByKeysIsSavedWhole) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(QApplication::focusWidget(), w.CODATT);
  Enter("00001");  // activity
  Enter("A");      // section
  Enter("2011");   // year
  Enter("FA");     // causal
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. acquisto");
  EXPECT_EQ(w.NRPROT->Value(), "1");
  Enter("");  // description
  Enter("00001");  // supplier
  EXPECT_EQ(w.CODANA->Value(), "F-00001");
  Enter("");  // protocol as proposed
  Enter("10032011");
  EXPECT_EQ(w.DATDOC->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  Enter("123");  // document number
  Enter("");     // series
  Enter("08032011");
  Enter("1220");
  ASSERT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
  FocusOn(w.ListaIva);
  for (QChar c : QString("22")) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  Press(QApplication::focusWidget(), Qt::Key_Return);
  Settle();
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency(), Currency::FromUnits(220));
  EXPECT_EQ(w.TOTIMP->Value(), Currency::FromUnits(1000));
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  EXPECT_EQ(w.TOTDARE->Value(), Currency::FromUnits(1220));
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Errors(), "");
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT NRPROT || '/' || NRDOC || '/' || TOTFATT FROM MOVIVA").toString(), "1/123/1220.0");
  EXPECT_EQ(Count("RIGIVA", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Count("MOVCON", "IDDOC = ?", {id}), 3);
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 1220);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE TIPOREG = '1' AND SEZ = 'A'").toInt(), 1);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS'").toLongLong(), id);

  // Deleting takes it all back.
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("RIGIVA"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 0);
}

}  // namespace
}  // namespace crv
