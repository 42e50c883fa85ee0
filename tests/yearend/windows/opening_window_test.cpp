// The opening and reopening windows: the refusals before their runs, the
// opening's groups following OKCLI, and the reopening's lock, question and
// messages.
#include <QFile>
#include <QPointer>

#include "assets/windows/asset_window_fixture.h"
#include "data/company_lock.h"
#include "framework/mcheck_box.h"
#include "yearend/windows/opening_window.h"
#include "yearend/windows/reopening_window.h"

namespace crv {
namespace {

using testing::Press;

using YearEndWindows = testing::AssetWindowTest;

// Presses F2 in the opening and reopening windows and checks which box answers: a refusal, a
// question or an outcome. Refusals must come before the question, so the tests that expect one
// also check that nothing was asked. The fixture collects the boxes in lists that keep growing,
// which is why the errors are cleared between two steps of one test. The parameters are changed in
// the database before the window that has to notice them is opened.
TEST_F(YearEndWindows, TheOpeningFollowsOkcliAndIsRefusedOnASavedYear) {
  {
    TWinAPERTURA w;
    ASSERT_TRUE(testing::OpenWindow(w));
    w.OKCLI->SetValue(true);
    // The handler copies the state of OKCLI to the other three options, so the value has to be set
    // before it is called.
    w.OKCLIChangeValue();
    EXPECT_TRUE(w.OKFOR->Value() && w.OKATT->Value() && w.OKPAS->Value());
    EXPECT_FALSE(w.OKPAS->isVisible());
    w.OKCLI->SetValue(false);
    w.OKCLIChangeValue();
    EXPECT_FALSE(w.OKFOR->Value() || w.OKATT->Value() || w.OKPAS->Value());
    Press(&w, Qt::Key_F2);
    EXPECT_EQ(Errors(), "Non e' stata scelta nessuna opzione");
  }
  boxes.errors.clear();
  // Set before the second window is opened; the first one has already gone out of scope.
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  TWinAPERTURA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // One option is ticked so that the refusal for an empty choice cannot be the one that answers.
  w.OKRATEI->SetValue(true);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "E' stato gia' eseguito il salvataggio dati fiscali");
  EXPECT_TRUE(boxes.questions.isEmpty());
}

// A confirmed opening ends with an information box saying what it posted
// (here: nothing to take back), as the closing does.
TEST_F(YearEndWindows, TheOpeningTellsWhatItPosted) {
  QPointer<TWinAPERTURA> w = new TWinAPERTURA();
  ASSERT_TRUE(testing::OpenWindow(*w));
  w->OKRATEI->SetValue(true);
  // Supplies the yes for the confirmation; the run goes ahead only with it.
  boxes.answers = {true};
  Press(w, Qt::Key_F2);
  EXPECT_EQ(boxes.questions, QStringList{"Conferma generazione scritture?"});
  const QString told =
      "Apertura automatica eseguita:\r"
      "Ripresa competenze risconti attivi esercizi precedenti: nessun risconto attivo da riprendere, nessuna "
      "scrittura\r"
      "Ripresa competenze risconti passivi esercizi precedenti: nessun risconto passivo da riprendere, nessuna "
      "scrittura";
  EXPECT_EQ(boxes.informations, QStringList{told});
  testing::Settle();
  delete w.data();
}

TEST_F(YearEndWindows, TheReopeningAsksUnderTheLockAndTellsTheOutcome) {
  {
    TWinRiapriAnno w;
    ASSERT_TRUE(testing::OpenWindow(w));
    // No entry is dated before the current year yet, so there is no earlier year to go back to.
    Press(&w, Qt::Key_F2);
    EXPECT_EQ(Errors(), "Non ci sono movimenti nell'esercizio precedente");
    EXPECT_TRUE(boxes.questions.isEmpty());
  }
  boxes.errors.clear();
  // A head and one line dated 2010 are enough to make the previous year exist for the check above.
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (900, '2010-12-31', 'VECCHIA')");
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) "
       "VALUES (900, 1, '2010-12-31', '2010', '12', '12-01-01', 10, 0)");
  QPointer<TWinRiapriAnno> window = new TWinRiapriAnno();
  ASSERT_TRUE(testing::OpenWindow(*window));
  Press(window, Qt::Key_F2);
  EXPECT_EQ(boxes.questions, QStringList{"Esegui ripristino esercizio precedente?"});
  // The success message arrives in the same list as the refusals, so the earlier one had to be
  // cleared.
  EXPECT_EQ(Errors(), "Ripristino esercizio precedente eseguito con successo");
  // The year must go back to 2010 both in the table and in the record held in memory, or the open
  // program would go on working in 2011.
  EXPECT_EQ(Value("SELECT ANNOFISCALE FROM PARACON").toInt(), 2010);
  EXPECT_EQ(RecParacon.ANNOFISCALE, 2010);
  EXPECT_FALSE(QFile::exists(CompanyLockFile("0001"))) << "the company is given back";
  testing::Settle();
  delete window.data();
}

}  // namespace
}  // namespace crv
