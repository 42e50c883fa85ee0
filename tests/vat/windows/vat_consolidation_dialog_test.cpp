// The month consolidation window driven as the operator does: the year
// list, the analysis of the protocols with its anomaly, the confirmations
// and the consolidation with its payment; then the reopening.
#include "vat/windows/vat_consolidation_dialog.h"

#include <gtest/gtest.h>

#include "framework/command_reason.h"
#include "vat/engine/month_consolidation.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "framework/mcombo_box.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Settle;

// The tests work on January 2011 alone. Its one sale carries 200 of VAT and the purchases carry
// none, so the settlement owes the full 200. The purchase register lacks number 3 between 2 and 4,
// which is the anomaly the analysis has to find.
class ConsolidationDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20)");
    Exec(
        "INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, IVASOSP, OKIVADIFF) VALUES "
        "('FV', 'FATTURA VENDITA', '2', 1, 1, 0), ('FA', 'FATTURA ACQUISTO', '1', 2, 1, 0)");
    // January: a sale of 1000 at 20 %, purchases numbered 1, 2 and 4.
    Document(1, "2", "FV", "2011-01-10", 1, "1", 1000);
    // The purchases have a taxable amount of 0, so they count only for their protocol numbers.
    // Giving one an amount would lower the payment of 200.0 expected in VERSTRIB.
    Document(2, "1", "FA", "2011-01-11", 1, "", 0);
    Document(3, "1", "FA", "2011-01-12", 2, "", 0);
    Document(4, "1", "FA", "2011-01-13", 4, "", 0);
  }
  // Writes a header in MOVIVA and one row in RIGIVA, joined by IDDOC. Year and month are fixed at
  // 2011 and 01, so the date must fall in January 2011. The kind has to match the TIPOREG of the
  // causal, '2' for FV and '1' for FA; nothing here checks it.
  void Document(int iddoc, const char* kind, const char* causal, const char* date, int protocol, const char* nrdoc,
                double taxable) {
    Exec(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, NRDOC, CODCAU, IVASOSP, "
        "SOSPPREC) VALUES (?, ?, '00001', '1', '2011', '01', ?, ?, ?, ?, 0, '')",
        {iddoc, kind, date, protocol, nrdoc, causal});
    // The VAT is worked out here as a fifth of the taxable amount, 1000 giving 200, and must agree
    // with the PERCIVA of 20 stored for code '20'.
    Exec(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIPOAUTOFT, IMPDET, IVADET, "
        "IMPIND, IVAIND, SOLOALL) VALUES (?, 1, '00001', ?, '2011', '01', ?, '20', 0, ?, ?, 0, 0, 0)",
        {iddoc, kind, date, taxable, taxable / 5});
  }
};

// The consolidation looks grey while it cannot run, and chosen it says why:
// no period chosen, an earlier month still open, the analysis not run yet.
TEST_F(ConsolidationDialog, AGreyConsolidationSaysWhyWhenChosen) {
  Exec("UPDATE PARACON SET ANNOFISCALE = 2010");
  // What the window shows is copied into these locals while it is open and checked only after it
  // has closed.
  QStringList said;
  bool greyBeforeAnalysis = false, availableAfter = false;
  {
    TWinDlgConsIva dialog;
    // The timer is set before Execute, which returns only when the window closes; the steps run
    // inside the window's own event loop.
    QTimer::singleShot(0, [&] {
      Settle();
      // The order gives the three refusals in turn: no period, February with January still open,
      // January without analysis. January comes last because the analysis below works on the
      // period left selected.
      for (int month : {0, 2, 1}) {
        dialog.PERIODO->SetValue(month);
        Settle();
        // The button must stay enabled for Qt even while WhyNot gives a reason: click() on a
        // disabled button does nothing, and the operator would never be told why.
        greyBeforeAnalysis = !WhyNot(dialog.BCONSOLIDA).isEmpty() && dialog.BCONSOLIDA->isEnabled();
        dialog.BCONSOLIDA->click();
        // value() yields an empty string when no message has been shown, so a silent refusal fails
        // the comparison below instead of reading outside the list.
        said << boxes.errors.value(boxes.errors.size() - 1);
      }
      boxes.answers = {true};  // the analysis
      dialog.BANALISI->click();
      availableAfter = WhyNot(dialog.BCONSOLIDA).isEmpty();
      testing::Press(&dialog, Qt::Key_Escape);
    });
    dialog.Execute(true);
  }
  EXPECT_EQ(said, QStringList({"Scegliere il periodo", kConsolidateEarlierMonthsFirst,
                               "Eseguire prima l'analisi del periodo scelto (Analizza)"}));
  EXPECT_TRUE(greyBeforeAnalysis);
  EXPECT_TRUE(availableAfter);
  // DEF01 is -1 for a consolidated period. Three refused clicks and an analysis must not have
  // closed one.
  EXPECT_EQ(Value("SELECT count(*) FROM IVA_CONSOLIDATA WHERE DEF01 = -1").toInt(), 0);
}

TEST_F(ConsolidationDialog, AnAnalysedMonthIsClosedWithItsPaymentAndThenReopened) {
  Exec("UPDATE PARACON SET ANNOFISCALE = 2010");
  boxes.answers = {true, true, true};  // analysis, "Consolida periodo ?", the protocol errors
  QStringList years;
  QString selected, acquisti, vendite, corrisp, result;
  int documents = 0;
  bool january = false;
  {
    TWinDlgConsIva dialog;
    QTimer::singleShot(0, [&] {
      Settle();
      for (int i = 0; i < dialog.SELANNO->count(); ++i) years << dialog.SELANNO->itemText(i);
      selected = dialog.SELANNO->currentText();
      dialog.PERIODO->SetValue(1);
      Settle();
      documents = dialog.DATI_MEM.RecordCount();
      dialog.BANALISI->click();
      acquisti = dialog.testACQ->text();
      vendite = dialog.testVEN->text();
      corrisp = dialog.testCOR->text();
      result = dialog.testIVA->text();
      // Taken between analysis and consolidation, so the picture shows the results with the month
      // still open.
      if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
        dialog.grab().save(QDir(dir).filePath("vat_consolidation_dialog.png"));
      dialog.BCONSOLIDA->click();
      january = dialog.MonthFlags[0]->isChecked();
      testing::Press(&dialog, Qt::Key_Escape);
    });
    dialog.Execute(true);
  }
  EXPECT_EQ(years, QStringList({"2010", "2011"}));
  EXPECT_EQ(selected, "2011");
  EXPECT_EQ(documents, 3);
  // Purchases fail for the missing number 3, sales with their single number 1 pass, and the third
  // register has no documents. The result is a debit because 200 is due and nothing is deductible.
  EXPECT_EQ(acquisti, "Err");
  EXPECT_EQ(vendite, "ok");
  EXPECT_EQ(corrisp, "nd");
  EXPECT_EQ(result, "Deb");
  EXPECT_EQ(boxes.questions, QStringList({"Esegui analisi periodo scelto ?", "Consolida periodo ?",
                                          "Ci sono errori nel protocollo acquisti consolidare comunque?"}));
  EXPECT_EQ(Errors(), QString::fromUtf8("Acquisti: nr. prot. [1] 3 mancante|Il periodo scelto è stato consolidato .."));
  // The gap in the protocol warns, the consolidation informs.
  EXPECT_EQ(boxes.informations, QStringList{QString::fromUtf8("Il periodo scelto è stato consolidato ..")});
  EXPECT_TRUE(january);
  EXPECT_EQ(Value("SELECT DEF01 FROM IVA_CONSOLIDATA WHERE ANNO='2011'").toInt(), -1);
  EXPECT_EQ(Value("SELECT CODTRIB || '/' || DAVERS FROM VERSTRIB").toString(), "6001/200.0");

  // The recorded messages pile up across windows; they are emptied so that the comparisons below
  // see only what the reopening says.
  boxes.errors.clear();
  boxes.questions.clear();
  boxes.answers = {true};
  {
    TWinDlgConsIva dialog;
    QTimer::singleShot(0, [&] {
      Settle();
      dialog.PERIODO->SetValue(1);
      Settle();
      // The same button reopens a month already closed, with a single question and no analysis
      // beforehand.
      dialog.BCONSOLIDA->click();
      testing::Press(&dialog, Qt::Key_Escape);
    });
    dialog.Execute(false);
  }
  EXPECT_EQ(boxes.questions, QStringList({QString::fromUtf8("Riapri periodo già consolidato ?")}));
  EXPECT_EQ(Errors(), QString::fromUtf8("Il periodo scelto è stato riaperto .."));
  // Reopening sets DEF01 back to 0 and also takes away the payment written by the consolidation.
  EXPECT_EQ(Value("SELECT DEF01 FROM IVA_CONSOLIDATA WHERE ANNO='2011'").toInt(), 0);
  EXPECT_EQ(Count("VERSTRIB"), 0);
}

}  // namespace
}  // namespace crv
