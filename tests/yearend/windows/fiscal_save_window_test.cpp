// The fiscal balance save from its window: the save and, on the saved
// year, its removal, each with the company taken for exclusive work; the
// refusals before the save.
#include <QFile>
#include <QFrame>
#include <QPointer>

#include "assets/windows/asset_window_fixture.h"
#include "data/company_lock.h"
#include "definitive_journal.h"
#include "ledger/engine/auto_postings.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/windows/fiscal_save_window.h"

namespace crv {
namespace {

using testing::Press;

// A save copies the balances of SALDI into SALDIFISC for the year and sets OKSAVEFISC in PARACON;
// a removal undoes both. The tests start either from the window, with F2 or the reopening button,
// and compare the flag, the row counts and the exact messages. Which of the two panels is shown
// depends on that flag, so a change made outside the window is followed by LoadParacon before the
// window is opened.
class FiscalSaveWindow : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    // This guarantees at least one balance row, so the later comparisons of SALDIFISC with SALDI
    // cannot pass as zero against zero. Its zero amounts also leave the account without a balance
    // until a test gives it one.
    Exec("INSERT OR REPLACE INTO SALDI (KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) "
         "VALUES ('12-01-01', 0, 0, 0, 0, 0)");
  }
  QString SaveFlag() { return Value("SELECT OKSAVEFISC FROM PARACON WHERE COD = '01'").toString(); }
};

TEST_F(FiscalSaveWindow, TheYearIsSavedAndTheSaveRemoved) {
  {
    QPointer<TWinSAVEFISC> window = new TWinSAVEFISC();
    ASSERT_TRUE(testing::OpenWindow(*window));
    EXPECT_TRUE(window->PANEL_OKSAVE->isVisible());
    EXPECT_FALSE(window->PANEL_OKRIAPRI->isVisible());
    Press(window, Qt::Key_F2);
    EXPECT_EQ(boxes.questions, QStringList{"Esegui memorizzazione saldi?"});
    EXPECT_EQ(Errors(), "Salvataggio dati di bilancio eseguito con successo");
    testing::Settle();
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closes after the save";
    delete window.data();
  }
  EXPECT_EQ(SaveFlag(), "-1");
  // The save writes one row for the year for each row of SALDI.
  EXPECT_EQ(Count("SALDIFISC", "ANNO = '2011'"), Count("SALDI"));
  EXPECT_FALSE(QFile::exists(CompanyLockFile("0001"))) << "the company is given back";

  boxes.questions.clear();
  boxes.errors.clear();
  // A new window is needed to see the saved year: it now offers the removal in place of the save.
  QPointer<TWinSAVEFISC> window = new TWinSAVEFISC();
  ASSERT_TRUE(testing::OpenWindow(*window));
  EXPECT_FALSE(window->PANEL_OKSAVE->isVisible());
  EXPECT_TRUE(window->PANEL_OKRIAPRI->isVisible());
  EXPECT_TRUE(window->BRIAPRI->isEnabled());
  window->BRIAPRIClick();
  EXPECT_EQ(boxes.questions, QStringList{"Esegui rimozione salvataggio dati bilancio?"});
  EXPECT_EQ(Errors(), "Rimozione salvataggio dati di bilancio eseguito con successo");
  EXPECT_EQ(SaveFlag(), "0");
  EXPECT_EQ(Count("SALDIFISC", "ANNO = '2011'"), 0);
  testing::Settle();
  delete window.data();
}

// A closing entry of the saved year printed on the definitive journal: the
// removal of the save is refused naming it, the year stays saved and the
// entry as the book shows it.
TEST_F(FiscalSaveWindow, AClosingEntryPrintedOnTheDefinitiveJournalKeepsTheSave) {
  CompanyContext company = CurrentCompanyContext();
  AutoEntry closing = BeginAutoEntry("EPILOGO COSTI", "*", 501, QDate(2011, 12, 31), 14);
  // The two lines balance, 100 on each side, and the entry is posted before the save so that it
  // belongs to the year being closed.
  ASSERT_TRUE(AddAutoEntryLine(company, closing, "12-01-01", "D", "", Currency::FromUnits(100)));
  ASSERT_TRUE(AddAutoEntryLine(company, closing, "66-01-01", "A", "", Currency::FromUnits(100)));
  qint64 entry = 0;
  ASSERT_TRUE(PostAutoEntry(company, closing, &entry));
  ASSERT_TRUE(SaveFiscalBalances(company, {}));
  // The save was run through the engine, not the window, so the settings are loaded again for the
  // window to find the year saved.
  ASSERT_TRUE(LoadParacon("01").Ok());
  const Outcome printed = testing::PrintJournalDefinitively(company, QDate(2011, 12, 31));
  ASSERT_TRUE(printed) << printed.Message().toStdString();

  QPointer<TWinSAVEFISC> window = new TWinSAVEFISC();
  ASSERT_TRUE(testing::OpenWindow(*window));
  window->BRIAPRIClick();
  EXPECT_EQ(boxes.questions, QStringList{"Esegui rimozione salvataggio dati bilancio?"});
  // The refusal naming the entry comes first, then the notice that the transaction was undone. The
  // checks below confirm it: flag, entry and saved balances are all as before.
  EXPECT_EQ(Errors(), QString("La registrazione del 31/12/2011 (rif. %1)\rMovimento gia' stampato sul bollato\r"
                              "Errore durante la transazione\roperazione annullata")
                          .arg(entry));
  EXPECT_EQ(SaveFlag(), "-1");
  EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKBOLL = -1", {entry}), 1);
  EXPECT_EQ(Count("SALDIFISC", "ANNO = '2011'"), Count("SALDI"));
  testing::Settle();
  delete window.data();
}

TEST_F(FiscalSaveWindow, AProfitAccountWithABalanceRefusesTheSave) {
  Exec("UPDATE PARACON SET UTILE = '12-01-01'");
  // One cent is enough: the credit side is still zero from SetUp, so the balance is 0.01 and the
  // save stops before asking anything.
  Exec("UPDATE SALDI SET DAREFISC = 0.01 WHERE KEYCONTO = '12-01-01'");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinSAVEFISC w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "S/do conto 12-01-01 AUTOVETTURE\rNon può essere <> 0");
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(SaveFlag(), "0");
}

// The question after the missing entries says what each answer does:
// "Si" goes on with the save, "No" abandons it.
TEST_F(FiscalSaveWindow, QuotasWithoutTheirEntryAreToldAndTheAnswerSaysWhatFollows) {
  Car("0001");
  Row("0001", "2011", 0, "1", 2500);
  const QString question = QStringLiteral(
      "Per eseguire prima le operazioni mancanti rispondere No.\rProseguire comunque con il salvataggio?");
  // The abandoned save has to come first: it leaves the year unsaved for the second case, which
  // works on the same data and does save it.
  struct Case {
    bool goOn;
    QStringList questions;
    const char* flag;
  } cases[] = {{false, {question}, "0"}, {true, {question, "Esegui memorizzazione saldi?"}, "-1"}};
  for (const Case& c : cases) {
    boxes.questions.clear();
    boxes.errors.clear();
    // The first answer is for the question on the missing entries, the second for the save itself.
    // After a "No" the second question is not asked, as the expected list shows.
    boxes.answers = {c.goOn, true};
    QPointer<TWinSAVEFISC> w = new TWinSAVEFISC();
    ASSERT_TRUE(testing::OpenWindow(*w));
    Press(w, Qt::Key_F2);
    // Only the first message is compared, because a save that goes on can add its own afterwards;
    // value(0) gives an empty text if there is none, so the check fails without a crash.
    EXPECT_EQ(boxes.errors.value(0), "Non sono stati rilevati gli ammortamenti di fine anno");
    EXPECT_EQ(boxes.questions, c.questions) << c.goOn;
    EXPECT_EQ(SaveFlag(), c.flag) << c.goOn;
    testing::Settle();
    delete w.data();
  }
}

}  // namespace
}  // namespace crv
