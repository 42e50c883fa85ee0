/*
 * Exercises the file work around an external calculation engine: reading the command that starts
 * it, removing a taxpayer from its text archives and splitting a command line into words. The
 * EngineFolder tests write small files below a temporary folder, pass its path to the function and
 * read the disk again, so they check the files left behind as well as the Outcome. Refused input
 * is expected to name the file and the row in its message.
 */
#include "taxlinks/engine/gerico_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/appexec_launcher.h"
#include "platform/codepage.h"

namespace crv {
namespace {

class EngineFolder : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves Put, not the calling test.
  void Put(const QString& relative, const QString& text) {
    QDir(dir.path()).mkpath(QFileInfo(dir.filePath(relative)).path());
    ASSERT_TRUE(WriteTextFile(dir.filePath(relative), text));
  }
  QString Text(const QString& relative) {
    QString text;
    return ReadTextFile(dir.filePath(relative), text) ? text : QStringLiteral("(missing)");
  }
  bool Exists(const QString& relative) { return QFile::exists(dir.filePath(relative)); }
  QTemporaryDir dir;
};

TEST_F(EngineFolder, TheLauncherLineWithoutItsParameters) {
  // The old value shows that a folder without a launcher succeeds and empties the output.
  QString command = "stale";
  ASSERT_TRUE(ReadLauncherCommand(dir.path(), &command).Ok());
  EXPECT_EQ(command, "");
  Put("lanciainvisibile.bat", "  java -cp . Invisibile %3\r\nseconda riga\r\n");
  ASSERT_TRUE(ReadLauncherCommand(dir.path(), &command).Ok());
  EXPECT_EQ(command, "java -cp . Invisibile");
  // Both launchers now exist, and gerico.bat takes precedence.
  Put("gerico.bat", "java -jar gerico.jar %1 %2\r\n");
  ASSERT_TRUE(ReadLauncherCommand(dir.path(), &command).Ok());
  EXPECT_EQ(command, "java -jar gerico.jar");
  Put("gerico.bat", QString("java\x01 -jar"));
  const Outcome damaged = ReadLauncherCommand(dir.path(), &command);
  EXPECT_FALSE(damaged.Ok());
  EXPECT_TRUE(damaged.Message().endsWith("gerico.bat, riga 1")) << damaged.Message().toStdString();
}

TEST_F(EngineFolder, TheStudyArchiveLosesOnlyTheTaxpayersLine) {
  Put("archivi/studi.txt",
      "S1*x*RSSMRA70A01H501U*521100*1*2010\r\n"   // removed
      "S2*x*RSSMRA70A01H501U*521100*2*2010\r\n"   // another number
      "S3*x*RSSMRA70A01H501U*521100*1*2009\r\n"   // another year
      "S4*x*RSSMRA70A01H501U*461000*1*2010\r\n"   // another activity
      "S5*x*BNCLRA80A41H501X*521100*1*2010\r\n");  // another taxpayer
  // An older backup is already there, and the removal must replace it with the archive as it was,
  // S1 row included.
  Put("archivi/studi.bak", "vecchio");
  for (const char* f : {"archivi/S1.txt", "archivi/S2.txt"}) Put(f, "dati");
  ASSERT_TRUE(RemoveFromStudiArchive(dir.path(), "RSSMRA70A01H501U", "2010", 1, "521100").Ok());
  EXPECT_EQ(Text("archivi/studi.txt"),
            "S2*x*RSSMRA70A01H501U*521100*2*2010\r\nS3*x*RSSMRA70A01H501U*521100*1*2009\r\n"
            "S4*x*RSSMRA70A01H501U*461000*1*2010\r\nS5*x*BNCLRA80A41H501X*521100*1*2010\r\n");
  EXPECT_TRUE(Text("archivi/studi.bak").startsWith("S1*"));
  EXPECT_FALSE(Exists("archivi/S1.txt"));
  EXPECT_TRUE(Exists("archivi/S2.txt"));
  EXPECT_FALSE(Exists("archivi/studi.tmp"));
}

TEST_F(EngineFolder, ArchivesDeleteOnlyPlainNamesInsideThem) {
  Put("segreto.txt", "non toccare");
  // Split at the asterisks, the 13th, 14th and 17th values name data files. For 2010 they are
  // ../segreto, D2 and D3; the first would lead to segreto.txt one folder up, so it is passed over
  // while the row and the other two files still go.
  Put("archivias/anno.txt", "RSSMRA70A01H501U*2010*a*b*c*d*e*f*g*h*i*j*../segreto*D2*k*l*D3\r\n"
                            "RSSMRA70A01H501U*2009*a*b*c*d*e*f*g*h*i*j*D4*D5*k*l*D6\r\n");
  for (const char* f : {"archivias/D2.txt", "archivias/D3.txt", "archivias/D4.txt"}) Put(f, "dati");
  ASSERT_TRUE(RemoveFromYearArchive(dir.path(), "RSSMRA70A01H501U", "2010").Ok());
  EXPECT_TRUE(Exists("segreto.txt"));
  EXPECT_FALSE(Exists("archivias/D2.txt"));
  EXPECT_FALSE(Exists("archivias/D3.txt"));
  EXPECT_TRUE(Exists("archivias/D4.txt"));
  EXPECT_EQ(Text("archivias/anno.txt"), "RSSMRA70A01H501U*2009*a*b*c*d*e*f*g*h*i*j*D4*D5*k*l*D6\r\n");
  for (const char* name : {"a/b", "..", "a\\b", "..x", "c:x"}) EXPECT_FALSE(IsPlainFileName(name)) << name;
  EXPECT_TRUE(IsPlainFileName("S1"));
}

TEST_F(EngineFolder, ADamagedNumberLeavesTheArchiveAsItWas) {
  // The number column holds a word, so the row cannot be compared; the call fails before it
  // touches the archive or makes a backup.
  const QString archive = "S1*x*RSSMRA70A01H501U*521100*uno*2010\r\n";
  Put("archivi/studi.txt", archive);
  const Outcome cleaned = RemoveFromStudiArchive(dir.path(), "RSSMRA70A01H501U", "2010", 1, "521100");
  EXPECT_FALSE(cleaned.Ok());
  EXPECT_TRUE(cleaned.Message().endsWith("studi.txt, riga 1")) << cleaned.Message().toStdString();
  EXPECT_EQ(Text("archivi/studi.txt"), archive);
  EXPECT_FALSE(Exists("archivi/studi.bak"));
}

TEST(CommandLines, WordsByTheWindowsRules) {
  // Backslashes act as escapes just before a quote: in the third case two of them give one
  // backslash and the quote opens a quoted part, while in the fourth a single one makes the quote
  // literal. A quoted nothing is one empty word, an empty line none.
  const struct {
    const char* line;
    QStringList words;
  } cases[] = {
      {"jre\\bin\\jre -mx1024m -cp .;jfc.jar controller.X", {"jre\\bin\\jre", "-mx1024m", "-cp", ".;jfc.jar", "controller.X"}},
      {"  \"C:\\Program Files\\x.exe\"  a\tb ", {"C:\\Program Files\\x.exe", "a", "b"}},
      {"a\\\\\"b c\" d", {"a\\b c", "d"}},
      {"a\\\"b", {"a\"b"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(QLatin1String(c.line)), c.words) << c.line;
}

}  // namespace
}  // namespace crv
