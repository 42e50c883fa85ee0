// The closing window: the boxes refused by the state of the fiscal save,
// the date kept within the year, and a confirmed run that closes the
// window.
#include <QPointer>

#include "assets/windows/asset_window_fixture.h"
#include "definitive_journal.h"
#include "framework/mcheck_box.h"
#include "framework/medit_date.h"
#include "yearend/windows/closing_window.h"

namespace crv {
namespace {

using testing::Press;

// Each test opens the window on the fixture's company, sets its boxes or date directly, and then
// either calls a handler or presses F2. The outcome is read from the collected messages and
// questions, from the window's fields and from the rows of GIOCON. The settings must be in place
// before a window is opened, so Saved or the depreciation data come first.
class ClosingWindow : public testing::AssetWindowTest {
 protected:
  // The flag is stored as -1 or 0. Loading PARACON again keeps the settings held in memory in step
  // with the row just written.
  void Saved(bool saved) {
    Exec("UPDATE PARACON SET OKSAVEFISC = ?", {saved ? -1 : 0});
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
};

TEST_F(ClosingWindow, BoxesFollowTheFiscalSave) {
  // OKECO is refused while the year is not saved, the other two once it is, so each case sets up
  // the very state that forbids its box.
  const struct {
    bool saved;
    const char* box;
    const char* refusal;
  } cases[] = {
      {false, "OKECO", "Non e' stato effettuato il salvataggio dei dati fiscali"},
      {true, "OKRATEI", "E' stato già eseguito il salvataggio dati fiscali"},
      {true, "OKAMM", "E' stato già eseguito il salvataggio dati fiscali"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Saved(c.saved);
    boxes.errors.clear();
    TWinCHIUSURA w;
    ASSERT_TRUE(testing::OpenWindow(w));
    TMCheckBox* box = QString(c.box) == "OKECO" ? w.OKECO : QString(c.box) == "OKRATEI" ? w.OKRATEI : w.OKAMM;
    box->SetValue(true);
    bool abort = false;
    if (box == w.OKECO) {
      // The handlers are called in the order change, then validity: the first ticks OKPAS along
      // with OKECO, and the refusal has to take back both ticks, not just its own.
      w.OKECOChangeValue();
      EXPECT_TRUE(w.OKPAS->Value()) << "the balance-sheet groups follow the closing";
      w.OKECOValid(abort);
      EXPECT_FALSE(w.OKPAS->Value());
    } else if (box == w.OKRATEI) {
      w.OKRATEIValid(abort);
    } else {
      w.OKAMMValid(abort);
    }
    EXPECT_TRUE(abort);
    EXPECT_FALSE(box->Value());
    EXPECT_EQ(Errors(), c.refusal);
  }
}

TEST_F(ClosingWindow, ADateOutsideTheYearIsSetBackToItsLastDay) {
  TWinCHIUSURA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 12, 31));
  w.DATREG->SetValue(QDate(2012, 1, 5));
  bool abort = false;
  // The handler both aborts and corrects the field: 5 January 2012 lies past the year, so 31
  // December 2011 is written back.
  w.DATREGValid(abort);
  EXPECT_TRUE(abort);
  EXPECT_EQ(Errors(), "La data di registrazione deve rientrare nell'anno 2011 (dal 01/01/2011 al 31/12/2011)");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 12, 31));
}

TEST_F(ClosingWindow, NoBoxIsRefusedAndAConfirmedRunClosesTheWindow) {
  {
    TWinCHIUSURA w;
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_F2);
    EXPECT_EQ(Errors(), "Non e' stata scelta nessuna opzione");
    EXPECT_TRUE(boxes.questions.isEmpty());
  }
  boxes.errors.clear();
  Car("0001");
  Row("0001", "2011", 0, "1", 2500);
  // The window may be destroyed by its own closing. QPointer then turns null, which the check
  // below accepts as closed and which makes the final delete do nothing.
  QPointer<TWinCHIUSURA> window = new TWinCHIUSURA();
  ASSERT_TRUE(testing::OpenWindow(*window));
  window->OKAMM->SetValue(true);
  Press(window, Qt::Key_F2);
  EXPECT_EQ(boxes.questions, QStringList{"Conferma generazione scrittura?"});
  // The run ends saying what it posted.
  EXPECT_EQ(Errors(), "Chiusura automatica eseguita:\rAmmortamenti: scrittura generata");
  EXPECT_EQ(Count("GIOCON", "CODWIZAR = 21 AND DESMOV = 'RILEVAZIONE AMMORTAMENTI 31/12/2011'"), 1);
  testing::Settle();
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closes after the run";
  delete window.data();
}

// The depreciation posted by a first closing and printed on the
// definitive journal: the closing run again is refused naming the entry,
// which stays as the book shows it; once unlocked, the run replaces it.
TEST_F(ClosingWindow, AnEarlierEntryPrintedOnTheDefinitiveJournalRefusesTheRunAgain) {
  Car("0001");
  Row("0001", "2011", 0, "1", 2500);
  // Each run uses a new window and clears the messages just before F2, so Errors() afterwards
  // holds what that run alone reported.
  const auto run = [this] {
    QPointer<TWinCHIUSURA> window = new TWinCHIUSURA();
    EXPECT_TRUE(testing::OpenWindow(*window));
    window->OKAMM->SetValue(true);
    boxes.errors.clear();
    Press(window, Qt::Key_F2);
    testing::Settle();
    delete window.data();
  };
  run();
  const qint64 posted = Value("SELECT IDDOC FROM GIOCON WHERE CODWIZAR = 21").toLongLong();
  ASSERT_GT(posted, 0) << Errors().toStdString();
  CompanyContext company = CurrentCompanyContext();
  const Outcome printed = testing::PrintJournalDefinitively(company, QDate(2011, 12, 31));
  ASSERT_TRUE(printed) << printed.Message().toStdString();

  run();
  EXPECT_EQ(Errors(),
            QString("La registrazione del 31/12/2011 (rif. %1)\rMovimento gia' stampato sul bollato").arg(posted));
  // With two printed entries group_concat would give text such as "5,6", which converts to 0, so
  // equality also proves that the printed entry is the only one.
  EXPECT_EQ(Value("SELECT group_concat(IDDOC) FROM GIOCON WHERE CODWIZAR = 21 AND OKBOLL = -1").toLongLong(), posted);

  // The entry is dated 31 December, so unlocking from 1 December covers it.
  ASSERT_TRUE(testing::UnlockJournalFrom(company, QDate(2011, 12, 1)));
  run();
  EXPECT_EQ(Errors(), "Chiusura automatica eseguita:\rAmmortamenti: scrittura generata");
  // Replacing means a new IDDOC: the old entry is gone and exactly one other stands in its place.
  EXPECT_EQ(Count("GIOCON", "CODWIZAR = 21 AND IDDOC <> ?", {posted}), 1);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {posted}), 0);
}

}  // namespace
}  // namespace crv
