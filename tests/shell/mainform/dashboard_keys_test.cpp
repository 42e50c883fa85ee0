// The main window at the keyboard alone: Tab reaches every button of the
// dashboard and Return or Space presses it; after a company change by code
// the keys go on acting on the main window.
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTimer>

#include "framework/window_list_services.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

class DashboardKeys : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_FALSE(OpenRossiCompany().isEmpty());
    for (const char* code : {"MASTRINI", "BILUEE", "RICAFISC", "PIANOCONTI"}) {
      const QString name = QString::fromLatin1(code);
      RegisterConsultation(name, [this, name](const ConsultationRequest&) {
        consulted << name;
        return ConsultationResult{};
      });
    }
    for (int n : {302, 303, 304, 305, 306, 307, 608, 614, 671})
      RegisterRegister(n, "GRUPPI", "Registro");
    savedLists_ = ListServices();
  }
  void TearDown() override {
    MainFormTest::TearDown();
    ListServices() = savedLists_;
  }

  // The main window shown, its company's rules applied and the keyboard
  // where its first showing puts it.
  void OpenWithCompany() {
    Open();
    form->ShowCompanyMenus(true);
    form->ApplyCompanyMenus();
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Focused() != nullptr; }, 2000));
    ASSERT_EQ(Focused()->window(), form.get());
  }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Focused() ? Focused() : form.get(), key, mods);
    Settle();
  }
  // Tab (or Shift+Tab) until the button has the keyboard; false when a whole
  // round of the window's widgets passes without it.
  bool TabTo(QPushButton* button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (int i = 0; i < 200 && Focused() != button; ++i) Key(Qt::Key_Tab, mods);
    return Focused() == button;
  }

  QStringList consulted;
  WindowListServices savedLists_;
};

TEST_F(DashboardKeys, TabReachesEveryButtonOfTheDashboard) {
  OpenWithCompany();
  QSet<QPushButton*> buttons;
  for (QPushButton* b : form->PANEL_CRUSCOTTO->findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled()) buttons << b;
  ASSERT_TRUE(buttons.contains(form->PRESS_F[12]));
  ASSERT_TRUE(buttons.contains(form->PRESS_F[10]));
  ASSERT_TRUE(buttons.contains(form->PRESS_F[9]));
  QSet<QWidget*> reached;
  QWidget* start = Focused();
  for (int i = 0; i < 200; ++i) {
    Key(Qt::Key_Tab);
    reached << Focused();
    if (Focused() == start) break;
  }
  EXPECT_EQ(Focused(), start) << "Tab does not come round";
  for (QPushButton* b : buttons)
    EXPECT_TRUE(reached.contains(b)) << b->objectName().toStdString() << " is never reached";
  // Shift+Tab walks the same round backwards.
  ASSERT_TRUE(TabTo(form->PRESS_F[10]));
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), form->PRESS_F[12]);
}

// Each key presses the quick button that has the keyboard, which keeps it
// for the next press.
TEST_F(DashboardKeys, ReturnAndSpacePressTheQuickButtons) {
  OpenWithCompany();
  const struct {
    QPushButton* button;
    Qt::Key key;
    const char* consultation;
  } cases[] = {
      {form->PRESS_F[12], Qt::Key_Return, "RICAFISC"}, {form->PRESS_F[10], Qt::Key_Space, "BILUEE"},
      {form->PRESS_F[10], Qt::Key_Enter, "BILUEE"},    {form->BPIANOCONTI, Qt::Key_Return, "PIANOCONTI"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(TabTo(c.button)) << c.consultation;
    consulted.clear();
    Key(c.key);
    EXPECT_EQ(consulted, QStringList{c.consultation});
    EXPECT_EQ(Focused(), c.button) << c.consultation;
  }
  // A button that opens a window hands the keyboard to it.
  ASSERT_TRUE(TabTo(form->PRESS_F[9]));
  Key(Qt::Key_Return);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->ProcedureNo, 608);
  ASSERT_NE(Focused(), nullptr);
  EXPECT_TRUE(Current()->isAncestorOf(Focused())) << Focused()->objectName().toStdString();
}

// The recently used companies: the arrows choose one, Return changes to it
// after the question.
TEST_F(DashboardKeys, ReturnOnARecentCompanyChangesToIt) {
  const QList<RecentCompany> recent = {{"0001", "ROSSI SRL", QDateTime(QDate(2011, 5, 2), QTime(9, 0))},
                                       {"0002", "BIANCHI SNC", QDateTime(QDate(2011, 5, 1), QTime(9, 0))}};
  MainServices().RecentCompanies = [recent] { return recent; };
  QStringList opened;
  MainServices().OpenCompany = [&](const QString& code, const QString&) {
    opened << code;
    return true;
  };
  OpenWithCompany();
  for (int i = 0; i < 200 && Focused() != form->ListaUltimeDitte; ++i) Key(Qt::Key_Tab);
  ASSERT_EQ(Focused(), form->ListaUltimeDitte);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);  // past the splitter row
  ASSERT_EQ(form->ListaUltimeDitte->currentItem()->text(1), "0002");
  boxes.answers = {true};
  Key(Qt::Key_Return);
  EXPECT_EQ(boxes.questions, QStringList{"Cambia ditta corrente in\rBIANCHI SNC"});
  EXPECT_EQ(opened, QStringList{"0002"});
}

TEST_F(DashboardKeys, AfterTheCompanyChangeTheKeysActOnTheMainWindow) {
  ASSERT_FALSE(inst.AddCompany("0002", "BIANCHI SNC").isEmpty());
  ListServices().DefaultLinkTest = [](TMEditStr*, const QString& value, QString& des) {
    des = value == "0002" ? QStringLiteral("BIANCHI SNC") : QString();
    return !des.isEmpty();
  };
  QStringList opened;
  MainServices().OpenCompany = [&](const QString& code, const QString&) {
    opened << code;
    return true;
  };
  OpenWithCompany();
  CurrentCompanyCode = "0001";
  struct Case {
    const char* code;
    Qt::Key leave;  // F2 or one Return confirms the code, Esc gives up
    const char* opened;
  } cases[] = {{"0002", Qt::Key_F2, "0002"}, {"0002", Qt::Key_Return, "0002"}, {"0002", Qt::Key_Escape, ""}};
  for (const Case& c : cases) {
    opened.clear();
    bool asked = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      asked = true;
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      QTest::keyClicks(Focused(), QString::fromLatin1(c.code));
      QTest::keyClick(Focused(), c.leave);
      // A dialog the key left open is closed, so that the case fails
      // instead of waiting for a key that never comes.
      const QPointer<QWidget> left = dialog;
      QTimer::singleShot(0, [left] {
        if (left && left->isVisible()) QTest::keyClick(Focused() ? Focused() : left.data(), Qt::Key_Escape);
      });
    });
    Key(Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(asked) << c.code;
    EXPECT_EQ(opened.join(' '), QString::fromLatin1(c.opened));
    // The keyboard is back on the main window, where Tab moves it on.
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() != nullptr; }, 2000)) << "no widget has the keyboard";
    EXPECT_EQ(Focused()->window(), form.get());
    EXPECT_TRUE(TabTo(form->PRESS_F[12]));
  }
}

}  // namespace
}  // namespace crv::testing

namespace crv::testing {
namespace {

// Keys typed ahead of a window that reach the agenda's calendar instead
// leave its month and day where they were: no digit, sign or Return turns
// it to another year.
TEST_F(DashboardKeys, KeysTypedAtTheCalendarLeaveItsDateAlone) {
  OpenWithCompany();
  QCalendarWidget* calendar = form->CalendarioAppuntamenti;
  calendar->setFocus(Qt::OtherFocusReason);
  Settle();
  ASSERT_TRUE(Focused() == calendar || calendar->isAncestorOf(Focused()));
  const QDate selected = calendar->selectedDate();
  const int year = calendar->yearShown(), month = calendar->monthShown();
  for (const char* typed : {"0000", "2011-", "99", "1"}) {
    SCOPED_TRACE(typed);
    QTest::keyClicks(Focused(), QString::fromLatin1(typed));
    Key(Qt::Key_Return);
    EXPECT_EQ(calendar->selectedDate(), selected);
    EXPECT_EQ(calendar->yearShown(), year);
    EXPECT_EQ(calendar->monthShown(), month);
  }
}

}  // namespace
}  // namespace crv::testing
