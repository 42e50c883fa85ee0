#pragma once
// The program itself on a real X server: its own Xvfb on a free display, a
// window manager, the demo installed as the program's first run does, and
// the keys typed by xdotool through the X server, as a keyboard types them.
// The demo is installed once per test program; each test works on its own
// copy of it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "support/stuck_bound.h"

namespace crv::testing {

using test::kStuckMs;

class ScreenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb non installato";
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool non installato (scripts/test lo installa)";
    ASSERT_NO_FATAL_FAILURE(StartServer(xvfb));

    const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    ASSERT_FALSE(wm.isEmpty()) << "openbox non installato (scripts/test lo installa)";
    ASSERT_NO_FATAL_FAILURE(StartManager(wm));

    ASSERT_NO_FATAL_FAILURE(CopyInstallation());
  }

  // The window manager is at work once it creates its own windows, which
  // it does in about two seconds even on a loaded machine. On two cores
  // under the whole test run, an openbox was seen to stay silent for the
  // whole of a test's wait on a fresh server: one silent for half a minute
  // is started again (the window manager is not the program under test),
  // and the log tells whether it had ended and whether the server answered.
  void StartManager(const QString& wm) {
    constexpr int kManagerSilentMs = 30000;
    const auto ready = [this] { return Xdo({"search", "--class", "Openbox"}).ok; };
    manager_.setProcessEnvironment(Environment());
    QString silent;
    for (int attempt = 0; attempt < 3; ++attempt) {
      manager_.start(wm, {});
      ASSERT_TRUE(manager_.waitForStarted(-1)) << manager_.errorString().toStdString();
      if (HappensWithin(ready, kManagerSilentMs)) return;
      silent = QStringLiteral("%1 dopo %2 s (%3, server %4): %5")
                   .arg(display_)
                   .arg(kManagerSilentMs / 1000)
                   .arg(manager_.state() == QProcess::NotRunning ? QStringLiteral("terminato")
                                                                   : QStringLiteral("in esecuzione"),
                        Xdo({"getdisplaygeometry"}).ok ? QStringLiteral("risponde") : QStringLiteral("non risponde"),
                        QString::fromLocal8Bit(manager_.readAllStandardError()));
      std::cerr << "il window manager non risponde, riavviato: " << silent.toStdString() << std::endl;
      manager_.kill();
      manager_.waitForFinished(-1);
    }
    FAIL() << "il window manager non risponde: " << silent.toStdString();
  }

  // A display of the session's own: its number claimed under a lock file
  // every test program shares (freed by the system when a test program
  // dies), and one no other X server holds. Servers started together never
  // race for a number, as they do under load when Xvfb chooses one itself
  // (-displayfd): one of them may then keep spinning without a display.
  void StartServer(const QString& xvfb) {
    for (int n = 200; n < 1000; ++n) {
      auto claim = std::make_unique<QLockFile>(QStringLiteral("/tmp/crv-screen-display-%1.lock").arg(n));
      claim->setStaleLockTime(0);
      if (!claim->tryLock(0)) continue;
      if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      display_ = QStringLiteral(":%1").arg(n);
      server_.start(xvfb, {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      ASSERT_TRUE(server_.waitForStarted(-1)) << server_.errorString().toStdString();
      // Up once it takes a client; gone at once when another server,
      // not one of ours, held the number: the next one is tried.
      if (WaitFor([this] { return Xdo({"getdisplaygeometry"}).ok; })) {
        displayClaim_ = std::move(claim);
        return;
      }
      ASSERT_EQ(server_.state(), QProcess::NotRunning)
          << "Xvfb non risponde su " << display_.toStdString() << ": " << server_.readAllStandardError().toStdString();
      server_.waitForFinished(-1);
    }
    FAIL() << "nessun display libero per Xvfb";
  }

  void TearDown() override {
    if (HasFailure()) KeepTheScreen();
    for (QProcess* p : {&program_, &manager_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(kStuckMs);
      }
    }
  }

  // A failed test tells what the screen showed as it failed: the program's
  // windows on it, and, where CRV_SCREEN_SHOTS names a folder, the screen
  // itself as xwd wrote it (<test>.xwd).
  void KeepTheScreen() {
    if (server_.state() == QProcess::NotRunning) return;
    QStringList shown;
    for (const QString& id : ShownWindows()) {
      const QString geometry = Xdo({"getwindowgeometry", id}).out.section(QLatin1Char('\n'), 1, -1).simplified();
      shown << QStringLiteral("%1 (%2)").arg(WindowName(id), geometry);
    }
    std::cerr << "sullo schermo: " << shown.join(QStringLiteral(", ")).toStdString()
              << "; attiva: " << WindowName(ActiveWindow()).toStdString() << std::endl;
    const QString folder = qEnvironmentVariable("CRV_SCREEN_SHOTS");
    const QString xwd = QStandardPaths::findExecutable(QStringLiteral("xwd"));
    if (folder.isEmpty() || xwd.isEmpty() || !QDir().mkpath(folder)) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2.xwd")
                             .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                             .replace(QLatin1Char('/'), QLatin1Char('_'));
    QProcess shot;
    shot.setProcessEnvironment(Environment());
    shot.setStandardOutputFile(QDir(folder).filePath(name));
    shot.start(xwd, {QStringLiteral("-root"), QStringLiteral("-silent")});
    shot.waitForFinished(kStuckMs);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
  }

  static void Install(const QString& program, const QString& folder, const QStringList& more = {}) {
    QProcess p;
    p.start(program, QStringList{folder} + more);
    ASSERT_TRUE(p.waitForFinished(-1)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  }

  // The demo installation of the test program, the office's or, for a
  // site code, the one at that site of a client's; made by the first test
  // that needs it (empty when it could not be made).
  static QString Installed(const QString& site = {}) {
    struct Made {
      QTemporaryDir folder;  // removed when the test program ends
      bool tried = false, installed = false;
    };
    static std::map<QString, Made> made;
    Made& m = made[site];
    if (!m.tried) {
      m.tried = true;
      if (m.folder.isValid()) {
        const bool before = ::testing::Test::HasFatalFailure();
        Install(QStringLiteral(CRV_INSTALL_PROGRAM), m.folder.path(), site.isEmpty() ? QStringList{} : QStringList{site});
        Install(QStringLiteral(CRV_DEMO_PROGRAM), m.folder.path());
        m.installed = before == ::testing::Test::HasFatalFailure();
      }
    }
    return m.installed ? m.folder.path() : QString();
  }
  // The site of the installation the test works on: the office's (empty)
  // unless a test says otherwise.
  virtual QString Site() const { return {}; }

  void CopyInstallation() {
    const QString from = Installed(Site());
    ASSERT_FALSE(from.isEmpty()) << "installazione dimostrativa non riuscita";
    QDirIterator it(from, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from), target(folder_.path());
    while (it.hasNext()) {
      const QString entry = it.next();
      const QString relative = source.relativeFilePath(entry);
      if (it.fileInfo().isDir()) {
        ASSERT_TRUE(target.mkpath(relative)) << relative.toStdString();
        continue;
      }
      ASSERT_TRUE(target.mkpath(QFileInfo(relative).path())) << relative.toStdString();
      ASSERT_TRUE(QFile::copy(entry, target.filePath(relative))) << relative.toStdString();
    }
    // The installation names its folders in its directory file: the copy
    // names its own.
    QFile folders(target.filePath(QStringLiteral("DATIQV.DIR")));
    ASSERT_TRUE(folders.open(QIODevice::ReadOnly));
    const QByteArray lines = folders.readAll().replace(QFile::encodeName(from), QFile::encodeName(folder_.path()));
    folders.close();
    ASSERT_TRUE(folders.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(folders.write(lines), lines.size());
  }

  // Starts the program on the installation.
  void StartProgram() {
    program_.setProcessEnvironment(Environment());
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(QStringLiteral(CRV_PROGRAM), {QStringLiteral("--folder"), folder_.path()});
    ASSERT_TRUE(program_.waitForStarted(-1)) << program_.errorString().toStdString();
  }
  QString ProgramOutput() { return QString::fromLocal8Bit(program_.readAll()); }

  struct Run {
    bool ok = false;
    QString out;
  };
  Run Xdo(const QStringList& arguments, int timeoutMs = kStuckMs) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(xdotool_, arguments);
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished(kStuckMs);
      return {};
    }
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed()};
  }
  // The program's windows shown on the screen (a menu open is one).
  QStringList ShownWindows() const {
    return Xdo({"search", "--onlyvisible", "--pid", QString::number(program_.processId())})
        .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The window that has the keyboard (the window manager's active one).
  QString ActiveWindow() const { return Xdo({"getactivewindow"}).out; }
  QString WindowName(const QString& id) const { return Xdo({"getwindowname", id}).out; }

  // Waits for what done tells to happen, however long a busy machine takes:
  // until it happens, or the X server, the window manager or the program
  // started has ended (then nothing will happen), or kStuckMs have passed,
  // which only a program that hangs reaches.
  bool WaitFor(const std::function<bool()>& done) const {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      for (const QProcess* p : {&server_, &manager_, &program_})
        if (!p->program().isEmpty() && p->state() == QProcess::NotRunning) return done();
      if (clock.elapsed() > kStuckMs) return false;
      QThread::msleep(50);
    }
    return true;
  }
  // Whether what done tells happens within timeoutMs: for what must not
  // happen, as a window that stays away for a while.
  static bool HappensWithin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > timeoutMs) return false;
      QThread::msleep(50);
    }
    return true;
  }
  // Waits for a window other than those named to take the keyboard.
  QString WaitForActiveOtherThan(const QStringList& ids) const {
    QString found;
    WaitFor([&] {
      found = ActiveWindow();
      return !found.isEmpty() && !ids.contains(found);
    });
    return ids.contains(found) ? QString() : found;
  }
  // Waits for the program's log-in to take the keyboard: the first window
  // of the program's own to be active, as the screen shows it; not one the
  // window manager activates while it starts, nor a window of the program
  // still on its way to the screen.
  QString WaitForLogIn() const {
    QString found;
    WaitFor([&] {
      found = ActiveWindow();
      return !found.isEmpty() && ShownWindows().contains(found) && !WindowName(found).isEmpty();
    });
    return ShownWindows().contains(found) ? found : QString();
  }
  bool WaitForActive(const QString& id) const {
    return WaitFor([&] { return ActiveWindow() == id; });
  }
  // Whether a window other than those named takes the keyboard within
  // timeoutMs (a moment with no active window is none).
  bool OtherActiveWithin(const QStringList& ids, int timeoutMs) const {
    return HappensWithin(
        [&] {
          const QString now = ActiveWindow();
          return !now.isEmpty() && !ids.contains(now);
        },
        timeoutMs);
  }

  // Types a script at delayMs between keys, in one go: blank-separated
  // tokens, 'text' typed as it stands, anything else a key as xdotool
  // names it ("Tab", "alt+c", "Insert").
  bool Type(const QString& script, int delayMs) const {
    QStringList args{"key", "--delay", QString::number(delayMs)};
    for (const QString& token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (token.size() > 2 && token.startsWith(QLatin1Char('\'')) && token.endsWith(QLatin1Char('\''))) {
        for (const QChar c : token.mid(1, token.size() - 2)) args << KeyName(c);
      } else {
        args << token;
      }
    }
    return Xdo(args).ok;
  }
  static QString KeyName(QChar c) {
    switch (c.unicode()) {
      case ',': return QStringLiteral("comma");
      case '.': return QStringLiteral("period");
      case '/': return QStringLiteral("slash");
      case ' ': return QStringLiteral("space");
      case '-': return QStringLiteral("minus");
      default: return QString(c);
    }
  }

  // The company database of the demo installation.
  QString CompanyDatabase(const QString& code) const {
    QDirIterator it(folder_.path(), {QStringLiteral("KV-%1.MDB").arg(code)}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

  QTemporaryDir folder_;
  QString display_, xdotool_;
  QProcess server_, manager_, program_;
  std::unique_ptr<QLockFile> displayClaim_;  // held while the server runs
};

}  // namespace crv::testing
