/*
 * Checks how TAppExec turns its settings into the start of a program, and how the result comes
 * back as an error number, a text or an exception. Some tests put a RecordingLauncher in place
 * first, which notes the requests and starts nothing; the others run real shell scripts in
 * temporary folders. Execute throws when the start fails or the working folder is missing, and the
 * error number stays at -1 when the program is not waited for. The last test leaves TAppExec aside
 * and asks the current launcher directly to open a file.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "common/appexec.h"
#include "common/appexec_launcher.h"

using namespace crv;

namespace {

// Writes an executable shell script into dir.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  // Closed before anyone runs it: the text has to be on disk, and Linux refuses to execute a file
  // still open for writing.
  f.close();
  f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
  return path;
}

QString ReadAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, so a missing output shows up as a failed
  // comparison in the calling test.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits for a file written by a program that runs on its own.
bool WaitForFile(const QString& path) {
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(path) && t.elapsed() < 20000) QThread::msleep(20);
  // The shell creates the file when it opens the redirection, a moment before the text is written;
  // the short pause lets the writing finish. After 20 seconds without a file the wait ends and the
  // result is false.
  QThread::msleep(50);
  return QFile::exists(path);
}

}  // namespace

TEST(AppExec, CommandLineKeepsArgumentsWithBlanksTogether) {
  RecordingLauncher launcher;
  TAppExec exec;
  exec.SetExeName("calc.exe");
  exec.SetExeParams({"a", "b c"});
  EXPECT_EQ(exec.CommandLine(), "calc.exe a \"b c\"");
  // With the change of folder switched off the request carries no working folder, which is checked
  // below.
  exec.SetChangeDir(false);
  exec.Execute();
  ASSERT_EQ(launcher.requests.size(), 1);
  EXPECT_EQ(launcher.requests[0].program, "calc.exe");
  EXPECT_EQ(launcher.requests[0].arguments, (QStringList{"a", "b c"}));
  EXPECT_EQ(launcher.requests[0].commandLine, "calc.exe a \"b c\"");
  EXPECT_EQ(launcher.requests[0].waitMsecs, 0);
  EXPECT_TRUE(launcher.requests[0].workingFolder.isEmpty());
  EXPECT_EQ(exec.ErrNo(), -1);  // not waited: unchanged
  EXPECT_EQ(exec.ProcessId(), 4242);
}

TEST(AppExec, ExePathLosesOneTrailingSeparator) {
  const struct { const char* given; const char* stored; } cases[] = {
      {"C:\\TOOLS\\", "C:\\TOOLS"}, {"C:\\", "C:\\"}, {"\\", "\\"}, {"C:\\TOOLS", "C:\\TOOLS"},
      {"/opt/tools/", "/opt/tools"}, {"/", "/"}};
  for (const auto& c : cases) {
    TAppExec exec;
    exec.SetExePath(c.given);
    EXPECT_EQ(exec.ExePath(), c.stored) << c.given;
  }
}

TEST(AppExec, SettingsAndClear) {
  TAppExec exec;
  EXPECT_EQ(exec.ErrNo(), -1);
  EXPECT_TRUE(exec.ChangeDir());
  EXPECT_FALSE(exec.Wait());
  exec.SetWindowState(wsMinimized);
  EXPECT_EQ(exec.ShowCommand(), 2);
  exec.SetWindowState(wsMaximized);
  EXPECT_EQ(exec.ShowCommand(), 3);
  exec.SetExeName("x");
  exec.SetExePath("/tmp");
  exec.SetExeParams({"1"});
  exec.SetWait(true);
  // Clear empties name, path and parameters but leaves the waiting and the window state as set:
  // Wait is still true and the show command still 3.
  exec.Clear();
  EXPECT_TRUE(exec.ExeName().isEmpty());
  EXPECT_TRUE(exec.ExePath().isEmpty());
  EXPECT_TRUE(exec.ExeParams().isEmpty());
  EXPECT_TRUE(exec.Wait());
  EXPECT_EQ(exec.ShowCommand(), 3);
}

TEST(AppExec, ErrorTexts) {
  EXPECT_EQ(TAppExec::ErrorTextOf(-1), "No execution");
  EXPECT_EQ(TAppExec::ErrorTextOf(2), "File was not found");
  EXPECT_EQ(TAppExec::ErrorTextOf(3), "Path was not found");
  EXPECT_EQ(TAppExec::ErrorTextOf(21), "Application requires 32-bit extensions");
  EXPECT_EQ(TAppExec::ErrorTextOf(32), "No error");
  // A number without a text of its own gives an empty string, not a general message.
  EXPECT_EQ(TAppExec::ErrorTextOf(7), "");
}

TEST(AppExec, FailedStartsAreFailures) {
  QTemporaryDir dir;
  QFile plain(dir.filePath("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("not a program");
  plain.close();
  const QString garbage = dir.filePath("garbage");
  QFile g(garbage);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  // The file may be executed but has neither a #! line nor a program header, so it fails with 11;
  // plain.txt lacks the permission to execute and fails earlier with 5.
  g.write(QByteArray(64, '\x7f'));
  g.close();
  g.setPermissions(g.permissions() | QFile::ExeOwner);
  const struct { QString program; int errNo; const char* text; } cases[] = {
      {"no-such-program-crv", 2, "File was not found"},
      {dir.filePath("missing/prog"), 3, "Path was not found"},
      {dir.filePath("plain.txt"), 5,
       "Attempt was made to dynamically link to a task, or there was a sharing or "
       "network-protection error"},
      {garbage, 11,
       "Executable file was invalid. Either it was not a Windows application or there was "
       "an error in the .EXE image"}};
  for (const auto& c : cases) {
    TAppExec exec;
    exec.SetExeName(c.program);
    exec.SetWait(true);
    // The exception is caught by hand because its message is compared too; the error number must
    // still be readable from the object after the throw.
    try {
      exec.Execute();
      ADD_FAILURE() << "started " << c.program.toStdString();
    } catch (const EAppExecWinExec& e) {
      EXPECT_EQ(e.Message(), c.text) << c.program.toStdString();
    }
    EXPECT_EQ(exec.ErrNo(), c.errNo) << c.program.toStdString();
  }
}

TEST(AppExec, AFailureWithoutANumberIsStillAFailure) {
  RecordingLauncher launcher;
  // An empty outcome says neither that the program ran nor why it did not. Execute must still
  // throw, and must not leave 0 or a text that reads as success.
  launcher.outcome = ProcessOutcome{};
  TAppExec exec;
  exec.SetExeName("prog");
  exec.SetWait(true);
  EXPECT_THROW(exec.Execute(), EAppExecWinExec);
  EXPECT_NE(exec.ErrNo(), 0);
  EXPECT_NE(exec.ErrorText(), "No error");
}

TEST(AppExec, MissingWorkingFolderStartsNothing) {
  RecordingLauncher launcher;
  QTemporaryDir dir;
  TAppExec exec;
  exec.SetExeName("prog");
  exec.SetExePath(dir.filePath("nowhere"));
  EXPECT_THROW(exec.Execute(), EAppExecChDir);
  EXPECT_TRUE(launcher.requests.isEmpty());
  // The folder is still missing, but with the change of folder off it no longer matters and the
  // same object starts.
  exec.SetChangeDir(false);
  EXPECT_NO_THROW(exec.Execute());
}

TEST(AppExec, WaitsForAScriptInItsFolder) {
  QTemporaryDir dir, work;
  // out.txt is a relative name, so it lands in the working folder and pwd tells which one that
  // was. The brackets show where an argument begins and ends: "due tre" must arrive as one.
  const QString script = WriteScript(dir, "job.sh",
                                     "pwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> out.txt; done\n");
  const QString before = QDir::currentPath();
  TAppExec exec;
  exec.SetExeName(script);
  exec.SetExeParams({"uno", "due tre"});
  exec.SetExePath(work.path() + "/");
  exec.SetWait(true);
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), 0);
  EXPECT_EQ(QDir::currentPath(), before);  // our folder did not move
  const QString out = ReadAll(work.filePath("out.txt"));
  // The canonical path is compared because the temporary folder may be reached through a link,
  // which pwd can show resolved.
  EXPECT_EQ(out, QDir(work.path()).canonicalPath() + "\n[uno]\n[due tre]\n");
}

TEST(AppExec, FindsABareNameInTheWorkingFolderAndRunsWithoutWaiting) {
  QTemporaryDir dir;
  WriteScript(dir, "bare.sh", "sleep 0.2\necho done > finished.txt\n");
  TAppExec exec;
  exec.SetExeName("bare.sh");
  exec.SetExePath(dir.path());
  exec.Execute();
  EXPECT_EQ(exec.ErrNo(), -1);
  EXPECT_GT(exec.ProcessId(), 0);
  // Besides checking that the script ran, this keeps the temporary folder alive until it has
  // finished: the folder is deleted when the test ends.
  EXPECT_TRUE(WaitForFile(dir.filePath("finished.txt")));
}

// The system's "open" action on a machine without a desktop: xdg-open runs
// the viewer itself, so its exit code, maybe seconds later, tells whether
// anything took the file.
TEST(AppExec, TheSystemOpenerReportsAFileNothingCouldOpen) {
  struct Case {
    const char* opener;
    bool fails;
  } cases[] = {{"exit 0\n", false},
               {"sleep 0.3\necho 'no method available' >&2\nexit 3\n", true},
               {"exit 4\n", true}};
  const QByteArray path = qgetenv("PATH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    QTemporaryDir bin;
    WriteScript(bin, "xdg-open", QByteArray("echo \"$1\" > \"$(dirname \"$0\")/asked.txt\"\n") + c.opener);
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    int failures = 0;
    CurrentLauncher().OpenWithSystemThen(QUrl::fromLocalFile("/srv/stampe/agenda.pdf"), [&failures] { ++failures; });
    qputenv("PATH", path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath("asked.txt")); }, 5000));
    if (c.fails)
      EXPECT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 5000));
    else
      QTest::qWait(300);
    EXPECT_EQ(failures, c.fails ? 1 : 0);
    // The opener is given the plain path of the file, not its file: URL.
    EXPECT_EQ(ReadAll(bin.filePath("asked.txt")), "/srv/stampe/agenda.pdf\n");
  }
}
