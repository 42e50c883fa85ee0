/*
 * Checks helpers for street addresses, history folders, file copies and running external programs.
 * The address tests compare plain texts, while the others work on real files in temporary folders.
 * The history tests point the global DataFolder at such a folder and restore it afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "data/data_control.h"
#include "data/history_copies.h"
#include "data/program_runner.h"
#include "data/street_address.h"

using namespace crv;

namespace {

// The three functions each take the whole address, and together their results show where it is
// cut. Blanks beside a marker are kept, as in " 10/A" and "GARIBALDI ". Digits followed by a word
// stay in the name, as in "2 GIUGNO", and a single word is a name without a type.
TEST(StreetAddress, SplitsAsWritten) {
  struct Case {
    const char* address;
    const char* type;
    const char* name;
    const char* number;
  } cases[] = {
      {"VIA ROMA 10", "VIA", "ROMA", "10"},
      {"VIA ROMA, 10/A", "VIA", "ROMA", " 10/A"},
      {"PIAZZA GARIBALDI N. 5", "PIAZZA", "GARIBALDI ", " 5"},
      {"CORSO VENEZIA", "CORSO", "VENEZIA", ""},
      {"VIALE 2 GIUGNO", "VIALE", "2 GIUGNO", ""},
      // The "N " closing SAN is the first marker found.
      {"VIA SAN MARCO 5", "VIA", "SA", "MARCO 5"},
      {"Via Verdi nr.3", "Via", "Verdi ", "3"},
      {"ROMA", "", "ROMA", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractStreetType(c.address), c.type) << c.address;
    EXPECT_EQ(ExtractStreetName(c.address), c.name) << c.address;
    EXPECT_EQ(ExtractHouseNumber(c.address), c.number) << c.address;
  }
}

// Parts are trimmed and blank ones skipped, so " 10/A" as split above joins without a double
// blank. The comma comes only between a street and its number: a number alone gives "10".
TEST(StreetAddress, Joins) {
  EXPECT_EQ(BuildStreetAddress("VIA", "ROMA", "10", ""), "VIA ROMA, 10");
  EXPECT_EQ(BuildStreetAddress("", "ROMA", "10", ""), "ROMA, 10");
  EXPECT_EQ(BuildStreetAddress("  ", " ROMA ", "", " INT. 3 "), "ROMA INT. 3");
  EXPECT_EQ(BuildStreetAddress("", "", "10", ""), "10");
  EXPECT_EQ(BuildStreetAddress("VIA", "ROMA", " 10/A", "SCALA B"), "VIA ROMA, 10/A SCALA B");
}

class HistoryCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DataFolder;
    DataFolder = dir_.filePath("QV-DATI");
    // Only the folder of 00012 is made here; STO-2009 is left for the code under test.
    QDir().mkpath(DataFolder + "/QV-00012");
  }
  void TearDown() override { DataFolder = saved_; }
  QTemporaryDir dir_;
  QString saved_;
};

TEST_F(HistoryCopiesTest, HistoryPathsAndFolder) {
  const QString folder = DataFolder + "/QV-00012/STO-2009";
  EXPECT_EQ(GetHistoryDatabasePath("2009", "00012"), folder + "/KV-00012-STO2009.MDB");
  // Asking for the database path has created the year's folder, so this check must follow that
  // call.
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(GetHistoryFolder("2009", "00012"), folder);
}

TEST_F(HistoryCopiesTest, CopyFileReplacesOnlyWithACompleteCopy) {
  const QString source = dir_.filePath("a.mdb");
  // The folders x/y do not exist yet, so the first copy has to create them.
  const QString target = dir_.filePath("x/y/a.mdb");
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("new");
  f.close();
  EXPECT_TRUE(CopyFileToFolder(source, target));
  ASSERT_TRUE(CopyFileToFolder(source, target));  // over an existing file
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), "new");
  t.close();
  // A missing source leaves the existing copy as it was.
  EXPECT_FALSE(CopyFileToFolder(dir_.filePath("missing.mdb"), target));
  EXPECT_TRUE(QFile::exists(target));
}

TEST(ProgramRunner, WaitsForTheProgramInItsFolder) {
  QTemporaryDir dir;
  const QString script = dir.filePath("job.sh");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The pause makes a runner that does not wait return before done.txt exists. The relative name
  // and pwd show that the script ran in the given folder.
  f.write("#!/bin/sh\nsleep 0.3\npwd > done.txt\n");
  // Closing writes the script out, and Linux refuses to execute a file still open for writing.
  f.close();
  f.setPermissions(f.permissions() | QFile::ExeOwner);
  EXPECT_TRUE(RunProgramAndWait(dir.path(), "job.sh"));
  QFile done(dir.filePath("done.txt"));
  ASSERT_TRUE(done.open(QIODevice::ReadOnly));
  // The temporary folder may be reached through a symbolic link while pwd prints the real path, so
  // the canonical path is compared.
  EXPECT_EQ(QString(done.readAll()).trimmed(), QFileInfo(dir.path()).canonicalFilePath());
  EXPECT_FALSE(RunProgramAndWait(dir.path(), "no-such-program"));
}

}  // namespace
