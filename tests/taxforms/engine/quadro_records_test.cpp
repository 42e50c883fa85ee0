#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

// The tiny quadro with two records in the F24 workspace's data folder.
class QuadroRecords : public test::QuadroWorkspace {
 protected:
  void SetUp() override {
    QuadroWorkspace::SetUp();
    WriteAndOpen(test::TinyQuadroText() + QStringLiteral("\n[RECORD 1]\nNOME=UNO\n\n[RECORD 2]\nNOME=DUE\n"),
                 QStringLiteral("QT"));
  }
  QString DataFile() { return Dati() + QStringLiteral("/QT.DAT"); }
  QByteArray Record(int n) { return test::FileBytes(DataFile()).mid((n - 1) * 48, 48); }
};

TEST_F(QuadroRecords, WritingPastTheEndCreatesTheRecordsBetweenEmpty) {
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  quadro_.PutFieldValue(1, QStringLiteral("CINQUE"), 0);
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 5));
  EXPECT_EQ(test::FileBytes(DataFile()).size(), 5 * 48);
  EXPECT_EQ(Record(3), EmptyRecord(48));
  EXPECT_EQ(Record(4), EmptyRecord(48));
  EXPECT_EQ(Record(5).left(11), QByteArray("*CINQUE    "));
  EXPECT_EQ(Record(2).mid(1, 3), QByteArray("DUE"));
  EXPECT_EQ(quadro_.Table(1).currentRecord, 5);
}

TEST_F(QuadroRecords, FreePresentAndEmptyRecords) {
  EXPECT_EQ(quadro_.RecordCount(1), 2);
  EXPECT_EQ(quadro_.FirstFreeRecord(1), 3);
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 2));
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 4));  // 3 empty, 4 present
  EXPECT_EQ(quadro_.FirstFreeRecord(1), 3);
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 3));
  EXPECT_EQ(quadro_.FirstFreeRecord(1), 5);
  EXPECT_EQ(quadro_.Table(1).buffer, EmptyRecord(48));
  for (int record : {0, -1, 9}) {
    EXPECT_FALSE(quadro_.ReadTableRecord(1, record)) << record;
    EXPECT_EQ(quadro_.Table(1).buffer, EmptyRecord(48));
  }
  // Every status letter of a present record counts; anything else is empty.
  for (char status : {'*', '@', 'A', 'B', 'C', '#', 'Z', '\0'}) {
    QByteArray data = test::FileBytes(DataFile());
    data[48] = status;
    test::PutFileBytes(DataFile(), data);
    EXPECT_EQ(quadro_.ReadTableRecord(1, 2), QByteArray("*@ABC").contains(status)) << status;
  }
}

TEST_F(QuadroRecords, RecordsAreFoundByTextAndWalkedBothWays) {
  EXPECT_TRUE(quadro_.LocateTableRecord(1, 1, QStringLiteral(" due "), 10));
  EXPECT_EQ(quadro_.Table(1).currentRecord, 2);
  EXPECT_FALSE(quadro_.LocateTableRecord(1, 1, QStringLiteral("TRE"), 10));
  EXPECT_EQ(quadro_.Table(1).buffer, EmptyRecord(48));
  EXPECT_TRUE(quadro_.LastRecord(1));
  EXPECT_EQ(quadro_.Table(1).currentRecord, 2);
  EXPECT_TRUE(quadro_.PriorRecord(1));
  EXPECT_EQ(quadro_.Table(1).currentRecord, 1);
  EXPECT_FALSE(quadro_.PriorRecord(1));
  EXPECT_TRUE(quadro_.NextRecord(1));
  EXPECT_FALSE(quadro_.NextRecord(1));
}

TEST_F(QuadroRecords, DeletingEmptiesTheRecordInPlace) {
  EXPECT_TRUE(quadro_.DeleteTableRecord(1, 1));
  EXPECT_EQ(Record(1), EmptyRecord(48));
  EXPECT_EQ(Record(2).mid(1, 3), QByteArray("DUE"));
  EXPECT_FALSE(quadro_.DeleteTableRecord(1, 7));
}

TEST_F(QuadroRecords, AReadOnlyDeclarationWritesNothingAndSaysNothing) {
  const QByteArray before = test::FileBytes(DataFile());
  quadro_.Session().readOnly.SetByHost(true);
  EXPECT_FALSE(quadro_.WriteTableRecord(1, 1));
  EXPECT_FALSE(quadro_.DeleteTableRecord(1, 2));
  EXPECT_EQ(test::FileBytes(DataFile()), before);
  EXPECT_TRUE(host_.errors.isEmpty());
}

// The record moves of a read-only declaration (the preview's buttons) skip
// the save they would make first: they move, write nothing, say nothing.
TEST_F(QuadroRecords, AReadOnlyDeclarationMovesWithoutSaving) {
  const QByteArray before = test::FileBytes(DataFile());
  quadro_.Session().readOnly.SetByHost(true);
  quadro_.GotoQuadroRecord(1);
  quadro_.PutFieldValue(1, QStringLiteral("NUOVO"), 0);
  EXPECT_TRUE(quadro_.NextQuadroRecord());
  EXPECT_EQ(quadro_.CurrentRecTable(), 2);
  EXPECT_TRUE(quadro_.PriorQuadroRecord());
  EXPECT_EQ(quadro_.CurrentRecTable(), 1);
  EXPECT_EQ(quadro_.GetFieldText(1), QStringLiteral("UNO"));
  EXPECT_TRUE(quadro_.LastQuadroRecord());
  EXPECT_EQ(quadro_.CurrentRecTable(), 2);
  EXPECT_EQ(test::FileBytes(DataFile()), before);
  EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('|').toStdString();
}

// A save stopped part-way by the file-size limit (set in a child process,
// which answers by its exit code) says it failed and leaves the data file
// byte for byte as it was, or absent when it was.
TEST_F(QuadroRecords, ASaveStoppedPartWayLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    int record;
    rlim_t limit;
    bool newFile;
  } cases[] = {
      {"a record after the last", 3, 2 * 48 + 10, false},
      {"a record past empty ones", 6, 3 * 48 + 20, false},
      {"a record rewritten across the limit", 2, 48 + 12, false},
      {"the first record of a new file", 1, 10, true},
  };
  const QByteArray original = test::FileBytes(DataFile());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::PutFileBytes(DataFile(), original);
    // The form shows the file as the save finds it: a save over a file
    // removed since it was shown would be refused as changed elsewhere.
    if (c.newFile) QFile::remove(DataFile());
    ASSERT_EQ(quadro_.ReadTableRecord(1, 1), !c.newFile);
    quadro_.PutFieldValue(1, QStringLiteral("NUOVO"), 0);
    quadro_.SetCurrentRecTable(c.record);
    host_.errors.clear();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write answers EFBIG instead
      const rlimit limit{c.limit, c.limit};
      const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
      const bool saved = quadro_.SaveCurrentRecord(true);
      const bool told = host_.errors == QStringList{QStringLiteral("Errore durante il salvataggio del quadro QT")};
      _exit(limited && !saved && told ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed and said so";
    EXPECT_EQ(QFile::exists(DataFile()), !c.newFile);
    EXPECT_EQ(test::FileBytes(DataFile()), c.newFile ? QByteArray() : original);
  }
}

// A process killed while it saves the first record of a new data file, or a
// record far past the end of a data file (written in several blocks), leaves
// the file as it was (absent, or its two records) or holding the new record
// whole, once whoever opens the file next has finished or undone the killed
// save. The child saves again and again from the state before the save;
// the kills fall at spread moments of it.
TEST_F(QuadroRecords, AKilledSaveLeavesTheOldFileOrTheNewRecord) {
  const struct {
    const char* what;
    bool newFile;
    int record;
  } cases[] = {
      {"the first record of a new file", true, 1},
      {"a record far past the end of a new file", true, 17000},
      {"a record far past the end", false, 17000},
  };
  const QByteArray original = test::FileBytes(DataFile());
  ASSERT_EQ(original.size(), 2 * 48);
  for (const auto& c : cases) {
    for (int attempt = 0; attempt < 12; ++attempt) {
      SCOPED_TRACE(std::string(c.what) + ", kill " + std::to_string(attempt));
      test::PutFileBytes(DataFile(), original);
      ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
      quadro_.PutFieldValue(1, QStringLiteral("NUOVO"), 0);
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const QByteArray path = QFile::encodeName(DataFile());
      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        close(ready[0]);
        for (bool told = false;; told = true) {
          if (c.newFile) unlink(path.constData());
          else if (truncate(path.constData(), original.size()) != 0) _exit(1);
          // Each save from the record as shown in the file as it is again.
          quadro_.ReadTableRecord(1, c.record);
          quadro_.PutFieldValue(1, QStringLiteral("NUOVO"), 0);
          if (!quadro_.WriteTableRecord(1, c.record)) _exit(1);
          if (!told && write(ready[1], "x", 1) != 1) _exit(1);
        }
      }
      close(ready[1]);
      char saved = 0;
      ASSERT_EQ(read(ready[0], &saved, 1), 1) << "the child saves";
      close(ready[0]);
      usleep(useconds_t(attempt * 173));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "killed while saving, not ended";
      EXPECT_TRUE(FinishInterruptedCommit(DataFile()).Ok());

      const bool exists = QFile::exists(DataFile());
      const QByteArray now = test::FileBytes(DataFile());
      const bool asItWas = c.newFile ? !exists : now == original;
      bool whole = now.size() == qint64(c.record) * 48 &&
                   now.mid(qint64(c.record - 1) * 48, 11) == QByteArray("*NUOVO     ");
      for (int r = 1; whole && r < c.record; ++r) {
        const QByteArray before = now.mid(qint64(r - 1) * 48, 48);
        whole = !c.newFile && r <= 2 ? before == original.mid((r - 1) * 48, 48) : !IsPresentStatus(before.at(0));
      }
      EXPECT_TRUE(asItWas || whole) << "size " << now.size();
    }
  }
  // What a killed save wrote beside is hidden, never taken for a data file.
  for (const QString& name : QDir(Dati()).entryList(QDir::Files | QDir::Hidden)) {
    if (name.startsWith(QLatin1Char('.'))) QFile::remove(Dati() + '/' + name);
    else EXPECT_TRUE(name == "QT.DAT" || !name.startsWith("QT.DAT")) << name.toStdString();
  }
}

// A full disk: the write answers false, the save is not reported as one.
TEST_F(QuadroRecords, AFailedWriteIsNotASave) {
  ASSERT_TRUE(QFile::exists(QStringLiteral("/dev/full")));
  quadro_.Table(1).path = QStringLiteral("/dev/full");
  quadro_.PutFieldValue(1, QStringLiteral("NUOVO"), 0);
  EXPECT_FALSE(quadro_.WriteTableRecord(1, 1));
  EXPECT_FALSE(quadro_.SaveCurrentRecord(true));
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("Errore durante il salvataggio del quadro QT")});
  EXPECT_EQ(quadro_.Table(1).currentRecord, 1);
}

TEST_F(QuadroRecords, FieldValuesByStorageType) {
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  FieldValue previous;
  // Whole numbers keep the whole part, cut toward zero; 2.9 over 2 still writes.
  EXPECT_TRUE(quadro_.PutFieldValue(3, {}, 2.9));
  EXPECT_EQ(quadro_.GetFieldNumber(3), 2);
  EXPECT_TRUE(quadro_.PutFieldValue(3, {}, 2.9, &previous));
  EXPECT_EQ(previous.number, 2);
  EXPECT_TRUE(quadro_.PutFieldValue(3, {}, -2.9));
  EXPECT_EQ(quadro_.GetFieldNumber(3), -2);
  // Outside 16 bits: refused, the stored value kept.
  EXPECT_FALSE(quadro_.PutFieldValue(3, {}, 40000));
  EXPECT_FALSE(quadro_.PutFieldValue(3, {}, -32769));
  EXPECT_EQ(quadro_.GetFieldNumber(3), -2);
  // Texts are blank-padded to their length and read back trimmed.
  EXPECT_TRUE(quadro_.PutFieldValue(1, QStringLiteral("AB"), 0));
  EXPECT_EQ(quadro_.Table(1).buffer.mid(1, 10), QByteArray("AB        "));
  EXPECT_EQ(quadro_.GetFieldText(1), QStringLiteral("AB"));
  EXPECT_FALSE(quadro_.PutFieldValue(1, QStringLiteral("AB"), 0));
  // Doubles through MBF; the same amount again changes nothing.
  EXPECT_TRUE(quadro_.PutFieldValue(2, {}, 1234.5));
  EXPECT_EQ(quadro_.GetFieldNumber(2), 1234.5);
  EXPECT_FALSE(quadro_.PutFieldValue(2, {}, 1234.5));
  EXPECT_EQ(quadro_.GetFieldValue(2).storageType, kStorageDouble);
}

TEST_F(QuadroRecords, AValueOutsideItsRecordReadsEmptyAndIsNeverWritten) {
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  const QByteArray before = quadro_.Table(1).buffer;
  TFieldAddress past = quadro_.FieldAddress(2);
  past.position = 45;  // 8 bytes from 45 pass the 48-byte record
  EXPECT_EQ(quadro_.GetValueAt(past).number, 0);
  EXPECT_FALSE(quadro_.PutValueAt(past, {}, 99));
  EXPECT_EQ(quadro_.Table(1).buffer, before);
  TFieldAddress work = past;  // the work variables of a quadro without them: one byte
  work.storage = 2;
  work.position = 1;
  EXPECT_FALSE(quadro_.PutValueAt(work, {}, 99));
  EXPECT_EQ(quadro_.Table(2).buffer.size(), 1);
  TFieldAddress closed = past;
  closed.storage = 40;
  EXPECT_FALSE(quadro_.PutValueAt(closed, {}, 99));
}

}  // namespace
}  // namespace crv
