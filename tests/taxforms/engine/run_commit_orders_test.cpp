#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "taxforms/support/run_stations.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

// What one station's run does to the amounts (IMPORTO) of QS's records:
// the records it reads, the one it writes and the amount it writes there
// from the amounts it read.
struct StationRun {
  QString body;
  std::set<int> reads;
  int writes = 0;
  std::function<double(const std::map<int, double>&)> amount;
};

// record := amount.
StationRun Put(int record, double amount) {
  return {QStringLiteral("CHAINGET %1 / CHAINPUTFIELD \"IMPORTO\", %2 / CHAINSAVE").arg(record).arg(amount),
          {record},
          record,
          [amount](const std::map<int, double>&) { return amount; }};
}

// record := record + k.
StationRun Add(int record, double k) {
  return {QStringLiteral("CHAINGET %1 / CHAINGETFIELD I, \"IMPORTO\" / CHAINPUTFIELD \"IMPORTO\", N(I + %2) / CHAINSAVE")
              .arg(record)
              .arg(k),
          {record},
          record,
          [record, k](const std::map<int, double>& read) { return read.at(record) + k; }};
}

// to := from + 1, from only read.
StationRun Copy(int from, int to) {
  return {QStringLiteral("CHAINGET %1 / CHAINGETFIELD I, \"IMPORTO\" / CHAINGET %2 / "
                         "CHAINPUTFIELD \"IMPORTO\", N(I + 1) / CHAINSAVE")
              .arg(from)
              .arg(to),
          {from, to},
          to,
          [from](const std::map<int, double>& read) { return read.at(from) + 1; }};
}

// A step of an order: the station (0, 1, 2 for A, B, C) and what it does:
// 'g' its run starts and stages its change, stopping on its question; 'y'
// the question answered, its commit begins; 'h' its commit holds the files'
// guards; 'r' its commit let go on, its answer read.
struct Step {
  int station;
  char what;
};

// "Ag Bg Ay Ah Ar ...".
std::vector<Step> StepsOf(const QString& order) {
  std::vector<Step> steps;
  for (const QString& step : order.split(' ', Qt::SkipEmptyParts))
    steps.push_back({step.at(0).unicode() - 'A', char(step.at(1).unicode())});
  return steps;
}

// What each station must be told, and the amounts QS must hold, when the
// commits go in the order of their 'h' steps: a run is kept unless a record
// it read (or writes) was written by a run kept after it staged; then it is
// refused naming that record, and nothing of it is written.
struct Expected {
  std::vector<QString> told;  // "terminato", or the record named in the refusal
  std::map<int, double> amounts;
};

Expected Model(const std::vector<StationRun>& runs, const std::vector<Step>& steps, std::map<int, double> amounts) {
  std::vector<std::map<int, double>> read(runs.size());
  std::vector<size_t> staged(runs.size());
  std::vector<std::pair<size_t, int>> kept;  // when, the record written
  Expected e;
  e.told.resize(runs.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const int s = steps[i].station;
    const StationRun& run = runs[size_t(s)];
    if (steps[i].what == 'g') {
      staged[size_t(s)] = i;
      for (int r : run.reads) read[size_t(s)][r] = amounts[r];
    } else if (steps[i].what == 'h') {
      int conflict = 0;
      for (const auto& [when, record] : kept)
        if (when > staged[size_t(s)] && run.reads.count(record)) conflict = record;
      if (conflict) {
        e.told[size_t(s)] = QStringLiteral("record %1").arg(conflict);
      } else {
        e.told[size_t(s)] = QStringLiteral("terminato");
        amounts[run.writes] = run.amount(read[size_t(s)]);
        kept.emplace_back(i, run.writes);
      }
    }
  }
  e.amounts = amounts;
  return e;
}

// Every order of two stations' commits: one after the other, the second
// waiting on the first's guards, the second's run after the first's commit.
QStringList OrdersOfTwo() {
  QStringList orders;
  for (const QString& o : {QStringLiteral("Ag Bg Ay Ah Ar By Bh Br"), QStringLiteral("Ag Bg Ay Ah By Ar Bh Br"),
                           QStringLiteral("Ag Ay Ah Ar Bg By Bh Br")}) {
    orders << o;
    QString swapped = o;
    swapped.replace('A', '#').replace('B', 'A').replace('#', 'B');
    orders << swapped;
  }
  return orders;
}

// Three stations staged together, their commits in each of the six orders.
QStringList OrdersOfThree() {
  QStringList orders;
  QString order = QStringLiteral("ABC");
  do {
    QString steps = QStringLiteral("Ag Bg Cg");
    for (QChar s : order) steps += QStringLiteral(" %1y %1h %1r").arg(s);
    orders << steps;
  } while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

class RunCommitOrders : public test::StationsFixture {
 protected:
  RunCommitOrders() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  void SetUp() override {
    StationsFixture::SetUp();
    qputenv("CRV_STATION_ASKS", "1");
    qputenv("CRV_COMMIT_HOLD", "guardie");
  }
  void TearDown() override {
    qunsetenv("CRV_STATION_ASKS");
    qunsetenv("CRV_COMMIT_HOLD");
    StationsFixture::TearDown();
  }
  std::map<int, double> Amounts() {
    std::map<int, double> amounts;
    auto table = TableOf("QS");
    for (int r = 1; r <= 3; ++r) amounts[r] = table->ReadRecord(r) ? table->GetNum("IMPORTO") : -1;
    return amounts;
  }
  // The stations' runs, each let through its commit in every order.
  void InEveryOrder(const std::vector<StationRun>& runs, const QStringList& orders) {
    std::vector<std::unique_ptr<QProcess>> stations;
    for (size_t s = 0; s < runs.size(); ++s) {
      stations.push_back(std::make_unique<QProcess>());
      const QString routine = "CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / " + runs[s].body +
                              " / CHAINCLOSE / CONFMESS \"Procedo?\"";
      ASSERT_TRUE(StartRunning(*stations[s], routine, QString(QChar('A' + int(s))), int(orders.size()), 0,
                               test::RunnerText(QStringLiteral("QR%1").arg(s))));
    }
    for (const QString& order : orders) {
      SCOPED_TRACE(order.toStdString());
      PutQS({"R1", "R2", "R3"});
      const std::vector<Step> steps = StepsOf(order);
      const Expected expected = Model(runs, steps, Amounts());
      std::vector<QString> told(runs.size());
      for (const Step& step : steps) {
        QProcess& station = *stations[size_t(step.station)];
        switch (step.what) {
          case 'g':
            test::GoStation(station);
            ASSERT_EQ(test::StationAnswer(station), "domanda Procedo?");
            break;
          case 'y':
            station.write("si\n");
            station.waitForBytesWritten(test::kStuckMs);
            break;
          case 'h': ASSERT_EQ(test::StationAnswer(station), "fermo guardie"); break;
          case 'r': {
            test::GoStation(station);
            const QString answer = QString::fromUtf8(test::StationAnswer(station));
            told[size_t(step.station)] = answer.startsWith("terminato ") ? QStringLiteral("terminato") : answer;
            break;
          }
        }
      }
      for (size_t s = 0; s < runs.size(); ++s) {
        if (expected.told[s] == QLatin1String("terminato")) {
          EXPECT_EQ(told[s], "terminato") << char('A' + s);
        } else {
          EXPECT_TRUE(told[s].contains("Un altro posto di lavoro ha modificato il " + expected.told[s] + " del file "))
              << char('A' + s) << ": " << told[s].toStdString();
        }
      }
      EXPECT_EQ(Amounts(), expected.amounts);
    }
    for (auto& station : stations) EXPECT_TRUE(test::EndStation(*station));
  }
};

TEST_F(RunCommitOrders, TwoCommitsOfDifferentRecordsAreBothKept) {
  InEveryOrder({Put(1, 111), Put(2, 222)}, OrdersOfTwo());
}

TEST_F(RunCommitOrders, TwoCommitsOfTheSameRecordKeepTheFirstAndRefuseTheOther) {
  InEveryOrder({Add(1, 10), Add(1, 100)}, OrdersOfTwo());
}

TEST_F(RunCommitOrders, ARecordReadAndNotWrittenHoldsTheCommit) {
  InEveryOrder({Copy(1, 2), Put(1, 50)}, OrdersOfTwo());
  InEveryOrder({Copy(1, 2), Copy(2, 1)}, OrdersOfTwo());
}

TEST_F(RunCommitOrders, ThreeCommitsInEachOrder) {
  InEveryOrder({Put(1, 111), Put(2, 222), Put(3, 333)}, OrdersOfThree());
  InEveryOrder({Add(1, 1), Add(1, 10), Add(1, 100)}, OrdersOfThree());
  InEveryOrder({Copy(1, 2), Copy(2, 3), Put(1, 50)}, OrdersOfThree());
}

}  // namespace
}  // namespace crv
