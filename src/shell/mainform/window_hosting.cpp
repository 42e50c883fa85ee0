// Hosting of the windows in the main window's view area: opening, showing,
// closing and the toolbar that mirrors the window in front.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "data/busy_wait.h"
#include "framework/guarded_action.h"
#include "framework/held_error_boxes.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/window_base.h"
#include "framework/window_run_values.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/paint_freeze.h"
#include "shell/mainform/session_values.h"

namespace crv {

// Entries whose window has been destroyed read as null and are left out.
QList<TBaseform*> TMainForm::OpenWindows() const {
  QList<TBaseform*> list;
  for (const auto& w : openWindows_)
    if (w) list << w;
  return list;
}

// Tries in turn the window already in front, a hosted window with the same number, and a new one
// from the factory. A new window is hosted and wired, then prepared, and only then shown or handed
// back through secondary_. Every way out zeroes SharedOpeningParameter, so it can't leak into a
// later opening.
bool TMainForm::OpenWindow(int n, const ProcedureWindowFactory& factory, bool inFront) {
  // A window that cannot be opened saved nothing, whatever it tried.
  BusyOperation operation(BusyAnswer::Read);
  PaintFreeze freeze(this);
  // The same procedure with another parameter doesn't count as already open; it goes on to the
  // close request below.
  if (current_ && current_->ProcedureNo == n && current_->OpeningParameter == SharedOpeningParameter) {
    SharedOpeningParameter = 0;
    return true;
  }
  if (inFront && current_) {
    // A window that agrees to close clears current_ through WindowClosed. If current_ is still set
    // afterwards, the window refused, for instance over unfinished work, and the opening stops.
    current_->RequestClose();
    if (current_) {
      SharedOpeningParameter = 0;
      ShowErrorBox(QStringLiteral("Occorre prima chiudere la finestra corrente ..."));
      return false;
    }
  }
  // Windows with DisableCaFree stay in this list, hidden, after closing; they are shown again here
  // instead of being built anew. The number alone decides, so there is one hosted window for each
  // procedure.
  for (const auto& w : openWindows_) {
    if (w && w->ProcedureNo == n) {
      SharedOpeningParameter = 0;
      if (inFront) {
        current_ = w;
        ShowCurrentWindow();
      } else {
        secondary_ = w;
      }
      return true;
    }
  }
  // The splash screen already covers a loading program. Otherwise the progress window has three
  // steps: started, built and shown.
  const bool progress = !SessionSplashShown();
  if (progress) {
    ProgressOpen(QStringLiteral("Caricamento in corso ..."), 3);
    ProgressStep();
  }
  // What the opening has to say comes once the progress window has gone,
  // over a main window that paints again: a failed opening says why once
  // and leaves nothing of itself on the screen.
  HeldErrorBoxes opening;
  auto fail = [&](const FailureText& failure) {
    SharedOpeningParameter = 0;
    if (progress) ProgressClose();
    freeze.Release();
    opening.ShowHeldOrBusy(failure);
    return false;
  };
  FailureText failure;
  TBaseform* window = BuildWindow(factory, &failure);
  if (progress) ProgressStep();
  if (!window)
    return fail(failure.isEmpty() ? FailureText(QStringLiteral("Impossibile aprire la finestra richiesta")) : failure);
  window->setParent(PANEL_VIEW);
  window->hide();
  static_cast<QGridLayout*>(PANEL_VIEW->layout())->addWidget(window, 0, 0);
  // Number, callbacks and list entry come before PrepareForm, because a window that can't read its
  // data closes itself in there, and WindowClosed has to be connected and find it by then.
  window->ProcedureNo = n;
  WireWindow(window);
  openWindows_ << window;
  // The window takes the opening parameter here; one that cannot read
  // what it needs has said why and closed itself.
  const bool prepared = RunGuarded([window] { window->PrepareForm(); });
  SharedOpeningParameter = 0;
  // Three ways to fail: an exception, a return without being prepared, or a window that closed
  // itself. The window is dropped before the message shows.
  if (!prepared || !window->Prepared || window->Closed) {
    DropFailedWindow(window);
    return fail(FailureText());
  }
  // The main window sees every key before the windows it hosts.
  qApp->removeEventFilter(this);
  // Qt calls the application filter installed last first, so it is installed again after each new
  // window, which may have added one of its own.
  qApp->installEventFilter(this);
  if (inFront) {
    current_ = window;
    ShowCurrentWindow();
  } else {
    secondary_ = window;
  }
  if (progress) {
    ProgressStep();
    ProgressClose();
  }
  opening.ShowHeldOrBusy(FailureText());
  if (current_) current_->WindowShown();
  SetPagerEnabled(false);
  return true;
}

// Returns a built window or null with the reason in failure. A busy company outweighs even a
// window that was built; next comes the first held message, then the exception's text. An EAbort
// carries no text and ends in the general message.
TBaseform* TMainForm::BuildWindow(const ProcedureWindowFactory& factory, FailureText* failure) {
  // failure stays untouched here; OpenWindow puts its general message in place of an empty one.
  if (!factory) return nullptr;
  // What the window's construction could not read is said once, by the
  // opening: a window that met a busy company, or whose construction
  // failed, is not opened.
  HeldErrorBoxes held;
  TBaseform* window = nullptr;
  FailureText thrown;
  try {
    window = factory();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    thrown = ExceptionFailure(e);
  }
  const FailureText busy = held.BusyFailure();
  if (window && busy.isEmpty()) {
    held.ShowHeld();  // to the opening's holder, when there is one
    return window;
  }
  // Nothing to delete when the factory threw or returned null; otherwise this is a window built
  // while the company was busy.
  delete window;
  const QStringList texts = held.Take();
  *failure = !busy.isEmpty() ? busy : !texts.isEmpty() ? FailureText(texts.first()) : thrown;
  if (failure->isEmpty() && thrown.isEmpty()) *failure = QStringLiteral("Impossibile aprire la finestra richiesta");
  return nullptr;
}

// Takes a window that failed to open out of the hosting. Closing it can run WindowClosed and may
// destroy it, so it is followed through a QPointer; the raw pointer is used afterwards only for
// comparison.
void TMainForm::DropFailedWindow(TBaseform* window) {
  QPointer<TBaseform> w = window;
  if (w && !w->Closed) {
    // Failed by an exception: closed here, whatever it was about to do.
    w->Config->DisableCaFree = false;
    w->close();
  }
  // If close destroyed the window, its entries are null by now and both calls clear them.
  openWindows_.removeAll(w.data());
  openWindows_.removeAll(nullptr);
  if (w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  if (current_ == window) current_ = nullptr;
  if (secondary_ == window) secondary_ = nullptr;
  // Only when no window is left in front does the dashboard come back. After a failed secondary
  // window, the toolbar and title of the one in front are left to the caller.
  if (!current_) {
    windowInFront_ = false;
    UpdateToolbar(nullptr);
    SetTitleText(QString());
    PANEL_STATUS->hide();
    PANEL_CRUSCOTTO->show();
    SetPagerEnabled(true);
  }
}

// Connects the window's requests to the main window: closing, opening other procedures,
// consultations, key changes and status text. The callbacks hold a plain pointer to the main
// window, so they must not run once it is gone.
void TMainForm::WireWindow(TBaseform* window) {
  QPointer<TBaseform> w = window;
  window->OnWindowClosed = [this](TBaseform* closing) { WindowClosed(closing); };
  window->OpenArchive = [this](int procedure, int mode) { OpenProcedureFor(procedure, mode, nullptr); };
  window->OpenArchiveHandingOver = [this](int procedure, int mode,
                                          const std::function<void(TBaseform&)>& handOver) {
    OpenProcedureHandingOver(procedure, mode, nullptr, handOver);
  };
  window->OnConsultation = [this](const QString& code) { RunConsultation(code, -1); };
  window->OnKeyPanelChanged = [this](TBaseform* changed) { UpdateToolbar(changed); };
  window->OnStatusText = [this](const QString& text) { SetStatusText(text); };
}

void TMainForm::ShowCurrentWindow() {
  if (!current_) return;
  TBaseform* w = current_;
  windowInFront_ = true;
  // A window lifted out for a modal request no longer has PANEL_VIEW as parent and isn't hidden
  // here.
  for (const auto& other : openWindows_)
    if (other && other != w && other->parentWidget() == PANEL_VIEW) other->hide();
  PANEL_CRUSCOTTO->hide();
  w->show();
  w->raise();
  w->WindowVisible = true;
  w->UpdateKeyPanel();
  SetTitleText(w->windowTitle());
  // Runs once in a window's life, after it is visible and titled; a hosted window shown again
  // skips it.
  if (!w->Displayed) RunGuarded([w] { w->DoInitDisplay(); });
  // Only a window that was closed but kept has an entry, made by WindowClosed. The control may
  // have been hidden or disabled since, so both are checked.
  if (QWidget* focus = lastFocus_.value(w)) {
    if (focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
  }
  SetPagerEnabled(false);
}

// Called by a window as it closes; null means the secondary window, or else the one in front. It
// hides the window without deleting it, and forgets it unless DisableCaFree keeps it for reuse.
void TMainForm::WindowClosed(TBaseform* window) {
  listsNeedRefresh_ = true;
  PaintFreeze freeze(this);
  TBaseform* w = window ? window : (secondary_ ? secondary_.data() : current_.data());
  if (!w) {
    SetPagerEnabled(true);
    return;
  }
  // Taken before hide, which moves the focus away.
  lastFocus_[w] = w->focusWidget();
  if (w->ListDocked) w->CloseDockedList();
  w->WindowVisible = false;
  w->hide();
  if (!w->Config->DisableCaFree) {
    // Both records go together: lastFocus_ is keyed by the window's address and must not outlive
    // the window in the list.
    openWindows_.removeAll(w);
    lastFocus_.remove(w);
  }
  if (w == current_) {
    windowInFront_ = false;
    current_ = nullptr;
    UpdateToolbar(nullptr);
    SetTitleText(QString());
    PANEL_STATUS->hide();
  }
  // When a secondary window closes, current_ is still set and the dashboard stays hidden.
  if (!current_) {
    PANEL_CRUSCOTTO->show();
    // While the whole program closes there is no point in rebuilding menus and status.
    if (!closing_) {
      ApplyCompanyMenus();
      // The dashboard comes back with what the window may have changed (an
      // appointment, the recent companies).
      SetStatusText(QString());
    }
    SetPagerEnabled(true);
  }
}

void TMainForm::SetPagerEnabled(bool on) { AdvToolBarMenu->setEnabled(on); }

// Copies a window's key state to the toolbar. With no window, only the close button stays enabled.
void TMainForm::UpdateToolbar(TBaseform* window) {
  if (!window) {
    PANEL_MENU->hide();
    PANEL_EDIT->hide();
    PANEL_MODE->hide();
    PANEL_CURSOR->hide();
    PANEL_AUX->hide();
    PANEL_OK->show();
    BOK->setEnabled(false);
    BCANCEL->setEnabled(true);
    return;
  }
  // While a secondary window is open, key changes of the window beneath it are ignored, or they
  // would overwrite the toolbar of the one in use.
  TBaseform* examined = secondary_ ? secondary_.data() : current_.data();
  if (window != examined) return;
  const TKeyState& k = window->KeyState;
  BNEW->setEnabled(k[keNew]);
  BVAR->setEnabled(k[keVar]);
  BDEL->setEnabled(k[keDel]);
  BUNDO->setEnabled(k[keUndo]);
  BFORM->setEnabled(k[keLink]);
  BVIEW->setEnabled(k[keView]);
  BPRINT->setEnabled(k[kePrint]);
  BFIND->setEnabled(k[keFind]);
  BFIRST->setEnabled(k[keFirst]);
  BPRIOR->setEnabled(k[kePrior]);
  BNEXT->setEnabled(k[keNext]);
  BLAST->setEnabled(k[keLast]);
  BREFRESH->setEnabled(k[keRefresh]);
  BINFO->setEnabled(k[keInfo]);
  BAUX1->setEnabled(k[keGuide]);
  BAUX2->setEnabled(k[keExtra1]);
  BAUX3->setEnabled(k[keExtra2]);
  BAUX4->setEnabled(k[keExtra3]);
  BAUX5->setEnabled(k[keExtra4]);
  BAUX6->setEnabled(k[keExtra5]);
  BAUX7->setEnabled(k[keExtra6]);
  BOK->setEnabled(k[keConfirm]);
  BCANCEL->setEnabled(k[keClose]);
  PANEL_EDIT->setVisible(k[keEditGroup]);
  PANEL_MODE->setVisible(k[keModeGroup]);
  PANEL_CURSOR->setVisible(k[keNavGroup]);
  PANEL_AUX->setVisible(k[keAuxGroup]);
  PANEL_OK->setVisible(k[keConfirmGroup]);
  PANEL_MENU->setVisible(k[keMenuGroup]);

  // These depend on the buttons and panels set above, so they must follow them. While editing, key
  // button 9 is off and key button 3 keeps its last state.
  const bool editing = window->Config->EditMode();
  window->SetKeyButton(2, BOK->isEnabled());
  window->SetKeyButton(6, !PANEL_MODE->isHidden() && BVIEW->isEnabled());
  if (!editing) {
    window->SetKeyButton(3, BFIND->isEnabled());
    window->SetKeyButton(9, BFORM->isEnabled());
  } else {
    window->SetKeyButton(9, false);
  }
  for (QPushButton* b : {BAUX1, BAUX2, BAUX3, BAUX4, BAUX5, BAUX6, BAUX7}) b->setVisible(b->isEnabled());
  // A drop-down shows only when its main button is enabled and the window has entries for it. For
  // example, BPRINT enabled with an empty PRINTMNU leaves BPRINTMNU hidden.
  auto partner = [](QPushButton* drop, bool on) {
    drop->setEnabled(on);
    drop->setVisible(on);
  };
  partner(BNEWMNU, BNEW->isEnabled() && !window->NEWmnu->actions().isEmpty() && !editing);
  partner(BVIEWMNU, BVIEW->isEnabled() && !window->VIEWMNU->actions().isEmpty());
  partner(BPRINTMNU, BPRINT->isEnabled() && !window->PRINTMNU->actions().isEmpty());
  partner(BFINDMNU, BFIND->isEnabled() && !window->FINDMNU->actions().isEmpty());
  partner(BAUX2MNU, BAUX2->isEnabled() && !window->AUX2MNU->actions().isEmpty());
  partner(BAUX3MNU, BAUX3->isEnabled() && !window->AUX3MNU->actions().isEmpty());
  partner(BAUX4MNU, BAUX4->isEnabled() && !window->AUX4MNU->actions().isEmpty());
  // Comes last, because it overrides what was set above: with a docked list BVIEW is always
  // enabled and has no drop-down, and the find drop-down remains only in card mode.
  if (window->ListDocked) {
    BVIEW->setEnabled(true);
    partner(BVIEWMNU, false);
    if (!window->CardMode) partner(BFINDMNU, false);
  }
}

// Meant for BNEW, BVIEW, BPRINT and BFIND alone: any other button would be paired with BFINDMNU.
// When the drop-down is enabled the click goes to it, so the operator chooses from the menu;
// otherwise the command runs directly.
void TMainForm::ToolbarButtonClick(QPushButton* button, int code) {
  QPushButton* drop = button == BNEW ? BNEWMNU : button == BVIEW ? BVIEWMNU : button == BPRINT ? BPRINTMNU : BFINDMNU;
  if (drop->isEnabled()) {
    drop->click();
    return;
  }
  RunWindowCommand(code);
}

// menu selects which of the window's menus to open, so one method serves every drop-down. It opens
// at the lower left corner of partner.
void TMainForm::PopupMenuOf(QMenu* TBaseform::*menu, QPushButton* partner) {
  TBaseform* w = secondary_ ? secondary_.data() : current_.data();
  if (!w) return;
  QMenu* m = w->*menu;
  if (m && !m->actions().isEmpty()) m->popup(partner->mapToGlobal(QPoint(0, partner->height())));
}

void TMainForm::RunWindowCommand(int code) {
  // With no window in front, the close command (16) closes the main window and the others do
  // nothing.
  if (!current_) {
    if (code == 16) close();
    return;
  }
  if (code == 16) {
    // Closing hides the window and brings the dashboard back; the freeze keeps the steps between
    // from being painted.
    PaintFreeze freeze(this);
    current_->RunWindowCommand(code);
    return;
  }
  current_->RunWindowCommand(code);
}

// Returns true when an edit is in progress, after telling the operator: true means the caller must
// stop.
bool TMainForm::RequireNoEdit() {
  if (current_ && current_->Config->EditMode()) {
    ShowErrorBox(QStringLiteral("Occorre prima completare l'operazione in corso nella finestra corrente ..."));
    return true;
  }
  return false;
}

// Returns true when no window is in front any more, so the caller may go on.
bool TMainForm::CloseCurrentWindowFirst() {
  if (!current_) return true;
  current_->RequestClose();
  if (current_) {
    ShowErrorBox(QStringLiteral("Occorre chiudere prima la finestra corrente"));
    return false;
  }
  return true;
}

// Closes for good, even a window that is normally kept. Clearing DisableCaFree makes WindowClosed
// drop it from openWindows_, so its absence from the list is the proof that it closed.
bool TMainForm::CloseHostedWindow(TBaseform* window) {
  PaintFreeze freeze(this);
  const bool kept = window->Config->DisableCaFree;
  current_ = window;
  window->Config->DisableCaFree = false;
  window->RequestClose();
  if (openWindows_.contains(window)) {
    // The window refused: its flag is put back and it comes to the front, so the operator sees
    // which one holds things up.
    window->Config->DisableCaFree = kept;
    current_ = window;
    ShowCurrentWindow();
    return false;
  }
  return true;
}

// Stops at the first refusal; windows closed before it stay closed.
bool TMainForm::CloseAllWindows() {
  for (int i = openWindows_.size() - 1; i >= 0; --i) {
    // Closing one window may take others off the list. From three windows, if closing index 2
    // leaves one, index 1 is skipped and index 0 still gets its turn.
    if (i >= openWindows_.size()) continue;
    QPointer<TBaseform> w = openWindows_[i];
    if (!w) {
      openWindows_.removeAt(i);
      continue;
    }
    if (!CloseHostedWindow(w)) return false;
  }
  return true;
}

}  // namespace crv
