// A purchase from an EU supplier records its self-invoice through the
// issued-invoices window and keeps the link to it.
#include <QCheckBox>
#include <QLabel>

#include <memory>

#include "entry/windows/sales_invoices_window.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "purchase_window_fixture.h"

namespace crv::testing {
namespace {

class SelfInvoiceWindows : public PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("UPDATE FORNITO SET STATO = 'FR' WHERE COD = '00001'");
    Exec("UPDATE CAUIVA SET AUTOFTCOD = 'AU', AUTOFTSEZ = 'B' WHERE COD = 'FA'");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, TIPOAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('AU', 'AUTOFATTURA UE', 'Autofattura UE', '2', 1, 1, 0, 100, 100, 1, -1, 1, 0, '70-01-01')");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'B', 'AUTOFATTURE')");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('28-01-01', 'IVA VENDITE', 0, '')");
    Exec("UPDATE PARACON SET IVAVEN = '28-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // A purchase entered in its window, with the self-invoice the window has
  // recorded and linked to it.
  void EnterLinkedPurchase(TWinDOCACQ& purchase, std::unique_ptr<TWinDOCVEN>& sale);
};

TEST_F(SelfInvoiceWindows, APurchaseFromAnEuSupplierRecordsItsSelfInvoiceAndLinksIt) {
  TWinDOCACQ purchase;
  ASSERT_TRUE(OpenWindow(purchase));
  std::unique_ptr<TWinDOCVEN> sale;
  QList<std::pair<int, int>> opened;
  purchase.OpenArchive = [&](int procedure, int mode) { opened << std::pair{procedure, mode}; };
  purchase.OpenArchiveHandingOver = [&](int procedure, int mode, const std::function<void(TBaseform&)>& handOver) {
    opened << std::pair{procedure, mode};
    if (mode != 1) return;
    // Another issued-invoices window open meanwhile.
    TWinDOCVEN other;
    ASSERT_TRUE(OpenWindow(other));
    sale = std::make_unique<TWinDOCVEN>();
    ASSERT_TRUE(OpenWindow(*sale));
    handOver(*sale);
    Press(sale.get(), Qt::Key_Insert);
    // The self-invoice comes filled from the purchase.
    EXPECT_EQ(sale->CODCAU->Value(), "AU");
    EXPECT_EQ(sale->CODFOR->Value(), "00001");
    EXPECT_FALSE(sale->CODCLI->isVisible());
    EXPECT_TRUE(sale->PANEL_VALUTA->isVisible());
    EXPECT_EQ(sale->NRSEZ->Value(), "B");
    EXPECT_EQ(sale->NRDOC->Value(), "1");
    EXPECT_EQ(sale->RIGIVA_MEM.RecordCount(), 1);
    EXPECT_TRUE(sale->SALDO->Value().IsZero());
    // The other window starts an ordinary invoice: the purchase asked
    // the first one only.
    Press(&other, Qt::Key_Insert);
    ASSERT_EQ(other.Config->StatusForm(), sfNEW);
    EXPECT_EQ(other.CODCAU->Value(), "");
    EXPECT_FALSE(other.SelfInvoiceState);
    EXPECT_EQ(other.RIGIVA_MEM.RecordCount(), 0);
    FocusOn(sale->TOTFATT);
    Press(sale.get(), Qt::Key_F2);
  };
  EnterInvoice(purchase);
  Press(&purchase, Qt::Key_F2);
  ASSERT_EQ(opened.size(), 1) << Errors().toStdString();
  EXPECT_EQ(opened[0], std::pair(303, 1));
  ASSERT_TRUE(sale);
  const qint64 bought = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '1'").toLongLong();
  const qint64 selfInvoice = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  ASSERT_GT(selfInvoice, 0) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT OKAUTOFT || ' ' || TIPOAUTOFT || ' ' || NRSEZ || ' ' || NRDOC || ' ' || CODFOR FROM MOVIVA "
                  "WHERE IDDOC = ?",
                  {selfInvoice})
                .toString(),
            "-1 1 B 1 00001");
  EXPECT_EQ(Value("SELECT OKLINKAUTOFT || ' ' || IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ?", {bought}).toString(),
            QString("-1 %1").arg(selfInvoice));
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {selfInvoice}).toInt(), 2);
  EXPECT_EQ(sale->SelfInvoice, nullptr) << "the window goes on without the purchase's link";

  // The self-invoice shown from its purchase ("Link autoFatt"): Del there
  // says it goes with the purchase, and deletes nothing.
  SetCurrentLookupKey(QString::number(selfInvoice));
  sale->GotoSelectedKey();
  sale->Config->SetStatusForm(sfLINK);
  Press(sale.get(), Qt::Key_Delete);
  ASSERT_FALSE(boxes.errors.isEmpty());
  EXPECT_TRUE(boxes.errors.last().startsWith(QString::fromUtf8("L'autofattura è collegata all'acquisto prot. ")))
      << boxes.errors.last().toStdString();
  EXPECT_TRUE(boxes.errors.last().endsWith(": si elimina insieme all'acquisto")) << boxes.errors.last().toStdString();
  EXPECT_EQ(Count("MOVIVA"), 2);
  sale->Config->SetStatusForm(sfNORMAL);

  // Deleting the purchase asks about its self-invoice first: "No" deletes
  // nothing, "Si" deletes both together.
  boxes.answers = {false};
  Press(&purchase, Qt::Key_Delete);
  EXPECT_EQ(boxes.questions.last(), "Eliminare anche l'autofattura collegata?");
  EXPECT_EQ(boxes.errors.last(), "L'acquisto si elimina solo insieme all'autofattura nr. 1 sez. B del 08/03/2011");
  EXPECT_EQ(Count("MOVIVA"), 2);
  boxes.questions.clear();
  Press(&purchase, Qt::Key_Delete);
  EXPECT_EQ(boxes.questions, (QStringList{"Eliminare anche l'autofattura collegata?", "Conferma cancellazione ?"}));
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("MOVCON"), 0);
  EXPECT_EQ(boxes.informations.last(), "Eliminata anche l'autofattura nr. 1 sez. B del 08/03/2011");
  EXPECT_EQ(opened.size(), 1) << "no window opened to delete it";
}

// The purchase window has the issued-invoices window record the
// self-invoice of the purchase it shows (the window saves it linked);
// filled sees the self-invoice as the window filled it.
void RegisterBy(TWinDOCACQ& purchase, std::unique_ptr<TWinDOCVEN>& sale,
                std::function<void(TWinDOCVEN&)> filled = {}) {
  purchase.OpenArchiveHandingOver = [&sale, filled](int, int mode, const std::function<void(TBaseform&)>& handOver) {
    if (mode != 1) return;
    sale = std::make_unique<TWinDOCVEN>();
    ASSERT_TRUE(OpenWindow(*sale));
    handOver(*sale);
    Press(sale.get(), Qt::Key_Insert);
    if (filled) filled(*sale);
    FocusOn(sale->TOTFATT);
    Press(sale.get(), Qt::Key_F2);
  };
}

void SelfInvoiceWindows::EnterLinkedPurchase(TWinDOCACQ& purchase, std::unique_ptr<TWinDOCVEN>& sale) {
  RegisterBy(purchase, sale);
  EnterInvoice(purchase);
  Press(&purchase, Qt::Key_F2);
  ASSERT_EQ(Count("MOVIVA", "OKLINKAUTOFT <> 0"), 1) << Errors().toStdString();
}

void ClickLabel(TWinDOCACQ& w, const char* name) {
  auto* label = w.findChild<QLabel*>(name);
  ASSERT_TRUE(label);
  QTest::mouseClick(label, Qt::LeftButton);
  Settle();
}

// Varia on a purchase whose self-invoice stands in step with it says at
// once that the self-invoice changes first; what the pair does not share
// the operator may still change.
TEST_F(SelfInvoiceWindows, VariaOnALinkedPurchaseSaysAtOnceThatTheSelfInvoiceChangesFirst) {
  TWinDOCACQ purchase;
  ASSERT_TRUE(OpenWindow(purchase));
  std::unique_ptr<TWinDOCVEN> sale;
  ASSERT_NO_FATAL_FAILURE(EnterLinkedPurchase(purchase, sale));
  boxes.errors.clear();
  Press(&purchase, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(purchase.Config->StatusForm(), sfVAR);
  EXPECT_EQ(Errors(), "L'acquisto è collegato all'autofattura nr. 1 sez. B del 08/03/2011: per cambiarne fornitore, "
                      "periodo iva o righi iva modificare prima l'autofattura");
  Press(&purchase, Qt::Key_Escape);
}

// Varia on a linked purchase given a causal that asks for another kind of
// self-invoice: the save is refused naming the self-invoice, the window
// stays in Varia with what was typed, nothing is written.
TEST_F(SelfInvoiceWindows, ACausalAskingForAnotherKindOfSelfInvoiceIsRefusedAtTheSave) {
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
       "TIPOAUTOFT, SOLOALL, AUTOFTCOD, KEYCONTO1) VALUES "
       "('RC', 'AUTOFATT. REV. CH.', 'Autofatt. r.c.', '2', 1, 1, 0, 100, 100, 1, -1, 13, 0, '', '70-01-01'), "
       "('FB', 'ACQUISTO REV. CH.', 'Acq. r.c.', '1', 2, 1, 0, 100, 100, 1, 0, 0, 0, 'RC', '60-01-01')");
  TWinDOCACQ purchase;
  ASSERT_TRUE(OpenWindow(purchase));
  std::unique_ptr<TWinDOCVEN> sale;
  ASSERT_NO_FATAL_FAILURE(EnterLinkedPurchase(purchase, sale));
  sale.reset();
  purchase.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&purchase));
  Press(&purchase, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(purchase.Config->StatusForm(), sfVAR);
  boxes.errors.clear();
  FocusOn(purchase.CODCAU);
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(purchase.CODCAU));
  Enter("FB");
  ASSERT_EQ(purchase.CODCAU->Value(), QString("FB")) << Errors().toStdString();
  Press(&purchase, Qt::Key_F2);
  EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1),
            "L'acquisto è collegato all'autofattura nr. 1 sez. B del 08/03/2011 (autofattura tipo 1): modificare "
            "prima l'autofattura");
  EXPECT_EQ(purchase.Config->StatusForm(), sfVAR);
  EXPECT_EQ(purchase.CODCAU->Value(), "FB");
  EXPECT_EQ(Value("SELECT group_concat(CODCAU) FROM MOVIVA WHERE TIPOREG = '1'").toString(), "FA");
  Press(&purchase, Qt::Key_Escape);
}

// A purchase whose self-invoice an earlier release saved apart: "Link
// autoFatt" offers its supplier's unlinked self-invoices, and a new one.
TEST_F(SelfInvoiceWindows, ASelfInvoiceSavedApartIsLinkedFromThePurchaseWindow) {
  WindowListServices saved = ListServices();
  TWinDOCACQ purchase;
  ASSERT_TRUE(OpenWindow(purchase));
  // Saved as an earlier release did, without asking for its self-invoice.
  EnterInvoice(purchase);
  Press(&purchase, Qt::Key_F2);
  const qint64 bought = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '1'").toLongLong();
  ASSERT_GT(bought, 0) << Errors().toStdString();
  ASSERT_EQ(purchase.IDDOC->Value().toLongLong(), bought);
  EXPECT_EQ(Count("MOVIVA", "TIPOREG = '2'"), 0);

  // None saved yet: the operator is asked to register one now.
  std::unique_ptr<TWinDOCVEN> sale;
  RegisterBy(purchase, sale);
  boxes.answers = {false};
  ClickLabel(purchase, "LAB_OKLINKAUTOFT");
  EXPECT_EQ(boxes.questions.last(), "Acquisto senza autofattura collegata: registrarla ora?");
  EXPECT_FALSE(sale);

  // One saved apart: offered, and linked when chosen.
  TWinDOCVEN apart;
  ASSERT_TRUE(OpenWindow(apart));
  Press(&apart, Qt::Key_Insert);
  for (const char* typed : {"00001", "B", "2011", "AU", "", "00001", "10032011", "7", "", "08032011", "1220"})
    Enter(typed);
  TypeVatCode(apart.ListaIva, "22");
  FocusOn(apart.TOTFATT);
  Press(&apart, Qt::Key_F2);
  const qint64 issued = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  ASSERT_GT(issued, 0) << Errors().toStdString();
  QStringList offered;
  ListServices().ChooseItem = [&](const QString& title, const QString& items) {
    offered << title << items;
    return 0;
  };
  ClickLabel(purchase, "LAB_OKLINKAUTOFT");
  EXPECT_EQ(offered, (QStringList{"Autofattura da collegare all'acquisto",
                                  "nr. 7 sez. B del 08/03/2011,Registra una nuova autofattura"}));
  EXPECT_EQ(Value("SELECT OKLINKAUTOFT || ' ' || IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ?", {bought}).toString(),
            QString("-1 %1").arg(issued))
      << Errors().toStdString();
  EXPECT_TRUE(purchase.findChild<QCheckBox*>("OKLINKAUTOFT")->isChecked());
  EXPECT_FALSE(sale);

  // The linked self-invoice goes only with the purchase.
  boxes.errors.clear();
  Press(&apart, Qt::Key_Escape);  // the next invoice it started
  SetCurrentLookupKey(QString::number(issued));
  ASSERT_EQ(apart.GotoSelectedKey(), 1);
  Press(&apart, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "L'autofattura è collegata all'acquisto prot. 1 sez. A del 10/03/2011: si elimina insieme "
                      "all'acquisto");
  EXPECT_EQ(Count("MOVIVA"), 2);
  ListServices() = saved;
}

// A purchase causal that names no self-invoice causal has the operator
// pick one from the self-invoice causals; picking none records nothing.
TEST_F(SelfInvoiceWindows, WithoutACausalNamedTheOperatorPicksOneFromItsList) {
  Exec("UPDATE CAUIVA SET AUTOFTCOD = '' WHERE COD = 'FA'");
  WindowListServices saved = ListServices();
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked ? "picked" : "none picked");
    QStringList lists;
    ListServices().OpenList = [&](TBaseform&, const QString& list, const QString& section, const QVariant&,
                                  const QString&) {
      lists << list + "/" + section;
      if (picked) SetCurrentLookupKey("AU");
      return picked;
    };
    TWinDOCACQ purchase;
    ASSERT_TRUE(OpenWindow(purchase));
    std::unique_ptr<TWinDOCVEN> sale;
    QString causal;
    RegisterBy(purchase, sale, [&](TWinDOCVEN& filled) { causal = filled.CODCAU->Value(); });
    EnterInvoice(purchase);
    Press(&purchase, Qt::Key_F2);
    EXPECT_EQ(lists, QStringList{"CAUIVA/AUTOFT"});
    EXPECT_EQ(causal, picked ? "AU" : "");
    EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2'").toInt(), picked ? 1 : 0);
    Exec("DELETE FROM MOVIVA WHERE TIPOREG = '2'");
  }
  ListServices() = saved;
}

}  // namespace
}  // namespace crv::testing
