#pragma once
#include <QStringList>

#include <memory>

class QWidget;

namespace crv {

class TDataControl;
class TDataCorvela;
class TSplashForm;

// The program's start, in its fixed order: log-in, splash, the data module
// and the main window, then the splash goes. main() runs the steps and then
// the message loop.
class ProgramStart {
 public:
  // appArguments as QCoreApplication::arguments() gives them.
  explicit ProgramStart(const QStringList& appArguments);
  ~ProgramStart();

  // The log-in (dialog or QVA start); false ends the program.
  bool LogIn();
  // The splash, then the data module and the main window (not shown yet),
  // each stepping the splash.
  bool CreateModules();
  // Closes the splash (its bar runs to the end).
  void CloseSplash();
  // Shows the main window: its first showing brings the databases up to
  // date and opens the log-in company; closing it ends the program.
  void ShowMainWindow();

  TDataControl* DataControlModule() const { return dataControl_.get(); }
  TDataCorvela* PostingModule() const { return dataCorvela_.get(); }
  QWidget* MainWindow() const { return mainWindow_; }
  TSplashForm* Splash() const { return splash_.get(); }

 private:
  QStringList appArguments_;
  std::unique_ptr<TSplashForm> splash_;
  std::unique_ptr<TDataControl> dataControl_;
  std::unique_ptr<TDataCorvela> dataCorvela_;
  QWidget* mainWindow_ = nullptr;
  bool vatWindowsRegistered_ = false;
  bool exchangeRegistered_ = false;
};

}  // namespace crv
