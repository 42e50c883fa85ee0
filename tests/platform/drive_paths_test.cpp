/*
 * Checks how paths with a DOS drive letter become real folders, by way of the installation file.
 * Each test builds its folders in a temporary directory and points HOME there, since drive C falls
 * back to the home folder. A letter that leads nowhere gives an empty path and a refusal text.
 */
#include "platform/drive_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

namespace {

// HOME for the time of a test (drive C's default is the home folder).
class ScopedHome {
 public:
  // Saves the old state before changing it. An unset HOME and an empty one are told apart by had_,
  // so the destructor can restore either.
  explicit ScopedHome(const QString& path) : had_(qEnvironmentVariableIsSet("HOME")), old_(qgetenv("HOME")) {
    qputenv("HOME", QFile::encodeName(path));
  }
  ~ScopedHome() {
    if (had_)
      qputenv("HOME", old_);
    else
      qunsetenv("HOME");
  }

 private:
  bool had_;
  QByteArray old_;
};

}  // namespace

TEST(DrivePaths, LettersMapThroughTheInstallationFile) {
  QTemporaryDir dir;
  const QString floppy = dir.filePath("floppy"), home = dir.filePath("home"), elsewhere = dir.filePath("d-drive");
  for (const QString& f : {floppy, home, elsewhere}) ASSERT_TRUE(QDir().mkpath(f));
  ASSERT_TRUE(QDir().mkpath(home + "/ZembrAlo/Export"));
  ASSERT_TRUE(QDir().mkpath(elsewhere + "/Export"));
  const QString ini = dir.filePath("installazione.ini");
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Mixes a small and a capital letter as keys, and leaves E without a folder, which must count as
  // not configured.
  file.write("[unita]\r\na=" + floppy.toUtf8() + "\r\nD=" + elsewhere.toUtf8() + "\r\nE=\r\n");
  file.close();
  ScopedHome scopedHome(home);

  struct Case {
    QString asked, mapped, refusal;
  } cases[] = {
      {"A:\\", floppy, ""},
      {"a:\\T-0001.ZIP", floppy + "/T-0001.ZIP", ""},
      // C is the home folder unless configured; the rest found without case.
      {"C:\\EXPORTCORVELA", home + "/EXPORTCORVELA", ""},
      {"c:\\zembralo\\EXPORT\\KV-0001.MDB", home + "/ZembrAlo/Export/KV-0001.MDB", ""},
      {"d:\\export", elsewhere + "/Export", ""},
      {"d:", elsewhere, ""},
      // A letter without a folder is refused, in the letter as asked.
      {"e:\\x", "", "Unità e: non configurata in config/installazione.ini"},
      {"B:\\", "", "Unità B: non configurata in config/installazione.ini"},
      // No drive: only the separators change.
      {"relative\\name.txt", "relative/name.txt", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a successful mapping has to clear the text and not just leave it
    // alone.
    QString refusal = "stale";
    EXPECT_EQ(MapDrivePath(c.asked, ini, &refusal), c.mapped) << c.asked.toStdString();
    EXPECT_EQ(refusal, c.refusal) << c.asked.toStdString();
  }
}

TEST(DrivePaths, WithoutTheFileOnlyDriveCMaps) {
  QTemporaryDir dir;
  ScopedHome scopedHome(dir.path());
  // Neither the file nor its folder is created, so drive C is left with its default and A has
  // nothing to map to.
  const QString missing = dir.filePath("config/installazione.ini");
  EXPECT_EQ(MapDrivePath("C:\\EXPORTCORVELA", missing), dir.path() + "/EXPORTCORVELA");
  QString refusal;
  EXPECT_TRUE(MapDrivePath("A:\\", missing, &refusal).isEmpty());
  EXPECT_EQ(refusal, "Unità A: non configurata in config/installazione.ini");
}
