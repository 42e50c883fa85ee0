#pragma once
// The keyboard walk: the demo installed by the installer programs as the
// program's first run does, the program started and logged in, and keys
// sent one at a time from the event loop as an operator types them.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/stuck_bound.h"
#include "common/run_values.h"
#include "framework/grids/grid_link_services.h"
#include "framework/lists/list_services.h"
#include "framework/lookups/lookup_services.h"
#include "framework/operator_boxes.h"
#include "framework/operator_windows.h"
#include "framework/window_list_services.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/startup/program_start.h"
#include "support/settle_events.h"

namespace crv::testing {

using test::kStuckMs;

// Sends a script of keys, one at a time from the event loop, to whatever
// has the keyboard (an open menu first), as an operator types: the next key
// waits until the work of the last one is over, or until that work waits
// for the operator in a dialog of its own, which then takes the next keys.
// Tokens, separated by blanks: a key as QKeySequence spells it ("Alt+P",
// "Ctrl+F12", "Tab", "F2", "6"), 'text' typed as it stands, Tab>NAME for
// Tab until the widget NAME has the keyboard, and ? for the probe, run on
// what the keys opened. Keys between { and } go out at once, as a typist
// types ahead: none waits for the work of the one before.
class KeyWalker {
 public:
  std::function<void()> probe;
  std::function<QWidget*()> mainWindow;  // where the keyboard goes back when a menu leaves none

  void Run(const QString& script) {
    tokens_ = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    next_ = waits_ = tabs_ = 0;
    done_ = false;
    failure_.clear();
    modalAtStart_ = QApplication::activeModalWidget();
    clock_.start();
    Later(0);
  }
  bool Done() const { return done_; }
  QString Failure() const { return failure_; }

 private:
  // The window system gives keys to a modal dialog and what it holds only;
  // QTest sends them to a widget straight, so until the dialog that just
  // opened has the keyboard there is no target yet.
  static QWidget* Target() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* focus = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (focus && modal && focus->window() != modal && !modal->isAncestorOf(focus)) return nullptr;
    return focus;
  }
  static QString ClassOf(const QWidget* w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("-");
  }
  void Later(int ms) {
    QTimer::singleShot(ms, [this] { Step(); });
  }
  // A dialog the script opened and left open would hold every loop (the
  // test's too) inside its own: it is closed, and the walk fails.
  void Finish(const QString& why) {
    failure_ = why;
    done_ = true;
    for (int i = 0; i < 10; ++i) {
      QWidget* open = QApplication::activeModalWidget();
      if (!open || open == modalAtStart_) break;
      if (failure_.isEmpty()) failure_ = QStringLiteral("rimasta aperta ");
      failure_ += QLatin1Char(' ') + QString::fromLatin1(open->metaObject()->className());
      if (auto* dialog = qobject_cast<QDialog*>(open))
        dialog->reject();
      else
        open->close();
    }
  }
  void Fail(const QString& why) { Finish(why); }
  // Sends one key; a modal dialog it opens runs its loop inside.
  void Send(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    sentUnder_ << QApplication::activeModalWidget();
    if (text.isEmpty())
      QTest::keyClick(target, key, mods);
    else
      QTest::keyClicks(target, text);
    sentUnder_.removeLast();
  }
  void Step() {
    if (done_) return;
    if (clock_.elapsed() > kStuckMs) return Fail("tempo scaduto prima di " + tokens_.value(next_));
    // A key still at work, with no dialog of its own waiting: not yet.
    if (!sentUnder_.isEmpty() && QApplication::activeModalWidget() == sentUnder_.last()) return Later(20);
    if (next_ >= tokens_.size()) return Finish(QString());
    const QString token = tokens_[next_];
    if (token == QLatin1String("?")) {
      ++next_;
      if (probe) probe();
      return Later(0);
    }
    QWidget* target = Target();
    if (!target) {
      // The offscreen platform activates a menu when it shows and may do it
      // after the menu is gone: a window manager would give the keyboard
      // back to the window below, as this does.
      QWidget* active = QApplication::activeWindow();
      QWidget* below = QApplication::activeModalWidget();
      if (!below && mainWindow) below = mainWindow();
      if (active && !active->isVisible() && below && below->isVisible()) below->activateWindow();
      // The keyboard may be on its way to a window that just opened.
      if (++waits_ > 250)
        return Fail("nessun controllo ha la tastiera prima di " + token + " (attiva " + ClassOf(active) + ", modale " +
                    ClassOf(QApplication::activeModalWidget()) + ", fuoco " + ClassOf(QApplication::focusWidget()) + ")");
      return Later(20);
    }
    waits_ = 0;
    Later(30);
    if (token.startsWith(QLatin1String("Tab>"))) {
      if (target->objectName() == token.mid(4)) {
        ++next_;
        tabs_ = 0;
      } else if (++tabs_ > 150) {
        Fail("Tab non raggiunge " + token.mid(4) + " (fuoco " + target->objectName() + ")");
      } else {
        Send(target, Qt::Key_Tab, Qt::NoModifier);
      }
      return;
    }
    ++next_;
    if (token == QLatin1String("{")) {
      while (next_ < tokens_.size() && tokens_[next_] != QLatin1String("}")) {
        QWidget* now = Target();
        if (!now) return Fail("nessun controllo ha la tastiera per " + tokens_[next_]);
        if (!SendToken(now, tokens_[next_++])) return;
      }
      ++next_;
      return;
    }
    SendToken(target, token);
  }
  bool SendToken(QWidget* target, const QString& token) {
    if (token.size() > 2 && token.startsWith(QLatin1Char('\'')) && token.endsWith(QLatin1Char('\''))) {
      // Each character goes where the keyboard is when it comes: the
      // first one typed into a grid opens the cell's editor for the rest.
      for (const QChar c : token.mid(1, token.size() - 2)) {
        if (!target) {
          Fail("nessun controllo ha la tastiera per " + token);
          return false;
        }
        Send(target, Qt::Key_unknown, Qt::NoModifier, QString(c));
        target = Target();
      }
      return true;
    }
    const QKeySequence sequence(token);
    if (sequence.isEmpty()) {
      Fail("tasto sconosciuto " + token);
      return false;
    }
    Send(target, sequence[0].key(), sequence[0].keyboardModifiers());
    return true;
  }

  QStringList tokens_;
  QList<QWidget*> sentUnder_;  // the modal dialog under which each key at work was sent
  QWidget* modalAtStart_ = nullptr;
  QElapsedTimer clock_;
  int next_ = 0, waits_ = 0, tabs_ = 0;
  bool done_ = true;
  QString failure_;
};

class KeyboardWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    walker_.mainWindow = [this]() -> QWidget* { return Main(); };
    Install(QStringLiteral(CRV_INSTALL_PROGRAM), {folder_.path()});
    Install(QStringLiteral(CRV_DEMO_PROGRAM), {folder_.path()});
    savedLists_ = ListServices();
    savedGrids_ = GridServices();
    // What the program's main installs besides the boxes, scripted here.
    KeepTheKeyboardWithDialogs();
    InstallListServices();
    InstallLookupServices();
    qApp->setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    if (start_ && start_->MainWindow()) {
      boxes_.fallbackAnswer = true;
      start_->MainWindow()->close();
    }
    start_.reset();
    Settle();
    ListServices() = savedLists_;
    GridServices() = savedGrids_;
  }
  void Install(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    ASSERT_TRUE(p.waitForFinished(-1)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  }
  // Runs the keys and waits until they are all sent.
  void Walk(const QString& keys, std::function<void()> probe = {}) {
    walker_.probe = std::move(probe);
    walker_.Run(keys);
    ASSERT_TRUE(QTest::qWaitFor([this] { return walker_.Done(); }, kStuckMs)) << keys.toStdString();
    Settle();
    ASSERT_EQ(walker_.Failure().toStdString(), "") << keys.toStdString();
  }
  TMainForm* Main() const { return start_ ? static_cast<TMainForm*>(start_->MainWindow()) : nullptr; }
  // The program started on the installation, logged in as SYS on the
  // company it last used (0001), its main window shown.
  void StartAndLogIn() {
    start_ = std::make_unique<ProgramStart>(QStringList{"crvwin", "--folder", folder_.path()});
    // The log-in: operator, password, and the company the operator last used.
    walker_.Run("'SYS' Tab 'TULPE' Tab Tab Return");
    ASSERT_TRUE(start_->LogIn()) << boxes_.errors.join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return walker_.Done(); }, kStuckMs));
    ASSERT_EQ(CurrentCompanyCode, "0001");
    ASSERT_TRUE(start_->CreateModules());
    start_->CloseSplash();
    start_->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main() && Main()->Shown(); }, kStuckMs));
    ASSERT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(" | ").toStdString();
  }

  QTemporaryDir folder_;
  ScriptedBoxes boxes_;
  KeyWalker walker_;
  std::unique_ptr<ProgramStart> start_;
  WindowListServices savedLists_;
  GridLinkServices savedGrids_;
};

}  // namespace crv::testing
