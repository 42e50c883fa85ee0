// Procedures run from the main window: station and operator refusals,
// hosting of registered windows, the window in front and the toolbar.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "data/user_lock.h"
#include "framework/window_run_values.h"
#include "main_form_fixture.h"
#include "shell/mainform/dispatch_table.h"

namespace crv::testing {
namespace {

// Drives a real main form by menu action, procedure number or window command, then checks which
// window is hosted, what the scripted boxes recorded and how many windows the factories built. The
// fixture registers 202 and 203; tests that need other procedures register their own. Answers are
// queued in boxes before the step that raises the question, and the recorded texts pile up until
// cleared, so a test clears them before it compares a second step. Settle() runs before checks on
// windows that close through pending events.
TEST_F(MainFormTest, MenuEntryHostsTheRegisteredWindowInFront) {
  Open();
  form->MenuItem("mnuGruppi")->trigger();
  Settle();
  HostedRegister* w = Current();
  ASSERT_NE(w, nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(w->ProcedureNo, 202);
  EXPECT_EQ(w->parentWidget(), form->PANEL_VIEW);
  EXPECT_TRUE(w->isVisible());
  // The dashboard and the menu toolbar give way while a window is hosted;
  // KeptWindowComesBackAsTheSameInstance checks that the dashboard returns.
  EXPECT_FALSE(form->PANEL_CRUSCOTTO->isVisible());
  EXPECT_FALSE(form->AdvToolBarMenu->isEnabled());
  EXPECT_EQ(form->Titolo_testo->text(), "Archivio gruppi");
  // The toolbar mirrors the window's key state.
  EXPECT_EQ(form->BNEW->isEnabled(), w->KeyState[keNew]);
  EXPECT_EQ(form->BFIND->isEnabled(), w->KeyState[keFind]);
  EXPECT_EQ(form->PANEL_EDIT->isVisible(), w->KeyState[keEditGroup]);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(MainFormTest, StationByteRefusesFromMenuAndFromChildRequests) {
  Open();
  // The bytes are indexed by procedure number less one, so index 202 governs procedure 203. The
  // fixture fills the array with '.', which allows, and 'X' refuses.
  StationAccessBytes()[203 - 1] = 'X';
  const QString expected = ProcedureTable::Description(203) + "\rAccesso non consentito alla stazione corrente";
  EXPECT_EQ(expected, "Tabella utenti\rAccesso non consentito alla stazione corrente");
  form->RunProcedure(203);
  ASSERT_EQ(boxes.errors, QStringList{expected});
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  EXPECT_EQ(created, 0);

  // Procedure 202 keeps its '.', so it opens and can act as the window that asks for 203. The
  // counter goes from 0 to 1 and stays there, which shows that the refusal comes before the
  // factory is called.
  form->RunProcedure(202);
  ASSERT_NE(Current(), nullptr);
  boxes.errors.clear();
  Current()->OpenArchive(203, 6);
  EXPECT_EQ(boxes.errors, QStringList{expected});
  EXPECT_EQ(form->SecondaryWindow(), nullptr);
  EXPECT_EQ(created, 1);
}

TEST_F(MainFormTest, OperatorRightRefusesGuardedProcedures) {
  RegisterRegister(253, "GRUPPI", "Parametri");
  Open();
  // The flag is set on the row for TST, the operator code the fixture puts in OperatorCode.
  ASSERT_TRUE(dc->DBGlobal.Execute("UPDATE \"USER\" SET NOPARACON = 'X' WHERE COD = 'TST'"));
  form->RunProcedure(253);
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  boxes.errors.clear();
  ASSERT_TRUE(dc->DBGlobal.Execute("UPDATE \"USER\" SET NOPARACON = '' WHERE COD = 'TST'"));
  // The same form runs 253 again without being reopened, so the right has to be read from USER at
  // each run and not remembered from the first refusal.
  form->RunProcedure(253);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->ProcedureNo, 253);
}

TEST_F(MainFormTest, TheWindowAlreadyInFrontIsLeftAlone) {
  Open();
  form->RunProcedure(202);
  TBaseform* first = form->CurrentWindow();
  ASSERT_NE(first, nullptr);
  // A new record in progress makes interference visible: closing or rebuilding the window would
  // show as a question, a status other than sfNEW, or a second window created.
  Current()->DoNew();
  ASSERT_EQ(first->Config->StatusForm(), sfNEW);
  form->RunProcedure(202);
  EXPECT_EQ(form->CurrentWindow(), first);
  EXPECT_EQ(first->Config->StatusForm(), sfNEW);
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(created, 1);
}

TEST_F(MainFormTest, AnotherEntryAsksTheEditingWindowToCancel) {
  Open();
  form->RunProcedure(202);
  HostedRegister* w = Current();
  ASSERT_NE(w, nullptr);
  w->DoNew();
  w->COD->SetValue("ABC");
  w->Config->AddChange(1, false);
  // The cancel question depends on pending changes, so this premise is checked before the dispatch
  // is tried.
  ASSERT_TRUE(w->Config->IsChangeData());

  // Refusing to cancel leaves the record being entered untouched, and the dispatcher then reports
  // that the current window must be closed first instead of opening 203.
  boxes.answers = {false};
  form->RunProcedure(203);
  EXPECT_EQ(boxes.questions, QStringList{"Annulla inserimento dati ed esci?"});
  EXPECT_EQ(boxes.errors, QStringList{"Occorre prima chiudere la finestra corrente ..."});
  EXPECT_EQ(form->CurrentWindow(), w);
  EXPECT_EQ(w->Config->StatusForm(), sfNEW);

  boxes.errors.clear();
  boxes.answers = {true};
  form->RunProcedure(203);
  Settle();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->ProcedureNo, 203);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  // One open window means that 202 has really gone and is not hidden behind 203.
  EXPECT_EQ(form->OpenWindows().size(), 1);
}

TEST_F(MainFormTest, KeptWindowComesBackAsTheSameInstance) {
  // The last argument sets DisableCaFree on the window the factory builds, which is what lets it
  // outlive its closing.
  RegisterRegister(204, "GRUPPI", "Ditte", true);
  Open();
  form->RunProcedure(204);
  // A QPointer turns null when its object is deleted, so testing it after the close proves that
  // the instance survived; a raw pointer could not tell.
  QPointer<TBaseform> kept = form->CurrentWindow();
  ASSERT_TRUE(kept);
  form->RunWindowCommand(16);
  Settle();
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->isVisible());
  EXPECT_TRUE(form->PANEL_CRUSCOTTO->isVisible());
  EXPECT_EQ(form->Titolo_testo->text(), "Menù principale ...");

  form->RunProcedure(204);
  EXPECT_EQ(form->CurrentWindow(), kept.data());
  EXPECT_TRUE(kept->isVisible());
  // The count is still 1, so the second run showed the hidden window again without calling the
  // factory.
  EXPECT_EQ(created, 1);

  // A window that is not kept is freed when it closes.
  form->RunProcedure(202);
  QPointer<TBaseform> plain = form->CurrentWindow();
  ASSERT_TRUE(plain);
  form->RunWindowCommand(16);
  Settle();
  EXPECT_FALSE(plain);
  // The window left in the list is the hidden 204.
  EXPECT_EQ(form->OpenWindows().size(), 1);
}

TEST_F(MainFormTest, OpeningParameterGoesToTheWindowCreated) {
  // One factory serves all three numbers and sets no parameter itself, so the values 2, 1 and 0
  // checked below have to come from the dispatch of each procedure.
  auto factory = [&]() -> TBaseform* {
    auto* w = new HostedRegister(&dc->DBGlobal, "GRUPPI", "Magazzino");
    ++created;
    return w;
  };
  for (int n : {355, 356, 352}) RegisterProcedureWindow(n, factory);
  Open();
  form->RunProcedure(355);
  ASSERT_NE(form->CurrentWindow(), nullptr);
  EXPECT_EQ(form->CurrentWindow()->OpeningParameter, 2);
  QPointer<TBaseform> first = form->CurrentWindow();

  form->RunProcedure(356);
  Settle();
  ASSERT_NE(form->CurrentWindow(), nullptr);
  EXPECT_NE(form->CurrentWindow(), first.data());
  EXPECT_EQ(form->CurrentWindow()->ProcedureNo, 356);
  EXPECT_EQ(form->CurrentWindow()->OpeningParameter, 1);
  EXPECT_FALSE(first);

  form->RunProcedure(352);
  ASSERT_NE(form->CurrentWindow(), nullptr);
  EXPECT_EQ(form->CurrentWindow()->OpeningParameter, 0);
  // The shared value must not linger, or a window opened later could pick up a parameter meant for
  // another.
  EXPECT_EQ(SharedOpeningParameter, 0);
}

TEST_F(MainFormTest, CloseCommandClosesTheWindowOrElseTheProgram) {
  Open();
  form->RunProcedure(202);
  ASSERT_NE(form->CurrentWindow(), nullptr);
  // Command 16 depends on what is in front: here it closes the hosted window without a question,
  // and further down, with no window left, it asks to leave the program.
  form->RunWindowCommand(16);
  Settle();
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(boxes.questions.isEmpty());

  boxes.answers = {false};
  form->RunWindowCommand(16);
  EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita dalla procedura ?"});
  EXPECT_TRUE(form->isVisible());

  boxes.answers = {true};
  form->BCLOSEMAIN->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, ClosingWithAWindowInFrontAsksNothingAndStopsAtAnEdit) {
  // Connecting the user creates the lock file, which must survive a refused close and disappear
  // after an accepted one.
  ASSERT_TRUE(ConnectUser("TST", ""));
  Open();
  form->RunProcedure(202);
  HostedRegister* w = Current();
  ASSERT_NE(w, nullptr);
  w->DoNew();
  w->COD->SetValue("ABC");
  w->Config->AddChange(1, false);

  boxes.answers = {false};  // keep the new record
  EXPECT_FALSE(form->close());
  // A single question is expected: with a window in front, its own cancel question takes the place
  // of the exit confirmation.
  EXPECT_EQ(boxes.questions, QStringList{"Annulla inserimento dati ed esci?"});
  EXPECT_EQ(form->CurrentWindow(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(QFileInfo::exists(UserLockFile("TST")));

  boxes.questions.clear();
  boxes.answers = {true};
  EXPECT_TRUE(form->close());
  EXPECT_EQ(boxes.questions, QStringList{"Annulla inserimento dati ed esci?"});
  EXPECT_FALSE(QFileInfo::exists(UserLockFile("TST")));
}

TEST_F(MainFormTest, ToolbarFollowsTheWindowsKeyState) {
  Open();
  form->RunProcedure(202);
  TBaseform* w = form->CurrentWindow();
  ASSERT_NE(w, nullptr);
  struct Case {
    TKeyEntry entry;
    QPushButton* button;
  };
  const Case cases[] = {{keNew, form->BNEW},   {keVar, form->BVAR},      {keDel, form->BDEL},
                        {keLink, form->BFORM}, {keView, form->BVIEW},    {keFind, form->BFIND},
                        {keFirst, form->BFIRST}, {keLast, form->BLAST},  {keRefresh, form->BREFRESH},
                        {keInfo, form->BINFO}, {keConfirm, form->BOK},   {keClose, form->BCANCEL},
                        {keExtra1, form->BAUX2}, {keExtra6, form->BAUX7}};
  for (const Case& c : cases) {
    // Both states are tried for each pair, so a button stuck on or off, or tied to the wrong
    // entry, fails.
    for (bool on : {true, false}) {
      w->KeyState[c.entry] = on;
      w->UpdateKeyPanel();
      EXPECT_EQ(c.button->isEnabled(), on) << c.button->objectName().toStdString();
    }
  }
  w->KeyState[keExtra1] = true;
  // The group is switched on so that the entry's own flag alone decides whether BAUX2 shows.
  w->KeyState[keAuxGroup] = true;
  w->UpdateKeyPanel();
  // isVisibleTo() tells whether the button would show within the form, whatever the state of the
  // form itself.
  EXPECT_TRUE(form->BAUX2->isVisibleTo(form.get()));
  w->KeyState[keExtra1] = false;
  w->UpdateKeyPanel();
  EXPECT_FALSE(form->BAUX2->isVisibleTo(form.get()));
  for (TKeyEntry group : {keEditGroup, keModeGroup, keNavGroup}) {
    w->KeyState[group] = false;
    w->UpdateKeyPanel();
  }
  EXPECT_TRUE(form->PANEL_EDIT->isHidden());
  EXPECT_TRUE(form->PANEL_MODE->isHidden());
  EXPECT_TRUE(form->PANEL_CURSOR->isHidden());

  // A toolbar command runs only while the window enables it.
  w->KeyState = w->SavedKeyState;
  w->KeyState[keNew] = false;
  w->UpdateKeyPanel();
  // Calling the command directly bypasses the disabled button, so the refusal has to come from the
  // key state.
  form->RunWindowCommand(1);
  EXPECT_EQ(w->Config->StatusForm(), sfNORMAL);
  w->KeyState[keNew] = true;
  w->UpdateKeyPanel();
  form->BNEW->click();
  EXPECT_EQ(w->Config->StatusForm(), sfNEW);
}

TEST_F(MainFormTest, EntriesWaitForTheirWindowToExist) {
  Open();
  form->RefreshMenuAvailability();
  EXPECT_TRUE(form->MenuItem("mnuGruppi")->isEnabled());
  EXPECT_FALSE(form->MenuItem("mnuDitte")->isEnabled());
  EXPECT_FALSE(form->MenuItem("mnuAGENDA")->isEnabled());
  // Both windows are registered while the form is already open, so the next refresh must consult
  // the registry again and not reuse its first result.
  RegisterRegister(204, "GRUPPI", "Ditte");
  RegisterRegister(211, "GRUPPI", "Agenda");
  form->RefreshMenuAvailability();
  EXPECT_TRUE(form->MenuItem("mnuDitte")->isEnabled());
  EXPECT_TRUE(form->MenuItem("mnuAGENDA")->isEnabled());
  // A procedure the table does not name does nothing.
  form->RunProcedure(999);
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(MainFormTest, DispatchTableCoversEveryMenuProcedure) {
  Open();
  for (QAction* a : form->findChildren<QAction*>()) {
    const QVariant n = a->property("crvProcedure");
    // Actions without a procedure number, such as separators, carry no valid property and are
    // skipped.
    if (n.isValid()) {
      EXPECT_NE(FindDispatch(n.toInt()), nullptr) << a->objectName().toStdString();
    }
  }
  const ProcedureDispatch* rigmag = FindDispatch(357);
  ASSERT_NE(rigmag, nullptr);
  EXPECT_EQ(rigmag->openingParameter, 3);
  EXPECT_STREQ(FindDispatch(257)->right, "WIZPAGCF");
}

TEST_F(MainFormTest, DialogProceduresRunWithTheHost) {
  int runs = 0;
  // An action runs a callback in place of hosting a window, and receives the main form as its
  // host.
  RegisterProcedureAction(614, [&](ProcedureHost& host) {
    ++runs;
    EXPECT_EQ(host.HostWidget(), form.get());
  });
  Open();
  form->RunProcedure(614);
  EXPECT_EQ(runs, 1);
  // Operator rights guard actions as well as windows: runs stays at 1 because the refusal comes
  // before the callback.
  ASSERT_TRUE(dc->DBGlobal.Execute("UPDATE \"USER\" SET NOAUTOSTP = 'X' WHERE COD = 'TST'"));
  form->RunProcedure(614);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
}

TEST_F(MainFormTest, CompanyRegistryNeedsTheCompanyTaxCode) {
  QStringList opened;
  MainServices().CompanyRegistryDialog = [&](const QString& taxCode, int, ProcedureHost* host,
                                             const NewSubjectPresets&) {
    opened << taxCode;
    EXPECT_NE(host, nullptr);
  };
  // AddCompany creates the company without opening it on the data module, unlike
  // OpenRossiCompany().
  inst.AddCompany("0001", "ROSSI SRL");
  Open();
  // The session's company is empty here: no DITTE row, no tax code.
  form->RunProcedure(209);
  EXPECT_EQ(boxes.errors, QStringList{"Indicare il codice fiscale nella scheda della ditta corrente"});
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace crv::testing
