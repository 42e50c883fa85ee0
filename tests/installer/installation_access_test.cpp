// A new installation holds every company's books and the operators'
// passwords: made with the usual umask 022, no folder or file of it is
// open to other accounts, while the owner's group (the office's other
// operators) reads and writes it.
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path) {
  struct stat s {};
  return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode : mode_t(0777);
}

TEST(InstallationAccess, NewInstallationIsClosedToOtherAccounts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.filePath("ufficio");
  const mode_t kept = ::umask(022);
  QProcess install;
  install.start(QStringLiteral(CRV_INSTALL_PROGRAM), {root});
  const bool finished = install.waitForFinished(240000);
  ::umask(kept);
  ASSERT_TRUE(finished);
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  int folders = 0, databases = 0;
  QStringList open, shut;
  auto check = [&](const QString& path) {
    const mode_t mode = ModeOf(path);
    const bool folder = S_ISDIR(mode);
    if (mode & S_IRWXO) open << path;
    // The group works on the books as the owner does.
    const mode_t group = folder ? (S_IRGRP | S_IWGRP | S_IXGRP) : (S_IRGRP | S_IWGRP);
    if ((mode & group) != group) shut << path;
    folders += folder;
    databases += QFileInfo(path).suffix().compare("MDB", Qt::CaseInsensitive) == 0;
  };
  check(root);
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  EXPECT_TRUE(open.isEmpty()) << "open to others: " << open.join(", ").toStdString();
  EXPECT_TRUE(shut.isEmpty()) << "closed to the group: " << shut.join(", ").toStdString();
  // The walk saw the installation, its databases among it.
  EXPECT_GT(folders, 5);
  EXPECT_GE(databases, 5);
}

}  // namespace
