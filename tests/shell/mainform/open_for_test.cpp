// A child window asking the main window for another procedure, and the
// main window's keys.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "framework/window_list_services.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

// What the secondary window looked like while it was shown for a request.
struct SecondarySeen {
  bool shown = false;
  bool modal = false;
  TStatusForm status = sfNORMAL;
  TKeyState keys{};
  QString title;
  bool insideView = false;
};

// Inspects the secondary window once it is shown modally, then closes it.
void InspectThenClose(TMainForm* form, SecondarySeen* seen) {
  QTimer::singleShot(0, form, [form, seen] {
    TBaseform* w = form->SecondaryWindow();
    if (!w) return;
    seen->shown = w->isVisible();
    seen->modal = w->IsModal();
    seen->status = w->Config->StatusForm();
    seen->keys = w->KeyState;
    seen->title = form->Titolo_testo->text();
    const QRect view(form->PANEL_VIEW->mapToGlobal(QPoint(0, 0)), form->PANEL_VIEW->size());
    seen->insideView = w->geometry() == view;
    w->close();
  });
}

TEST_F(MainFormTest, PickModeShowsTheWindowWithOnlyModifyAndRestoresTheCaller) {
  Open();
  form->RunProcedure(202);
  TBaseform* caller = form->CurrentWindow();
  ASSERT_NE(caller, nullptr);
  const TKeyState callerKeys = caller->KeyState;
  const QString callerTitle = form->Titolo_testo->text();

  SecondarySeen seen;
  InspectThenClose(form.get(), &seen);
  SetCurrentLookupKey("TST");
  caller->OpenArchive(203, 6);
  Settle();

  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.insideView);
  EXPECT_EQ(seen.status, sfLINK);
  EXPECT_FALSE(seen.keys[keNew]);
  EXPECT_FALSE(seen.keys[keDel]);
  EXPECT_TRUE(seen.keys[keVar]);
  EXPECT_TRUE(seen.keys[keEditGroup]);
  EXPECT_EQ(seen.title, callerTitle + ": Tabella utenti");

  EXPECT_EQ(form->CurrentWindow(), caller);
  EXPECT_EQ(form->SecondaryWindow(), nullptr);
  EXPECT_EQ(form->Titolo_testo->text(), callerTitle);
  EXPECT_EQ(caller->KeyState, callerKeys);
  EXPECT_EQ(form->OpenWindows().size(), 1);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(MainFormTest, NewRecordModeStartsTheOpenedWindowInNew) {
  Open();
  form->RunProcedure(202);
  TBaseform* caller = form->CurrentWindow();
  SecondarySeen seen;
  InspectThenClose(form.get(), &seen);
  boxes.fallbackAnswer = true;
  caller->OpenArchive(203, 1);
  Settle();
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.status, sfNEW);
  EXPECT_EQ(form->CurrentWindow(), caller);
  EXPECT_EQ(caller->Config->StatusForm(), sfNORMAL);
}

// What the caller hands over reaches the opened window before it starts
// its new record, and that window only.
TEST_F(MainFormTest, AHandOverReachesTheOpenedWindowBeforeItStarts) {
  Open();
  form->RunProcedure(202);
  TBaseform* caller = form->CurrentWindow();
  TBaseform* shown = nullptr;
  QTimer::singleShot(0, form.get(), [&] { shown = form->SecondaryWindow(); });
  SecondarySeen seen;
  InspectThenClose(form.get(), &seen);
  boxes.fallbackAnswer = true;
  QList<TBaseform*> handed;
  TStatusForm whenHanded = sfNEW;
  caller->OpenArchiveHandingOver(203, 1, [&](TBaseform& opened) {
    handed << &opened;
    whenHanded = opened.Config->StatusForm();
  });
  Settle();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_NE(handed[0], caller);
  EXPECT_EQ(handed[0], shown);
  EXPECT_EQ(whenHanded, sfNORMAL) << "handed over before the new record starts";
  EXPECT_EQ(seen.status, sfNEW);
  EXPECT_EQ(form->CurrentWindow(), caller);
}

TEST_F(MainFormTest, ARequestForTheCallersOwnProcedureIsIgnored) {
  Open();
  form->RunProcedure(202);
  TBaseform* caller = form->CurrentWindow();
  caller->OpenArchive(202, 6);
  EXPECT_EQ(form->SecondaryWindow(), nullptr);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(form->CurrentWindow(), caller);
}

TEST_F(MainFormTest, MainKeysReachTheWindowInFront) {
  int f1 = 0;
  RegisterProcedureWindow(302, [&]() -> TBaseform* {
    ++f1;
    return new HostedRegister(&dc->DBGlobal, "GRUPPI", "Fatture di acquisto");
  });
  Open();
  form->RunProcedure(202);
  TBaseform* w = form->CurrentWindow();
  ASSERT_NE(w, nullptr);

  // Alt+L rereads, Ctrl+Z undoes: both only as the window allows.
  w->KeyState[keRefresh] = false;
  EXPECT_TRUE(form->MainKeyDown(Qt::Key_L, Qt::AltModifier));
  // Ctrl+F1 is consumed even while its button is disabled (no company).
  EXPECT_FALSE(form->PRESS_F[1]->isEnabled());
  EXPECT_TRUE(form->MainKeyDown(Qt::Key_F1, Qt::ControlModifier));
  EXPECT_EQ(f1, 0);
  form->PRESS_F[1]->setEnabled(true);
  EXPECT_TRUE(form->MainKeyDown(Qt::Key_F1, Qt::ControlModifier));
  Settle();
  EXPECT_EQ(f1, 1);
  ASSERT_NE(form->CurrentWindow(), nullptr);
  EXPECT_EQ(form->CurrentWindow()->ProcedureNo, 302);

  // Keys aimed at the main window itself go to the window in front.
  w = form->CurrentWindow();
  if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
  QTest::keyClick(form.get(), Qt::Key_Insert);
  Settle();
  EXPECT_EQ(w->Config->StatusForm(), sfNEW);
}

}  // namespace
}  // namespace crv::testing
