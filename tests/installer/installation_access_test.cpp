// A new installation holds every company's books and the operators'
// passwords: whatever umask the installing account has, no folder or file
// of it is open to other accounts, while the installation's group (the
// office's other operators, each on an account of their own) reads and
// writes all of it, the demo companies included.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct stat StatOf(const QString& path) {
  struct stat s {};
  if (::lstat(QFile::encodeName(path).constData(), &s) != 0) s.st_mode = 0777;
  return s;
}

void RunInstaller(const QString& program, const QStringList& arguments, mode_t mask) {
  const mode_t kept = ::umask(mask);
  QProcess p;
  p.start(program, arguments);
  const bool finished = p.waitForFinished(240000);
  ::umask(kept);
  ASSERT_TRUE(finished) << program.toStdString();
  ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Rights every entry of the tree breaks: open to others, closed to the
// group, a folder without setgid, another group than the root's.
QStringList Faults(const QString& root, int* folders, int* databases) {
  const gid_t group = StatOf(root).st_gid;
  QStringList faults;
  auto check = [&](const QString& path) {
    const struct stat s = StatOf(path);
    if (S_ISLNK(s.st_mode)) return;
    const bool folder = S_ISDIR(s.st_mode);
    if (s.st_mode & S_IRWXO) faults << path + " open to others";
    const mode_t wanted = folder ? (S_IRWXG | S_ISGID) : (S_IRGRP | S_IWGRP);
    if ((s.st_mode & wanted) != wanted) faults << path + " closed to the group";
    if (s.st_gid != group) faults << path + " in another group";
    *folders += folder;
    *databases += QFileInfo(path).suffix().compare("MDB", Qt::CaseInsensitive) == 0;
  };
  check(root);
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return faults;
}

// Another account of the group, as a colleague's workstation: a process of
// its own uid whose only group is the installation's saves in the company
// (SQLite makes its journal beside the database) and writes a file in the
// company folder, as a print does. 0 when both worked, else the step that
// failed.
int SaveAsAnotherAccount(const QString& database, uid_t uid, gid_t group) {
  const QByteArray path = QFile::encodeName(database);
  const QByteArray print = QFile::encodeName(QFileInfo(database).dir().filePath("stampa-collega.pdf"));
  const pid_t child = ::fork();
  if (child < 0) return 100;
  if (child == 0) {
    // Only async-safe calls and SQLite's C interface until _exit.
    if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(uid) != 0) ::_exit(10);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(11);
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_exec(db,
                     "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS COLLEAGUE_SAVE (N INTEGER); "
                     "INSERT INTO COLLEAGUE_SAVE VALUES (1); COMMIT;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      ::_exit(12);
    sqlite3_close(db);
    const int fd = ::open(print.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) ::_exit(13);
    ::close(fd);
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 101;
  return WEXITSTATUS(status);
}

// A user and group no account of the machine has: root runs the colleague
// under them; another account can only be checked through the rights.
constexpr uid_t kColleague = 61119;
constexpr gid_t kOffice = 61119;

TEST(InstallationAccess, InstallationAndDemoAreTheGroupsAndNoOneElses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const bool root = ::geteuid() == 0;
  // The colleague must reach the installation: the folders above it let
  // anyone pass (as an office's shared folder does; this process's own
  // temporary folders are opened to passing), root hands the installation's
  // folder to the office's group.
  const QString temporary = QDir::tempPath();
  for (QDir up(dir.path()); up.path().startsWith(temporary) && !up.isRoot(); up.cdUp())
    if (StatOf(up.path()).st_uid == ::geteuid())
      ::chmod(QFile::encodeName(up.path()).constData(), (StatOf(up.path()).st_mode & 07777) | S_IXOTH);
  const QString folder = dir.filePath("ufficio");
  ASSERT_TRUE(QDir().mkdir(folder));
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), kOffice), 0);
  }
  const gid_t office = StatOf(folder).st_gid;

  // The strictest umask an account may have, and the usual one.
  RunInstaller(QStringLiteral(CRV_INSTALL_PROGRAM), {folder}, 077);
  RunInstaller(QStringLiteral(CRV_DEMO_PROGRAM), {folder}, 022);
  if (HasFatalFailure()) return;

  int folders = 0, databases = 0;
  const QStringList faults = Faults(folder, &folders, &databases);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  EXPECT_EQ(StatOf(folder).st_gid, office);
  // The walk saw the installation, the demo companies among it.
  EXPECT_GT(folders, 5);
  EXPECT_GE(databases, 7);
  QString shop;
  QDirIterator it(folder, {"KV-0001.*"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext() && shop.isEmpty())
    if (const QString path = it.next(); QFileInfo(path).dir().dirName() == "QV-0001") shop = path;
  ASSERT_FALSE(shop.isEmpty()) << "the demo shop's database";

  bool passable = true;
  for (QDir up = QFileInfo(folder).dir(); !up.isRoot(); up.cdUp())
    passable = passable && (StatOf(up.path()).st_mode & S_IXOTH);
  if (!root || !passable) GTEST_SKIP() << "no other account to save with: the rights were checked";
  EXPECT_EQ(SaveAsAnotherAccount(shop, kColleague, office), 0)
      << "10 account, 11 open, 12 save, 13 print file";
}

}  // namespace
