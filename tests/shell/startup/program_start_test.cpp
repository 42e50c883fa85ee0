/*
 * Runs one complete program start on a test installation, from the log-in through splash, main
 * window and opened company to the destruction of the start object. Scripted answers take the
 * operator's part: the boxes and the input box are prepared first, and a timer armed before the
 * blocking log-in fills in the dialog while its event loop runs. The checks read the program's
 * global values and its table of services, so those globals must be reset between tests.
 */
#include <QProgressBar>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>

#include "common/folders.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "common/company_paths.h"
#include "framework/input_box.h"
#include "shell/mainform/main_form_services.h"
#include "shell/startup/program_start.h"
#include "shell/startup/splash_form.h"
#include "login_fixture.h"

namespace crv::testing {
namespace {

class ProgramStartTest : public LoginFixture {
 protected:
  // The input box and the three hooks are globals that would carry over into the next test. The
  // installed input box also holds a reference to a list local to the test body, which is gone by
  // now.
  void TearDown() override {
    InstallInputBox(nullptr);
    CompanyUpdateHook = nullptr;
    GlobalUpdateHook = nullptr;
    RegistryUpdateHook = nullptr;
    LoginFixture::TearDown();
  }
  // Types the log-in into the dialog as soon as it shows.
  void LogInWhenShown(const QString& op, const QString& password, const QString& company) {
    // Must be called before LogIn, which blocks until the dialog ends. The timer has no parent, so
    // it frees itself, and through deleteLater because its own timeout is still being delivered.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [this, poll, op, password, company] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* login = qobject_cast<TWinSelUser2009*>(w);
        if (!login || !login->isVisible()) continue;
        // Stopped before any typing, so that a timeout arriving while the keys are processed
        // cannot fill the dialog a second time.
        poll->stop();
        poll->deleteLater();
        Fill(login->COD, op);
        Fill(login->PASSWORD, password);
        FocusOn(login->CODDITTA);
        login->CODDITTA->selectAll();
        Type(login->CODDITTA, company);
        Press(login->CODDITTA, Qt::Key_Return);
        return;
      }
    });
    poll->start();
  }
};

TEST_F(ProgramStartTest, LogInThenSplashThenTheMainWindowOnTheInstalledCompany) {
  ASSERT_TRUE(Global("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, STATMODE, FLAGTRASF) "
                     "VALUES ('0009', 'NUOVA DITTA SRL', '', 0, 0, 0, 1)"));
  // Install the company: yes; not from a standard company; from the empty one.
  boxes.answers = {true, false, true};
  QStringList prompts;
  // Answers 2011 to every question and records the prompt, so the later check on prompts also
  // proves that the year was asked exactly once.
  InstallInputBox([&prompts](const QString&, const QString& prompt, const QString&) {
    prompts << prompt;
    return QStringLiteral("2011");
  });

  // Held by pointer so that the test can destroy it midway and look at the services afterwards.
  auto start = std::make_unique<ProgramStart>(QStringList{"crvwin", "--folder", inst.Root()});
  LogInWhenShown("sys", "tulpe", "0009");
  ASSERT_TRUE(start->LogIn()) << boxes.errors.join("|").toStdString();
  // Typed as "sys": the log-in is expected to store the operator code in capitals.
  EXPECT_EQ(OperatorCode, "SYS");
  EXPECT_EQ(CurrentCompanyCode, "0009");

  ASSERT_TRUE(start->CreateModules());
  ASSERT_NE(start->Splash(), nullptr);
  EXPECT_TRUE(start->Splash()->isVisible());
  EXPECT_GT(start->Splash()->InitBar->value(), 0);
  ASSERT_NE(start->DataControlModule(), nullptr);
  EXPECT_TRUE(start->DataControlModule()->DBGlobal.Connected());
  ASSERT_NE(start->MainWindow(), nullptr);
  start->CloseSplash();
  EXPECT_EQ(start->Splash(), nullptr);
  EXPECT_FALSE(SplashShown);

  start->ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(start->MainWindow()));
  Settle();
  // The main window's first showing opens the log-in company through the
  // company services; the same service here when it has not.
  if (!start->DataControlModule()->DBDitta.Connected()) {
    ASSERT_TRUE(MainServices().OpenCompany);
    EXPECT_TRUE(MainServices().OpenCompany(CurrentCompanyCode, QString()));
  }
  EXPECT_TRUE(start->DataControlModule()->DBDitta.Connected());
  EXPECT_TRUE(QFileInfo(GetCompanyDatabasePath("0009")).isFile());
  EXPECT_EQ(prompts, QStringList{"Esercizio fiscale (>=2002)"});
  EXPECT_EQ(CurrentYearText, "2011");
  EXPECT_EQ(CompanyDatabasePath, GetCompanyDatabasePath("0009"));
  ASSERT_TRUE(MainServices().RecentCompanies);
  const QList<RecentCompany> recent = MainServices().RecentCompanies();
  ASSERT_EQ(recent.size(), 1);
  EXPECT_EQ(recent[0].name, "NUOVA DITTA SRL");

  // The main window's services that reach the data module go with it.
  EXPECT_TRUE(MainServices().OpenPostingTables);
  // Destroyed here, not at the end of the scope, because the service table outlives it and can
  // then be seen emptied.
  start.reset();
  EXPECT_FALSE(MainServices().OpenPostingTables);
  EXPECT_FALSE(MainServices().ClosePostingTables);
  EXPECT_FALSE(MainServices().LoadVatPeriodStatus);
}

}  // namespace
}  // namespace crv::testing
