#include <QProcess>
#include <gtest/gtest.h>

#include "taxforms/support/run_stations.h"

namespace crv {
namespace {

class RunStations : public test::StationsFixture {
 protected:
  RunStations() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
};

// A run here adds three records to QS and sets the amount of its first
// record to the try, while a station in another process adds records as an
// operator's new records: its saves fall in the middle of the run (when the
// run asks a question, or, without one, wherever they happen to fall), 100
// tries each. Every record either saved is there once, and the run's last
// amount too.
TEST_F(RunStations, ARunKeepsTheRecordsAnotherStationAddsWhileItRuns) {
  constexpr int kTries = 100;
  for (bool question : {true, false}) {
    SCOPED_TRACE(question ? "saved while the run asks" : "saved while the run computes");
    QFile::remove(Dati() + "/QS.DAT");
    {
      auto table = TableOf("QS");
      table->PutText("NOME", "CONTO");
      ASSERT_TRUE(table->WriteRecord(1));
    }
    QProcess adding;
    ASSERT_TRUE(StartAdding(adding, kTries, question ? 0 : 150));
    LoadMain(QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", N / "
                            "CHAINSAVE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"A\" & N & \"-1\") / CHAINSAVE / "
                            "CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"A\" & N & \"-2\") / CHAINSAVE / ") +
             (question ? "CONFMESS \"Avanti?\" / " : "") +
             "CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"A\" & N & \"-3\") / CHAINSAVE / CHAINCLOSE");
    QStringList expected, notSaved;
    for (int t = 1; t <= kTries; ++t) {
      quadro_.SetNumByName("N", t);
      QByteArray answer;
      operator_.meanwhile = [&] {
        test::GoStation(adding);
        answer = test::StationAnswer(adding);
      };
      if (!question) test::GoStation(adding);
      const Outcome run = Run();
      if (!question) answer = test::StationAnswer(adding);
      ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
      for (int k = 1; k <= 3; ++k) expected << QStringLiteral("A%1-%2").arg(t).arg(k);
      if (answer.startsWith("salvato ")) expected << QStringLiteral("B%1").arg(t);
      else notSaved << QString::fromLatin1(answer);
    }
    operator_.meanwhile = nullptr;
    EXPECT_TRUE(test::EndStation(adding)) << adding.readAllStandardError().toStdString();
    EXPECT_TRUE(notSaved.isEmpty()) << notSaved.join('|').toStdString();
    EXPECT_EQ(NotOnce(NamesOfQS(), expected), QStringList());
    auto table = TableOf("QS");
    ASSERT_TRUE(table->ReadRecord(1));
    EXPECT_EQ(table->GetNum("IMPORTO"), kTries);
    quadro_.CloseQuadro();
  }
}

// Two stations' runs add records to QS at the same moment, round after
// round: appended one by one, or as keyed rows of a quadro bound to a data
// section (different keys). Every round of both completes, and every
// record of both is there once.
TEST_F(RunStations, TwoRunsAddingAtOnceKeepEveryRecord) {
  constexpr int kRounds = 60;
  const struct {
    const char* what;
    const char* routine;
  } cases[] = {
      {"appended records",
       "CHAINOPEN \"QS\" / FOR I, 1, 5 / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(T & \"-\" & I) / CHAINSAVE / NEXT / "
       "CHAINCLOSE"},
      {"keyed rows", "EXTERNAL \"QS\" / FOR I, 1, 5 / TABLEINSERT R, \"QS\", \"NOME\", T(T & \"-\" & I) / "
                     "CALC SN, T(T & \"-\" & I) / CALC SB, I / SETRECTABLE R / TABLEPUT \"QS\" / NEXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(Dati() + "/QS.DAT");
    QProcess first, second;
    ASSERT_TRUE(StartRunning(first, c.routine, "A", kRounds, 0));
    ASSERT_TRUE(StartRunning(second, c.routine, "C", kRounds, 40));
    QStringList expected, answers;
    for (int round = 1; round <= kRounds; ++round) {
      test::GoStation(second);
      test::GoStation(first);
      for (QProcess* station : {&first, &second}) {
        const QByteArray answer = test::StationAnswer(*station);
        if (!answer.startsWith("terminato ")) answers << QString::fromUtf8(answer);
      }
      for (const char* tag : {"A", "C"})
        for (int k = 1; k <= 5; ++k) expected << QStringLiteral("%1%2-%3").arg(QLatin1String(tag)).arg(round).arg(k);
    }
    for (QProcess* station : {&first, &second})
      EXPECT_TRUE(test::EndStation(*station)) << station->readAllStandardError().toStdString();
    EXPECT_TRUE(answers.isEmpty()) << answers.join('|').toStdString();
    EXPECT_EQ(NotOnce(NamesOfQS(), expected), QStringList());
  }
}

}  // namespace
}  // namespace crv
