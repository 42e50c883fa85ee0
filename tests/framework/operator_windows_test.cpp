#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "framework/progress.h"
#include "form_fixture.h"
#include "framework/message_boxes.h"
#include "framework/operator_windows.h"
#include "framework/progress_window.h"

namespace crv {
namespace {

// Runs `act` on the modal box as soon as it is up.
void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallOperatorBoxes(&boxes); }
  void TearDown() override { InstallOperatorBoxes(nullptr); }
  QtOperatorBoxes boxes;
};

// Kind 0 warns (warning picture, " Attenzione"); kind 1 informs of a job
// done (information picture and title); other kinds show no picture.
TEST_F(BoxesTest, ErrorBoxShowsTheMessageAndEscCloses) {
  struct Case {
    int kind;
    bool icon0, icon1;
    const char* caption;
    const char* panel;
  } cases[] = {{0, true, false, " Attenzione", " Attenzione !"},
               {1, false, true, " Informazione", " Informazione"},
               {2, false, false, " Attenzione", " Attenzione !"},
               {0, true, false, " Attenzione", " Attenzione !"}};  // after an information box
  for (const Case& c : cases) {
    QString caption, panel, text, button;
    bool i0 = false, i1 = false;
    WhenModal([&](QWidget* box) {
      caption = box->windowTitle();
      panel = box->findChild<QLabel*>("PANEL_TITLE")->text();
      text = box->findChild<QLabel*>("Testo")->text();
      button = box->findChild<QPushButton*>("BCANCEL")->text();
      i0 = box->findChild<QLabel*>("ICONA00")->isVisible();
      i1 = box->findChild<QLabel*>("ICONA01")->isVisible();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_TRUE(ShowErrorBox("Data errata", c.kind));
    EXPECT_EQ(caption, c.caption) << c.kind;
    EXPECT_EQ(panel, c.panel) << c.kind;
    EXPECT_EQ(text, "Data errata");
    EXPECT_EQ(button, "&Esci");
    EXPECT_EQ(i0, c.icon0) << c.kind;
    EXPECT_EQ(i1, c.icon1) << c.kind;
  }
}

// A question asked while the program starts, before its main window has
// the keyboard, stands over the main window; once answered the keyboard
// goes back where it was.
TEST_F(BoxesTest, ABoxStandsOverTheMainWindowAndGivesTheKeyboardBack) {
  KeepTheKeyboardWithDialogs();
  QMainWindow main;
  auto* edit = new QLineEdit(&main);
  main.setCentralWidget(edit);
  main.setAttribute(Qt::WA_ShowWithoutActivating);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QWidget* parent = nullptr;
  WhenModal([&](QWidget* box) {
    parent = box->parentWidget();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  AskConfirmation("Vuole installare gli archivi standard?", 1);
  EXPECT_EQ(parent, &main);

  QLineEdit other;
  other.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  edit->setFocus();
  WhenModal([&](QWidget* box) {
    other.activateWindow();  // as when nothing gives the keyboard back
    QTest::keyClick(box, Qt::Key_Escape);
  });
  ShowErrorBox("Password errata ...");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(BoxesTest, EnterAnswersTheDefaultAndEscAnswersNo) {
  struct Case {
    int defaultAnswer;
    Qt::Key key;
    bool expected;
  } cases[] = {{0, Qt::Key_Return, false}, {1, Qt::Key_Return, true}, {1, Qt::Key_Escape, false}};
  for (const Case& c : cases) {
    QString caption, yes;
    WhenModal([&](QWidget* box) {
      caption = box->windowTitle();
      yes = box->findChild<QPushButton*>("BOK")->text();
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
      QTest::keyClick(target, c.key);
    });
    EXPECT_EQ(AskConfirmation("Conferma cancellazione ?", c.defaultAnswer), c.expected)
        << c.defaultAnswer << " " << c.key;
    EXPECT_EQ(caption, " Conferma");
    EXPECT_EQ(yes, "&Si     ");
  }
}

// The buttons answer the letters they underline, typed alone or with Alt,
// whatever the default answer.
TEST_F(BoxesTest, SAnswersYesAndNAnswersNo) {
  struct Case {
    int defaultAnswer;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool expected;
  } cases[] = {{0, Qt::Key_S, Qt::NoModifier, true},  {1, Qt::Key_N, Qt::NoModifier, false},
               {0, Qt::Key_S, Qt::ShiftModifier, true}, {1, Qt::Key_N, Qt::AltModifier, false},
               {0, Qt::Key_S, Qt::AltModifier, true}};
  for (const Case& c : cases) {
    WhenModal([&](QWidget* box) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
      QTest::keyClick(target, c.key, c.modifiers);
    });
    EXPECT_EQ(AskConfirmation("Conferma cancellazione ?", c.defaultAnswer), c.expected)
        << c.defaultAnswer << " " << c.key << " " << int(c.modifiers);
  }
  // Any other letter leaves the question open; Esc then answers no.
  bool stillOpen = false;
  WhenModal([&](QWidget* box) {
    QTest::keyClick(box, Qt::Key_X);
    stillOpen = box->isVisible();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_FALSE(AskConfirmation("Conferma cancellazione ?", 1));
  EXPECT_TRUE(stillOpen);
  // "Esci" of the error box answers its "e".
  bool closed = false;
  WhenModal([&](QWidget* box) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_E);
    closed = !box->isVisible();
  });
  ShowErrorBox("Data errata");
  EXPECT_TRUE(closed);
}

TEST_F(BoxesTest, WaitBoxShowsOnceAndEscOnlyHidesIt) {
  ShowWaitBox();
  TWinFormAttendi* box = boxes.WaitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->lab_msg->text(), "Elaborazione\nin corso ...");
  ShowWaitBox("Seconda");
  EXPECT_EQ(boxes.WaitBox(), box);
  EXPECT_EQ(box->lab_msg->text(), "Elaborazione\nin corso ...");
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  ShowWaitBox("Terza");
  EXPECT_FALSE(box->isVisible()) << "still referenced until CloseWaitBox";
  CloseWaitBox();
  EXPECT_EQ(boxes.WaitBox(), nullptr);
  ShowWaitBox("Quarta");
  ASSERT_NE(boxes.WaitBox(), nullptr);
  EXPECT_EQ(boxes.WaitBox()->lab_msg->text(), "Quarta");
  CloseWaitBox();
}

class ProgressWindowTest : public ::testing::Test {
 protected:
  // The window is repainted at most once per interval: the clock moves a
  // second at every reading, so that each step shows at once.
  void SetUp() override {
    InstallProgressView(&view);
    InstallProgressClock([this] { return nowMs += 1000; });
  }
  void TearDown() override {
    ProgressClose();
    InstallProgressView(nullptr);
    InstallProgressClock(nullptr);
  }
  QtProgressView view;
  qint64 nowMs = 0;
};

TEST_F(ProgressWindowTest, ShowsBarsCountersAndSubPanels) {
  ProgressOpen("Stampa registro", 7);
  TWinProgress* w = view.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->size(), QSize(631, 76));
  for (int i = 0; i < 4; ++i) ProgressStep();
  EXPECT_EQ(w->Titolo->text(), "Stampa registro");
  EXPECT_EQ(w->ProgressBar->value(), 4);
  EXPECT_EQ(w->LabPASSI->text(), "4 di 7");
  EXPECT_FALSE(w->PANEL_SUB->isVisible());
  ProgressOpenSub("MOVIVA", 3);
  EXPECT_EQ(w->height(), 120);
  EXPECT_TRUE(w->PANEL_SUB->isVisible());
  EXPECT_EQ(w->LAB_RIG->text(), "0 / 3");
  ProgressClose();
  EXPECT_EQ(view.Window(), nullptr);
}

TEST_F(ProgressWindowTest, EscSeenByTheFilterInterruptsTheJob) {
  testing::TestForm form;
  auto* edit = new QLineEdit(&form);
  form.layout->addWidget(edit);
  ASSERT_TRUE(form.Open());
  edit->setFocus();

  ProgressOpen("Import", 100);
  ProgressSetEscEnabled(true);
  EXPECT_TRUE(view.Window()->LAB_ESC->isVisible());
  QTest::keyClick(edit, Qt::Key_A);  // a job's input is held back
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted());
  EXPECT_EQ(edit->text(), "");

  QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  QTest::qWait(25);
  ProgressStep();
  EXPECT_TRUE(ProgressInterrupted());
  QTest::qWait(25);
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted()) << "recomputed at every step";

  ProgressClose();
  QTest::keyClick(edit, Qt::Key_B);
  EXPECT_EQ(edit->text(), "b") << "input flows again once the job is over";
}

// A job run from a modal window (a form's program): Esc typed in that
// window reaches the job at its next poll, the window's input held back
// there; between the job's polls the window's own input flows.
TEST_F(ProgressWindowTest, EscInTheModalWindowOfTheJobInterruptsIt) {
  QDialog dialog;
  auto* edit = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(edit);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  edit->setFocus();

  ProgressOpen("Calcolo", 100);
  ProgressSetEscEnabled(true);
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_EQ(edit->text(), "a");
  for (const auto& [type, key] : {std::pair{QEvent::KeyPress, Qt::Key_B}, {QEvent::KeyRelease, Qt::Key_B},
                                  {QEvent::KeyPress, Qt::Key_Escape}, {QEvent::KeyRelease, Qt::Key_Escape}})
    QCoreApplication::postEvent(edit, new QKeyEvent(type, key, Qt::NoModifier, key == Qt::Key_B ? "b" : ""));
  ProgressStep();
  EXPECT_TRUE(ProgressInterrupted());
  EXPECT_EQ(edit->text(), "a");
  EXPECT_TRUE(dialog.isVisible());
  ProgressClose();
}

}  // namespace
}  // namespace crv
