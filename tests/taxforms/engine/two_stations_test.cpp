#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/file_write_lock.h"
#include "taxforms/engine/pcode_table.h"
#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

// Two stations adding records to the data file of quadro QS, of the
// second quadro's layout and without records yet.
class TwoStations : public test::ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText("QS")), Bin(), Dati()).Ok());
    QFile::remove(DataFile());
  }
  QString DataFile() { return Dati() + "/QS.DAT"; }

  // Starts a station that will save records first, first + step, ... one
  // each time it is told to, lag microseconds later each round up to 20
  // lags; true when it is ready.
  static bool Start(QProcess& station, int first, int step, int count, int lag = 0) {
    return test::StartStation(station, QStringLiteral(CRV_QUADRO_STATION_PATH), {DataRoot, "2011", "F24", "0001", "QS", QString::number(first),
                                        QString::number(step), QString::number(count), QString::number(lag)});
  }
  static void Go(QProcess& station) { test::GoStation(station); }
  static QByteArray Answer(QProcess& station) { return test::StationAnswer(station); }
  // The record of an answer "salvato <n>", 0 for any other.
  static int SavedRecord(const QByteArray& answer) {
    return answer.startsWith("salvato ") ? answer.mid(8).toInt() : 0;
  }
};

// Two stations add records at once, 200 rounds, each round past the end of
// the file: one the first record after the end, the other a record further
// on, so that the empty records its save puts before its own take in the
// first one's. Every record a station was told was saved is in the file
// with what it wrote, though the other station made the file grow between
// reading its size and writing.
TEST_F(TwoStations, RecordsAddedAtOnceAreAllKept) {
  constexpr int kRounds = 200, kApart = 1000;
  QProcess near, far;
  ASSERT_TRUE(Start(near, 1, kApart, kRounds, 10));
  ASSERT_TRUE(Start(far, kApart, kApart, kRounds));
  QList<int> saved;
  for (int round = 1; round <= kRounds; ++round) {
    Go(far);
    Go(near);
    for (QProcess* station : {&near, &far})
      if (const int record = SavedRecord(Answer(*station))) saved << record;
  }
  EXPECT_EQ(saved.size(), 2 * kRounds);
  for (QProcess* station : {&near, &far}) {
    station->closeWriteChannel();
    EXPECT_TRUE(station->waitForFinished(test::kStuckMs));
    EXPECT_EQ(station->exitCode(), 0) << station->readAllStandardError().toStdString();
  }
  auto table = TableOf("QS");
  QStringList lost;
  for (int record : saved)
    if (!table->ReadRecord(record) || table->GetText("NOME").trimmed() != "S" + QString::number(record))
      lost << QString::number(record);
  EXPECT_TRUE(lost.isEmpty()) << "records saved and lost: " << lost.join(' ').toStdString();
  // Nothing of the saves is left beside the file.
  EXPECT_EQ(QDir(Dati()).entryList({".QS.DAT*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A save killed before it renamed its hidden file into place leaves it
// there; the next save of the same file removes it, whether it makes the
// file or writes into it, and leaves the hidden file of a save still under
// way (another station's, which holds it).
TEST_F(TwoStations, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const QString left = Dati() + "/.QS.DAT.4242.17.tmp";
  const QString held = Dati() + "/.QS.DAT.4343.18.tmp";
  for (bool fileThere : {false, true}) {
    SCOPED_TRACE(fileThere ? "a save into the file" : "a save that makes the file");
    test::PutFileBytes(left, QByteArray(60, 'x'));
    // Held as a save under way holds the copy it writes.
    QFile underWay(held);
    ASSERT_TRUE(underWay.open(QIODevice::WriteOnly));
    const FileWriteLock holding(underWay.handle(), 0);
    ASSERT_TRUE(holding.Held());
    QProcess station;
    ASSERT_TRUE(Start(station, fileThere ? 2 : 1, 1, 1));
    Go(station);
    EXPECT_EQ(SavedRecord(Answer(station)), fileThere ? 2 : 1);
    EXPECT_TRUE(station.waitForFinished(test::kStuckMs));
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(held));
    auto table = TableOf("QS");
    ASSERT_TRUE(table->ReadRecord(1));
    EXPECT_EQ(table->GetText("NOME").trimmed(), "S1");
  }
}

}  // namespace
}  // namespace crv
