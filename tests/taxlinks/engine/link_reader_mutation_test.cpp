// Every reader of the sector-study links over damaged copies of an intact
// file: each either reads or refuses naming the file, never crashes or
// hangs, and a refusal writes nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/mutations.h"
#include "taxlinks/engine/fake_study_fields.h"
#include "taxlinks/engine/gerico_batch.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/study_results.h"

namespace crv {
namespace {

using test::RecordOf;

constexpr int kCopies = 150;

// A record of 1898 characters or more takes 1900 with its CR LF. A shorter one is not padded, so
// "1" becomes three characters.
QByteArray Records(const QStringList& records) {
  QString text;
  for (const QString& r : records) text += r.left(1898) + "\r\n";
  return EncodeText(text);
}

class DamagedLinkFiles : public ::testing::Test {
 protected:
  // The parent folder is made first, so a relative path such as archivi/studi.txt works. The file
  // closes when f goes out of scope, before the reader under test opens it.
  void Put(const QString& relative, const QByteArray& bytes) {
    QDir(dir.path()).mkpath(QFileInfo(dir.filePath(relative)).path());
    QFile f(dir.filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray Bytes(const QString& relative) {
    QFile f(dir.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs read over kCopies damaged copies of intact written at relative.
  template <typename Read>
  void OverDamagedCopies(const QString& relative, const QByteArray& intact, unsigned seed, Read read) {
    test::Mutator mutator(seed);
    for (int i = 0; i < kCopies; ++i) {
      // The intact bytes are passed in every time, not the last damaged copy, so damage does not
      // pile up from one round to the next.
      Put(relative, mutator.Next(intact));
      read(i);
    }
  }
  QTemporaryDir dir;
};

TEST_F(DamagedLinkFiles, Layouts) {
  const QByteArray intact =
      "1,1,AN,=\"S\"\r\n2,16,AN,CF\r\n18,8,N,V/00\r\n26,1,N,SEGNO_VAL\r\n27,8,N,V/SEGNO\r\n40,8,D,D\r\n"
      "50,11,N,#RICRIF\r\n1898,1,AN,\"A\"\r\n1899,2,AN,@NEWLINE\r\nCOD001,8,N,V\r\nCOD002,4,AN,CF\r\n";
  OverDamagedCopies("SG44U.txt", intact, 101, [&](int i) {
    SectorStudyLayout layout;
    const Outcome read = LoadLayout(dir.filePath("SG44U.txt"), &layout);
    if (!read) {
      EXPECT_TRUE(read.Message().contains("SG44U.txt, riga ")) << i << read.Message().toStdString();
      return;
    }
    test::FakeStudyFields q;
    q.run = test::RunOfYear("2010");
    q.values = {{"CF", "RSSMRA70A01H501U"}, {"V", "-12,5"}, {"D", "31122010"}};
    QString record;
    // An accepted layout must also be usable: whatever lines survived the damage, the S record has
    // to come out at 1900 characters, where the intact layout ends (position 1899, length 2).
    EXPECT_TRUE(BuildLayoutRecord("S", record, q, true, layout).Ok()) << i;
    EXPECT_EQ(record.size(), 1900) << i;
    int count = 0;
    // record still holds the S record here, so the size check also fails if the T records are
    // added to it: one T record would then give 3800 instead of 1900.
    EXPECT_TRUE(WriteCodedRecordsT("T", record, q, layout, &count).Ok()) << i;
    EXPECT_EQ(record.size(), 1900 * count) << i;
  });
}

TEST_F(DamagedLinkFiles, EngineResults) {
  const QByteArray intact = Records({RecordOf({{1, "0"}}), RecordOf({{1, "S"}, {10, "00001000"}}),
                                     RecordOf({{1, "T"}, {102, "COER01         SI"}})});
  // Both layouts stay intact, so only the results file is damaged. S reads the eight digits at
  // position 10 of the S record, T the two characters under COER01.
  const SectorStudyLayout s{ParseLayoutLine("10,8,N,#RICRIF")}, t{ParseLayoutLine("COER01,2,AN,#IR.COER.01")};
  for (const char* year : {"2000", "2005", "2010"}) {
    OverDamagedCopies("GERICOUT.TXT", intact, 202, [&](int i) {
      test::FakeStudyFields q;
      q.run = test::RunOfYear(QLatin1String(year));
      QString report;
      const Outcome read = ReadGericoResults(dir.filePath("GERICOUT.TXT"), q, s, t, &report);
      if (read) return;
      EXPECT_TRUE(read.Message().contains("GERICOUT.TXT, riga ")) << year << " " << i;
      // A refusal on a late line must not leave values from earlier lines behind, so the count of
      // writes has to be zero.
      EXPECT_EQ(q.writes, 0) << year << " " << i;
    });
  }
}

TEST_F(DamagedLinkFiles, BatchResults) {
  const LinkRun run = test::RunOfYear("2010");
  const QByteArray intact = Records({"1", "2", RecordOf({{1, "M"}, {191, "00000001000"}}),
                                     RecordOf({{1, "S"}}), "salta"});
  OverDamagedCopies("GEROUTAS.TXT", intact, 303, [&](int i) {
    QStringList lines;
    const Outcome read = ReadBatchResultLines(dir.filePath("GEROUTAS.TXT"), 1, run, &lines);
    if (read) {
      test::FakeStudyFields q;
      q.run = run;
      // No result is checked: the call only has to survive a damaged line. Index 2 is the M record
      // of the intact file, so an accepted read must return at least three lines.
      TCalcGericoAS::ReadMainResults(q, lines[2]);
      return;
    }
    EXPECT_TRUE(read.Message().contains("GEROUTAS.TXT, riga ")) << i;
  });
}

TEST_F(DamagedLinkFiles, LauncherPatchLevelAndUpdateList) {
  LinkRun run = test::RunOfYear("2010");
  run.programFolder = dir.path();
  Put("aggiorna.exe", "");
  OverDamagedCopies("gerico.bat", "java -jar gerico.jar %1 %2\r\nrem\r\n", 404, [&](int i) {
    QString command;
    const Outcome read = ReadLauncherCommand(dir.path(), &command);
    if (!read) EXPECT_TRUE(read.Message().contains("gerico.bat, riga 1")) << i;
  });
  Put("AGGGERI2010.INI", "[AGG]\r\nP1=aggiorna.exe\r\n");
  OverDamagedCopies("VerPatch.txt", "\r\nP1\r\n", 505, [&](int i) {
    QString installer;
    const Outcome read = FindDueUpdate(dir.path(), run, &installer);
    if (!read) EXPECT_TRUE(read.Message().contains("VerPatch.txt, riga ")) << i;
  });
  // Puts an intact patch level back over the last damaged one, so that from here on only the
  // update list is damaged.
  Put("VerPatch.txt", "P1\r\n");
  OverDamagedCopies("AGGGERI2010.INI", "[AGG]\r\nP0=vecchio.exe\r\nP1=aggiorna.exe\r\n", 606, [&](int i) {
    QString installer;
    const Outcome read = FindDueUpdate(dir.path(), run, &installer);
    if (!read) EXPECT_TRUE(read.Message().contains("AGGGERI2010.INI, riga ")) << i;
    // Checked whether or not the read succeeded: a damaged list may yield no installer, but not a
    // path other than aggiorna.exe, such as the vecchio.exe of P0.
    if (!installer.isEmpty()) EXPECT_EQ(installer, dir.filePath("aggiorna.exe")) << i;
  });
}

TEST_F(DamagedLinkFiles, StudyArchive) {
  const QByteArray intact = "S1*x*RSSMRA70A01H501U*521100*1*2010\r\nS2*x*BNCLRA80A41H501X*521100*1*2010\r\n";
  OverDamagedCopies("archivi/studi.txt", intact, 707, [&](int i) {
    QFile::remove(dir.filePath("archivi/studi.bak"));
    // before holds the damaged copy, not the intact text: a refusal must leave the bytes as it
    // found them.
    const QByteArray before = Bytes("archivi/studi.txt");
    const Outcome cleaned = RemoveFromStudiArchive(dir.path(), "RSSMRA70A01H501U", "2010", 1, "521100");
    if (cleaned) return;
    EXPECT_TRUE(cleaned.Message().contains("studi.txt, riga ")) << i;
    EXPECT_EQ(Bytes("archivi/studi.txt"), before) << i;
  });
}

}  // namespace
}  // namespace crv
