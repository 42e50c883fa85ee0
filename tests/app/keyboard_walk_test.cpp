// An operator's first day on the demo, at the keyboard alone: the demo is
// installed by the installer programs as the program's first run does, the
// program starts and logs in, and each subsystem's main window is opened on
// the two demo companies by the menu letters, the dashboard's keys and the
// company change by code, and shows data.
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

#include "analysis/windows/eu_analysis_window.h"
#include "analysis/windows/fiscal_reclassification_window.h"
#include "assets/windows/depreciation_update_window.h"
#include "common/run_values.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_export_window.h"
#include "framework/grids/grid_link_services.h"
#include "framework/lists/list_services.h"
#include "framework/lookups/lookup_services.h"
#include "framework/operator_boxes.h"
#include "framework/operator_windows.h"
#include "framework/window_list_services.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/memo_cards_window.h"
#include "ledger/windows/cost_centres_window.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/startup/program_start.h"
#include "support/settle_events.h"
#include "yearend/windows/accruals_window.h"

namespace crv::testing {
namespace {

// Sends a script of keys, one at a time from the event loop, to whatever
// has the keyboard (an open menu first), as an operator types: the next key
// waits until the work of the last one is over, or until that work waits
// for the operator in a dialog of its own, which then takes the next keys.
// Tokens, separated by blanks: a key as QKeySequence spells it ("Alt+P",
// "Ctrl+F12", "Tab", "F2", "6"), 'text' typed as it stands, Tab>NAME for
// Tab until the widget NAME has the keyboard, and ? for the probe, run on
// what the keys opened.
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
    if (clock_.elapsed() > 60000) return Fail("tempo scaduto prima di " + tokens_.value(next_));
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
        Fail("Tab non raggiunge " + token.mid(4));
      } else {
        Send(target, Qt::Key_Tab, Qt::NoModifier);
      }
      return;
    }
    ++next_;
    if (token.size() > 2 && token.startsWith(QLatin1Char('\'')) && token.endsWith(QLatin1Char('\''))) {
      Send(target, Qt::Key_unknown, Qt::NoModifier, token.mid(1, token.size() - 2));
      return;
    }
    const QKeySequence sequence(token);
    if (sequence.isEmpty()) return Fail("tasto sconosciuto " + token);
    Send(target, sequence[0].key(), sequence[0].keyboardModifiers());
  }

  QStringList tokens_;
  QList<QWidget*> sentUnder_;  // the modal dialog under which each key at work was sent
  QWidget* modalAtStart_ = nullptr;
  QElapsedTimer clock_;
  int next_ = 0, waits_ = 0, tabs_ = 0;
  bool done_ = true;
  QString failure_;
};

// What a step's window shows: its rows, -1 when the keys opened another
// window than the step expects.
using RowsShown = std::function<int(QWidget* front)>;

template <typename Window>
RowsShown RegisterRows() {
  return [](QWidget* front) {
    auto* w = dynamic_cast<Window*>(front);
    return w && w->CurrentTable() ? w->CurrentTable()->RecordCount() : -1;
  };
}

struct WalkStep {
  const char* company;  // the company the step runs on
  const char* what;
  const char* keys;     // up to the probe ?, then the keys that leave
  RowsShown rows;       // null: the step opens nothing to look at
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
    ASSERT_TRUE(p.waitForFinished(240000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  }
  // Runs the keys and waits until they are all sent.
  void Walk(const QString& keys, std::function<void()> probe = {}) {
    walker_.probe = std::move(probe);
    walker_.Run(keys);
    ASSERT_TRUE(QTest::qWaitFor([this] { return walker_.Done(); }, 90000)) << keys.toStdString();
    Settle();
    ASSERT_EQ(walker_.Failure().toStdString(), "") << keys.toStdString();
  }
  TMainForm* Main() const { return start_ ? static_cast<TMainForm*>(start_->MainWindow()) : nullptr; }

  QTemporaryDir folder_;
  ScriptedBoxes boxes_;
  KeyWalker walker_;
  std::unique_ptr<ProgramStart> start_;
  WindowListServices savedLists_;
  GridLinkServices savedGrids_;
};

TEST_F(KeyboardWalk, EachSubsystemOpensWithDataOnBothDemoCompanies) {
  start_ = std::make_unique<ProgramStart>(QStringList{"crvwin", "--folder", folder_.path()});
  // The log-in: operator, password, and the company the operator last used.
  walker_.Run("'SYS' Tab 'TULPE' Tab Tab Return");
  ASSERT_TRUE(start_->LogIn()) << boxes_.errors.join(" | ").toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return walker_.Done(); }, 10000));
  ASSERT_EQ(CurrentCompanyCode, "0001");
  ASSERT_TRUE(start_->CreateModules());
  start_->CloseSplash();
  start_->ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Main() && Main()->Shown(); }, 60000));
  ASSERT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(" | ").toStdString();

  // What each window shows: its rows, or -1 when another window is in front.
  const RowsShown depreciation = [](QWidget* w) {
    auto* d = dynamic_cast<TWinPROSPAMM*>(w);
    return d ? d->TABDATI.RecordCount() : -1;
  };
  // The simulation with its figures: a taxable income and its rows.
  const RowsShown simulation = [](QWidget* w) {
    auto* d = dynamic_cast<TWinDlgRicaFisc*>(w);
    return d && d->Computed() && !d->Run().IMPRED.IsZero() ? d->SIMFISC_MEM.RecordCount() : -1;
  };
  const RowsShown euAnalysis = [](QWidget* w) {
    auto* d = dynamic_cast<TWinDlgRicaUe*>(w);
    return d ? d->Bilrica.RecordCount() : -1;
  };
  const RowsShown exportToSend = [](QWidget* w) {
    auto* d = dynamic_cast<TWinTrasfCont*>(w);
    return d ? d->QueryMov.RecordCount() : -1;
  };
  const RowsShown exportSent = [](QWidget* w) {
    auto* d = dynamic_cast<TWinConsCont*>(w);
    return d ? d->QueryMov.RecordCount() : -1;
  };
  const WalkStep steps[] = {
      {"0001", "ammortamenti", "Alt+E 2 ? Esc", depreciation},
      {"0001", "ratei e risconti", "Alt+C 7 ? Esc", RegisterRows<TWinRATEI>()},
      {"0001", "centri di costo", "Alt+A C ? Esc", RegisterRows<TWinCENTRI>()},
      {"0001", "simulazione fiscale", "Tab>PRESS_F12 Return ? Esc", simulation},
      {"0001", "analisi UE", "Tab>PRESS_F10 Return ? Esc", euAnalysis},
      // February proposed after January's transfer, its documents listed.
      {"0001", "esporta rettifiche", "Alt+T 2 F11 F2 ? Esc", exportToSend},
      {"0001", "consulta esportazioni", "Alt+T 3 Down ? Esc", exportSent},
      {"0002", "cambio ditta", "Ctrl+F12 '0002' Tab F2", nullptr},
      {"0002", "parcelle definitive", "Alt+P 6 ? Esc", RegisterRows<TWinPARCFAT>()},
      {"0002", "schede promemoria", "Alt+P 4 ? Esc", RegisterRows<TWinPARCMOV>()},
      {"0002", "ammortamenti", "Alt+E 2 ? Esc", depreciation},
      {"0002", "ratei e risconti", "Alt+C 7 ? Esc", RegisterRows<TWinRATEI>()},
      {"0002", "centri di costo", "Alt+A C ? Esc", RegisterRows<TWinCENTRI>()},
      {"0002", "simulazione fiscale", "Tab>PRESS_F12 Return ? Esc", simulation},
      {"0002", "analisi UE", "Tab>PRESS_F10 Return ? Esc", euAnalysis},
  };
  for (const WalkStep& step : steps) {
    SCOPED_TRACE(std::string(step.company) + " " + step.what);
    int rows = -2;
    QString front;
    ASSERT_NO_FATAL_FAILURE(Walk(QString::fromLatin1(step.keys), [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) w = Main()->CurrentWindow();
      front = w ? QString::fromLatin1(w->metaObject()->className()) : QString();
      rows = step.rows(w);
    }));
    if (step.rows) EXPECT_GT(rows, 0) << "in front: " << front.toStdString();
    EXPECT_EQ(CurrentCompanyCode, step.company);
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(" | ").toStdString();
    boxes_.errors.clear();
    // Each window closed again, the dashboard is back.
    EXPECT_EQ(Main()->CurrentWindow(), nullptr);
  }
}

}  // namespace
}  // namespace crv::testing
