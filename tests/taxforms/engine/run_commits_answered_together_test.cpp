#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/stuck_bound.h"
#include "taxforms/support/run_stations.h"

namespace crv {
namespace {

// Stations (processes) whose runs stage their changes of QS and stop on
// their question ("Procedo?"), then are all answered at one moment, their
// commits meeting as they may; the runs start in every order. What each
// station is told must be what QS holds.
class AnsweredTogether : public test::StationsFixture {
 protected:
  AnsweredTogether() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  void SetUp() override {
    StationsFixture::SetUp();
    qputenv("CRV_STATION_ASKS", "1");
  }
  void TearDown() override {
    for (auto& station : stations_) EXPECT_TRUE(test::EndStation(*station));
    qunsetenv("CRV_STATION_ASKS");
    StationsFixture::TearDown();
  }
  // One station per routine, station k (tag "A", "B", ...) on a runner
  // quadro of its own, QR<k>, whose routine ends with the question.
  void Start(const QStringList& routines, int rounds) {
    for (int k = 0; k < routines.size(); ++k) {
      stations_.push_back(std::make_unique<QProcess>());
      ASSERT_TRUE(StartRunning(*stations_.back(), routines[k] + " / CONFMESS \"Procedo?\"", Tag(k), rounds, 0,
                               test::RunnerText(QStringLiteral("QR%1").arg(k))));
    }
  }
  static QString Tag(int k) { return QString(QChar('A' + k)); }
  // Every order of the stations.
  std::vector<std::vector<int>> Orders() const {
    std::vector<int> order(stations_.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = int(k);
    std::vector<std::vector<int>> orders;
    do orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
  }
  // One round: the stations' runs started in that order, each up to its
  // question, then every question answered at once (in that order): what
  // each was told, by station ("terminato", or what the operator read).
  QStringList Round(const std::vector<int>& order) {
    QStringList told(int(stations_.size()));
    for (int k : order) {
      test::GoStation(*stations_[k]);
      EXPECT_EQ(test::StationAnswer(*stations_[k]), "domanda Procedo?") << Tag(k).toStdString();
    }
    for (int k : order) stations_[k]->write("si\n");
    for (int k : order) stations_[k]->waitForBytesWritten(test::kStuckMs);
    for (int k : order) {
      const QString answer = QString::fromUtf8(test::StationAnswer(*stations_[k]));
      told[k] = answer.startsWith("terminato ") ? QStringLiteral("terminato") : answer;
    }
    return told;
  }
  // The record of the runner quadro QR<k> as its station left it: its tag
  // and round (T), and the numbers it kept (R and I).
  struct Kept {
    QString tag;
    int r = 0, i = 0;
  };
  Kept KeptBy(int k) {
    auto runner = TableOf(QStringLiteral("QR%1").arg(k));
    if (!runner->ReadRecord(1)) return {};
    return {runner->GetText("T").trimmed(), int(runner->GetNum("R")), int(runner->GetNum("I"))};
  }

  std::vector<std::unique_ptr<QProcess>> stations_;
};

// The ways a routine changes a record of QS: through a chained quadro, and
// through the runner's own linked slot.
QString PutAmount(bool chained, int record, int amount) {
  return chained ? QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET %1 / CHAINPUTFIELD \"IMPORTO\", %2 / "
                                  "CHAINSAVE / CHAINCLOSE")
                       .arg(record)
                       .arg(amount)
                 : QStringLiteral("TABLEGET \"QS\", %1 / CALC SB, %2 / TABLEPUT \"QS\", %1").arg(record).arg(amount);
}

QString AddAmount(int record, int k) {
  return QStringLiteral("TABLEGET \"QS\", %1 / CALC SB, N(SB + %2) / TABLEPUT \"QS\", %1").arg(record).arg(k);
}

// Two and three stations, each changing a record of its own: every run is
// kept, every change stored, in every order and whichever commit comes
// first.
TEST_F(AnsweredTogether, RunsChangingRecordsOfTheirOwnAreAllKept) {
  for (int count : {2, 3})
    for (bool chained : {true, false}) {
      SCOPED_TRACE(std::to_string(count) + (chained ? " stations, chained quadro" : " stations, linked slot"));
      QStringList routines;
      for (int k = 0; k < count; ++k) routines << PutAmount(chained, k + 1, 111 * (k + 1));
      Start(routines, 30);
      for (int tries = 0; tries < 5; ++tries)
        for (const std::vector<int>& order : Orders()) {
          PutQS({"R1", "R2", "R3"});
          const QStringList told = Round(order);
          for (int k = 0; k < count; ++k) {
            EXPECT_EQ(told[k], "terminato") << Tag(k).toStdString();
            EXPECT_EQ(AmountOfQS(k + 1), 111 * (k + 1)) << Tag(k).toStdString();
          }
        }
      for (auto& station : stations_) EXPECT_TRUE(test::EndStation(*station));
      stations_.clear();
    }
}

// Two and three stations adding to the amount of one record, as each read
// it: one of them is kept, the others are refused naming the record, and
// the amount is the kept one's.
TEST_F(AnsweredTogether, RunsChangingOneRecordKeepOneAndRefuseTheOthers) {
  for (int count : {2, 3}) {
    SCOPED_TRACE(std::to_string(count) + " stations");
    const int adds[] = {1, 10, 100};
    QStringList routines;
    for (int k = 0; k < count; ++k) routines << AddAmount(1, adds[k]);
    Start(routines, 30);
    for (int tries = 0; tries < 5; ++tries)
      for (const std::vector<int>& order : Orders()) {
        PutQS({"R1", "R2", "R3"});
        const QStringList told = Round(order);
        int keptAmount = 0, kept = 0;
        for (int k = 0; k < count; ++k) {
          if (told[k] == "terminato") {
            ++kept;
            keptAmount += adds[k];
          } else {
            EXPECT_TRUE(told[k].contains("Un altro posto di lavoro ha modificato il record 1 del file "))
                << Tag(k).toStdString() << ": " << told[k].toStdString();
          }
        }
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(AmountOfQS(1), keptAmount);
      }
    for (auto& station : stations_) EXPECT_TRUE(test::EndStation(*station));
    stations_.clear();
  }
}

// Three and five stations each add a record of their own to QS through the
// quadro bound to it (its key the station's tag and round), write it at
// the number the insertion answered, read back the record count, and keep
// both numbers in their own quadro's record: every run is kept, the number
// each kept names its own record, and the count it read takes it in.
TEST_F(AnsweredTogether, RecordsAddedKeepTheNumbersTheRunsWereGiven) {
  const QString add = QStringLiteral(
      "EXTERNAL \"QS\" / TABLEINSERT R, \"QS\", \"NOME\", T / CALC SN, T / CALC SB, 1 / SETRECTABLE R / "
      "TABLEPUT \"QS\", R / TABLENREC I, \"QS\" / EXECCMD \"SAVEQUADRO\"");
  for (int count : {3, 5}) {
    SCOPED_TRACE(std::to_string(count) + " stations");
    PutQS({"R1", "R2", "R3"});
    const int rounds = count == 3 ? 24 : 15;
    Start(QStringList(count, add), rounds);
    const std::vector<std::vector<int>> orders =
        count == 3 ? Orders() : std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (int round = 1; round <= rounds; ++round) {
      const QStringList told = Round(orders[size_t(round) % orders.size()]);
      auto qs = TableOf("QS");
      for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(Tag(k).toStdString() + std::to_string(round));
        EXPECT_EQ(told[k], "terminato");
        const Kept kept = KeptBy(k);
        EXPECT_EQ(kept.tag, Tag(k) + QString::number(round));
        ASSERT_TRUE(qs->ReadRecord(kept.r));
        EXPECT_EQ(qs->GetText("NOME").trimmed(), kept.tag);
        EXPECT_GE(kept.i, kept.r);
      }
    }
    for (auto& station : stations_) EXPECT_TRUE(test::EndStation(*station));
    stations_.clear();
  }
}

}  // namespace
}  // namespace crv
