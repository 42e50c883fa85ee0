#include <QProcess>
#include <gtest/gtest.h>

#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"

namespace crv {
namespace {

// The quadro a station's runs run in: its routine of N (its CHANGE
// routine) is the run, T the station's tag and round, SN and SB the name
// and amount of the record its slot QS holds.
QString RunnerText() {
  return QStringLiteral(
      "[QUADRO]\nname=QR\ntitle=STAZIONE\nfolder=DATI\ndocumentation=QR\nrecord_size=40\nrecord_mode=0\n"
      "addressing=1\nempty_length=40\ntable1=QS\n\n[SCREEN]\n1|~ STAZIONE ~|\n1| T|\n1| N|\n1| I|\n1| R|\n\n"
      "[FIELDS]\n"
      "1 T type=A col=1 row=2 width=10 pos=1 len=10 store=1\n"
      "2 N type=# col=1 row=3 width=8 dec=0 pos=11 store=1\n"
      "3 I type=# col=1 row=4 width=8 dec=0 pos=19 store=1\n"
      "4 R type=# col=1 row=5 width=8 dec=0 pos=27 store=1\n"
      "5 SN type=A col=1 row=6 width=10 pos=1 len=10 store=11\n"
      "6 SB type=# col=1 row=7 width=12 dec=2 pos=11 store=11\n");
}

// Stations adding records to QS (the second quadro's layout, no records
// yet) by runs and by saves, each in a process of its own.
class RunStations : public test::ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText("QS")), Bin(), Dati()).Ok());
    QFile::remove(Dati() + "/QS.DAT");
    quadro_.SetHost(&operator_);
  }
  void TearDown() override {
    quadro_.SetHost(&recording_);
    ReachQuadri::TearDown();
  }
  QStringList Keys() { return {DataRoot, "2011", "F24", "0001"}; }
  // A station adding a record each time it is told to, as an operator's
  // new record: "B" and the round.
  bool StartAdding(QProcess& station, int count, int lag) {
    return test::StartStation(station, QStringLiteral(CRV_QUADRO_STATION_PATH), Keys() + QStringList{"QS", "0", "1", QString::number(count), QString::number(lag)});
  }
  // A station running QR's routine of N (written from routine) each time it
  // is told to, with T its tag and round.
  bool StartRunning(QProcess& station, const QString& routine, const QString& tag, int count, int lag) {
    QuadroSource runner = test::ParsedSource(RunnerText());
    if (!test::AssembleInto(runner, QStringLiteral("ENDPROGRAM / N: ") + routine + " / RETURN").Ok()) return false;
    if (!WriteQuadroFiles(runner, Bin(), Dati()).Ok()) return false;
    return test::StartStation(station, QStringLiteral(CRV_QUADRO_STATION_PATH), QStringList{"run"} + Keys() +
                                           QStringList{"QR", "N", tag, QString::number(count), QString::number(lag)});
  }
  // How many times each name is in QS's records.
  QMap<QString, int> NamesOfQS() {
    QMap<QString, int> names;
    auto table = TableOf("QS");
    for (int r = 1; r <= RecordsOf("QS"); ++r)
      if (table->ReadRecord(r)) ++names[table->GetText("NOME")];
    return names;
  }
  // The names expected once each and not there once.
  static QStringList NotOnce(const QMap<QString, int>& names, const QStringList& expected) {
    QStringList wrong;
    for (const QString& name : expected)
      if (names.value(name) != 1) wrong << name + "x" + QString::number(names.value(name));
    return wrong;
  }

  test::AnotherStationMeanwhile operator_;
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
