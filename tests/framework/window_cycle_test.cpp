// The record cycle, keys and key panel of the window base class.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "framework/window_keys.h"
#include "framework/window_run_values.h"
#include "window_test_window.h"

namespace crv {
namespace {

using testing::CountingWindow;
using testing::Press;
using testing::Type;

// Drives a window through insert, modify, delete and undo, then checks its function keys, help
// line and key panel. CountingWindow tallies writes, transactions and record locks, while
// ScriptedBoxes collects questions and errors and gives the prepared answers in turn, so answers
// must be set before the action that asks. Cycle tests open the window, enter a state by key or by
// a direct call, then confirm or cancel and compare the status, the counters and the texts. A step
// that is refused or fails must leave the window in a known status.
TEST(WindowCycle, UntouchedInsertWritesNothingAndSucceeds) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  // Taken after Open, so that the comparison at the end covers just the round trip through the
  // insert.
  const TKeyState before = w.KeyState;
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_FALSE(w.KeyState[keNavGroup]);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_TRUE(w.LastNewDone == false);  // nothing was saved
  EXPECT_EQ(w.writes, 0);
  EXPECT_EQ(w.transInits, 0);
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(w.KeyState, before);
}

TEST(WindowCycle, ChangedInsertIsWrittenInsideOneTransaction) {
  ValueScope<QString> postedKey(LastPostedKey, QString());  // the save leaves no key behind
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  Type(w.COD, "A1");
  // The posted key is taken from this field at the save, so it must be set before DoConfirm; A1
  // then shows up in LastPostedKey.
  w.Config->PrimaryField = w.COD;
  EXPECT_TRUE(w.DoConfirm());
  EXPECT_EQ(w.writes, 1);
  EXPECT_EQ(w.transInits, 1);
  EXPECT_EQ(w.transCommits, 1);
  EXPECT_TRUE(w.LastNewDone);
  EXPECT_TRUE(LastNewDoneAny);
  EXPECT_EQ(LastPostedKey, "A1");
  EXPECT_TRUE(boxes.questions.isEmpty()) << "DisableConfOK is the stored default";
}

TEST(WindowCycle, SaveQuestionOnlyWithoutDisableConfOK) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  w.Config->DisableConfOK = false;
  ASSERT_TRUE(w.DoNew(false));
  Type(w.COD, "B");
  // Answering no makes DoConfirm return false with nothing written, and the window stays in insert
  // with the typed text.
  boxes.answers = {false};
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(boxes.questions, QStringList{"Conferma inserimento dati ?"});
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.writes, 0);
}

TEST(WindowCycle, FailedWriteRollsBackAndStaysInInsert) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  Type(w.COD, "C");
  // Makes the write fail after the transaction has begun: it must be aborted, not committed, and
  // the insert stays open so that the entry is not lost.
  w.writeOk = false;
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(boxes.errors, QStringList{"Errore durante la scrittura dei dati sul server"});
  EXPECT_EQ(w.transAborts, 1);
  EXPECT_EQ(w.transCommits, 0);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
}

TEST(WindowCycle, CancelledInsertAsksOnlyWhenSomethingChanged) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  EXPECT_TRUE(w.CancelNew());
  EXPECT_TRUE(boxes.questions.isEmpty());

  ASSERT_TRUE(w.DoNew(false));
  Type(w.COD, "X");
  // Leaving the field registers the change, and without a registered change CancelNew asks
  // nothing, as the first half shows.
  Press(w.COD, Qt::Key_Tab);
  // The first CancelNew is answered no and keeps the insert, the second yes and ends it; hence the
  // same question twice.
  boxes.answers = {false, true};
  EXPECT_FALSE(w.CancelNew());
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_TRUE(w.CancelNew());
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(boxes.questions,
            QStringList({"Annulla inserimento dati ed esci?", "Annulla inserimento dati ed esci?"}));
}

TEST(WindowCycle, VetoedStartLeavesTheKeyPanelAsBefore) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  const TKeyState before = w.KeyState;
  // The handler refuses the insert through its reference argument. Any key already switched for
  // the insert has to be back as it was, or the comparison with the snapshot fails.
  w.Config->onFormNEW = [](QObject*, bool& abort) { abort = true; };
  EXPECT_FALSE(w.DoNew(false));
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.KeyState, before);
}

TEST(WindowCycle, EscWhileModifyingARegisterWindowCancelsThenCloses) {
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  // On the heap because closing may delete the window. The QPointer turns null if that happens, so
  // the test can look at it afterwards without touching freed memory.
  auto* w = new CountingWindow(WK_Register);
  QPointer<CountingWindow> alive(w);
  ASSERT_TRUE(w->Open());
  Press(w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w->Config->StatusForm(), sfVAR);
  Type(w->DES, "changed");
  Press(w->DES, Qt::Key_Tab);
  Press(w->COD, Qt::Key_Escape);
  EXPECT_EQ(w->Config->StatusForm(), sfNORMAL);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(boxes.questions, QStringList{"Annulla variazione dati ed esci?"});
  // The lock taken when the modification began is released by the cancel; the later close of the
  // window is not part of this check.
  EXPECT_EQ(w->locks, QList<int>({RL_Edit, RL_Free}));
  Press(w, Qt::Key_Escape);
  // Deferred deletes wait for an event loop, and none is running here, so they are delivered by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
  // Does nothing if the close already deleted the window; otherwise frees one that was merely
  // hidden.
  delete alive.data();
}

TEST(WindowCycle, DeleteAnsweredNoReleasesTheLockAndKeepsTheRecord) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  boxes.answers = {false};
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.questions, QStringList{"Conferma cancellazione ?"});
  // The record is locked before the question is put, so a no has to free it again. No transaction
  // has been started by then.
  EXPECT_EQ(w.locks, QList<int>({RL_Delete, RL_Free}));
  EXPECT_EQ(w.transInits, 0);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
}

// A window another window opened to show one of its records deletes
// nothing on Del, and says so.
TEST(WindowCycle, DelInARecordShownForAnotherWindowSaysItIsNotDeletedThere) {
  ScriptedBoxes boxes;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  // Key and status are set by hand to put the window in the state of a record shown for another
  // window.
  w.KeyState[keDel] = false;
  w.Config->SetStatusForm(sfLINK);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Scheda aperta in consultazione: non si elimina da questa finestra"});
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_TRUE(w.locks.isEmpty());
  EXPECT_EQ(w.Config->StatusForm(), sfLINK);
}

struct HistoryCase {
  const char* procedure;  // code name of the window's procedure; "" none
  bool modifyAllowed;
};

class HistoryRefusals : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryRefusals, InsertAndDeleteEverywhereModifyOnlyOnFourRegisters) {
  ScriptedBoxes boxes;
  ValueScope<bool> history(HistoryConsultation, true);
  CountingWindow w;
  const QString code = GetParam().procedure;
  w.ProcedureNo = code.isEmpty() ? 0 : FindProcedure(code);
  // A code that is not found must stop the test here, or it would pass for the case without a
  // procedure, whose number is 0.
  ASSERT_TRUE(code.isEmpty() || w.ProcedureNo > 0);
  ASSERT_TRUE(w.Open());
  const QString refusal = "Operazione non consentita in consultazione storico";
  EXPECT_FALSE(w.DoNew(false));
  EXPECT_FALSE(w.DoDel());
  // Tried last because it can succeed and leave the window in modify, which would disturb the
  // insert and delete attempts.
  EXPECT_EQ(w.DoVar(), GetParam().modifyAllowed);
  // Insert and delete are refused for every case. CLIENTI therefore expects two messages, and
  // SOTTOC, where modify is refused as well, three.
  QStringList expected{refusal, refusal};
  if (!GetParam().modifyAllowed) expected << refusal;
  EXPECT_EQ(boxes.errors, expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, HistoryRefusals,
                         ::testing::Values(HistoryCase{"CLIENTI", true},
                                           HistoryCase{"FORNITO", true},
                                           HistoryCase{"CODIVA", true},
                                           HistoryCase{"CAUIVA", true},
                                           HistoryCase{"SOTTOC", false}, HistoryCase{"", false}));

TEST(WindowCycle, UndoInModifyRestoresTheOriginalValues) {
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  // Set before the modification starts, so that this is the value the undo goes back to.
  w.DES->SetValue("orig");
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  w.KeyState[keUndo] = true;
  // With the text selected, the typed X replaces orig instead of being added to it.
  w.DES->selectAll();
  Type(w.DES, "X");
  EXPECT_TRUE(w.DoUndo());
  EXPECT_EQ(w.DES->Value(), "orig");
  EXPECT_EQ(boxes.questions, QStringList{"Annulla tutte le modifiche effettuate ?"});
}

// ---------------------------------------------------------------- keys

TEST(WindowKeys, HelpLineWritesAccentsWithApostropheAndSwitchesLookupKeys) {
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  w.ConfigHelpOnLine(w.Config, QString::fromUtf8("Città del cliente [F4]"));
  // The accented letter becomes the plain one plus an apostrophe, and a blank is put at each end.
  // The key named in brackets is switched on and the other lookup key off.
  EXPECT_EQ(w.HelpText->text(), " Citta' del cliente [F4] ");
  EXPECT_TRUE(w.HelpText->isVisible());
  EXPECT_TRUE(w.KeyEnabled(4));
  EXPECT_FALSE(w.KeyEnabled(8));
  w.ConfigHelpOnLine(w.Config, "Codice [F8]");
  EXPECT_FALSE(w.KeyEnabled(4));
  EXPECT_TRUE(w.KeyEnabled(8));
  w.ConfigHelpOnLine(w.Config, "");
  EXPECT_FALSE(w.HelpText->isVisible());
}

TEST(WindowKeys, KeyTwelveAndKeyTwoArePairedAndDisabledLabelsAreSilver) {
  CountingWindow w;
  w.SetKeyButton(12, false);
  EXPECT_FALSE(w.KeyButton(2)->isEnabled());
  EXPECT_EQ(w.KeyLabel(2)->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
  w.SetKeyButton(2, true);
  EXPECT_TRUE(w.KeyButton(12)->isEnabled());
  w.SetKeyButton(13, false);  // ignored
}

TEST(WindowKeys, AltF5WithExtraOneOffIsSwallowed) {
  CountingWindow w;
  ASSERT_TRUE(w.Open());
  EXPECT_FALSE(w.KeyState[keExtra1]);
  // True means the key was consumed: with its entry off it does nothing, but it is not passed on
  // either.
  EXPECT_TRUE(w.FormKeyDown(Qt::Key_F5, Qt::AltModifier));
}

// Counts the record's prints and the presses of its own F5 key.
class PrintCountingWindow : public testing::CountingWindow {
 public:
  bool PrintRecord() override {
    ++prints;
    return true;
  }
  void PRESS_F5Click() override { ++ownKey; }
  int prints = 0, ownKey = 0;
};

// F5 on a record prints as the toolbar's "Stampa [F5]" does, unless the
// window has an F5 key of its own; a window with a menu of prints shows it.
TEST(WindowKeys, FFiveWithoutAKeyOfItsOwnPrints) {
  const struct {
    bool printOn, ownKey, printMenu;
    int prints, ownKeys;
    bool menuShown;
  } cases[] = {
      {true, false, false, 1, 0, false},
      {false, false, false, 0, 0, false},
      {true, true, false, 0, 1, false},
      {true, false, true, 0, 0, true},
  };
  for (const auto& c : cases) {
    PrintCountingWindow w;
    ASSERT_TRUE(w.Open());
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
    w.KeyState[kePrint] = c.printOn;
    w.SetKeyButton(5, c.ownKey);
    // One entry is enough to make F5 open the menu instead of printing.
    if (c.printMenu) w.PRINTMNU->addAction(QStringLiteral("Elenco"));
    Press(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_F5);
    EXPECT_EQ(w.prints, c.prints) << c.printOn << c.ownKey << c.printMenu;
    EXPECT_EQ(w.ownKey, c.ownKeys) << c.printOn << c.ownKey << c.printMenu;
    EXPECT_EQ(QApplication::activePopupWidget() == w.PRINTMNU, c.menuShown) << c.printOn << c.ownKey << c.printMenu;
    // A menu left open would still be the active popup when the next case checks for it.
    w.PRINTMNU->close();
  }
}

TEST(WindowKeys, DuplicateKeyStartsAnInsertFromTheValuesOnScreen) {
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  CountingWindow w;
  // The caption is set before Open; afterwards key 11 is enabled and DuplicateKey is true, whereas
  // a window without it starts with key 11 off.
  w.SetKeyCaption(11, "Duplica ");
  ASSERT_TRUE(w.Open());
  EXPECT_TRUE(w.DuplicateKey);
  EXPECT_TRUE(w.KeyEnabled(11));
  w.DES->SetValue("kept");
  Press(&w, Qt::Key_F11);
  EXPECT_EQ(boxes.questions,
            QStringList{"Inserire un nuovo record duplicando\rle informazioni correnti?"});
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.DES->Value(), "kept");
  EXPECT_FALSE(w.KeyEnabled(11)) << "F11 only outside edit mode";
}

TEST(WindowKeys, ToolbarCodesMapToTheirEntries) {
  EXPECT_EQ(ToolbarCodeOf(keNew), 1);
  EXPECT_EQ(ToolbarCodeOf(keInfo), 14);
  EXPECT_EQ(ToolbarCodeOf(keGuide), 51);
  EXPECT_EQ(ToolbarCodeOf(keExtra6), 57);
  EXPECT_EQ(ToolbarCodeOf(keConfirm), 15);
  EXPECT_EQ(ToolbarCodeOf(keClose), 16);
  // An entry with no toolbar code of its own gives 0, so callers cannot take 0 for a button.
  EXPECT_EQ(ToolbarCodeOf(keMenuGroup), 0);
  EXPECT_EQ(KeyEntryOfToolbarCode(53), keExtra2);
}

TEST(WindowKeys, KeyPanelShowsTheStoredCaptions) {
  CountingWindow w;
  EXPECT_EQ(w.KeyButton(1)->text(), "Guida ");
  EXPECT_EQ(w.KeyButton(9)->text(), "Collegam.");
  EXPECT_EQ(w.KeyButton(9)->toolTip(), "Visualizza oggetti\r\ncollegati ...");
  EXPECT_EQ(w.BOK->text(), "salva");
  EXPECT_EQ(w.BCANCEL->toolTip(), "Esci [ESC]");
  for (int k : {5, 7, 10, 11}) EXPECT_FALSE(w.KeyEnabled(k)) << k;
}

}  // namespace
}  // namespace crv
