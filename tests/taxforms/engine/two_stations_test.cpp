#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/held_file.h"
#include "taxforms/engine/pcode_table.h"
#include "taxforms/support/reach_quadri.h"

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

  // Starts a station saving records first, first + step, ...
  void Start(QProcess& station, int first, int step, int count) {
    station.start(QStringLiteral(CRV_QUADRO_STATION_PATH),
                  {DataRoot, "2011", "F24", "0001", "QS", QString::number(first), QString::number(step),
                   QString::number(count)});
  }
  // The records a station was told were saved.
  static QList<int> Saved(QProcess& station) {
    EXPECT_TRUE(station.waitForFinished(120000));
    EXPECT_EQ(station.exitCode(), 0) << station.readAllStandardError().toStdString();
    QList<int> saved;
    for (const QByteArray& line : station.readAllStandardOutput().split('\n'))
      if (line.startsWith("salvato ")) saved << line.mid(8).toInt();
    return saved;
  }
};

// Two stations add records at once, one the odd ones and the other the
// even ones, each save past the end of the file, 200 rounds: every record
// a station was told was saved is in the file with what it wrote, though
// the other station made the file grow between reading its size and
// writing.
TEST_F(TwoStations, RecordsAddedAtOnceAreAllKept) {
  constexpr int kRounds = 200;
  QProcess odd, even;
  Start(odd, 1, 2, kRounds);
  Start(even, 2, 2, kRounds);
  const QList<int> saved = Saved(odd) + Saved(even);
  EXPECT_EQ(saved.size(), 2 * kRounds);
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
    HeldFile underWay;
    ASSERT_TRUE(underWay.Open(held));
    QProcess station;
    Start(station, fileThere ? 2 : 1, 1, 1);
    EXPECT_EQ(Saved(station), QList<int>{fileThere ? 2 : 1});
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(held));
    auto table = TableOf("QS");
    ASSERT_TRUE(table->ReadRecord(1));
    EXPECT_EQ(table->GetText("NOME").trimmed(), "S1");
  }
}

}  // namespace
}  // namespace crv
