#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"

namespace crv::test {

// A quadro whose routine of N (its CHANGE routine) is a station's run: T
// the station's tag and round, I and R numbers to work with; its data
// sections are the tables named (table1=QS ...: slots 11, 12, ...), with
// slotFields the fields stored in them (by default SN and SB, the name and
// amount of the record slot 11 holds).
inline QString RunnerText(const QString& name = QStringLiteral("QR"), const QString& tables = QStringLiteral("table1=QS\n"),
                          const QString& slotFields = QStringLiteral(
                              "5 SN type=A col=1 row=6 width=10 pos=1 len=10 store=11\n"
                              "6 SB type=# col=1 row=7 width=12 dec=2 pos=11 store=11\n")) {
  return QStringLiteral(
             "[QUADRO]\nname=%1\ntitle=STAZIONE\nfolder=DATI\ndocumentation=%1\nrecord_size=40\nrecord_mode=0\n"
             "addressing=1\nempty_length=40\n")
             .arg(name) +
         tables +
         QStringLiteral(
             "\n[SCREEN]\n1|~ STAZIONE ~|\n1| T|\n1| N|\n1| I|\n1| R|\n\n"
             "[FIELDS]\n"
             "1 T type=A col=1 row=2 width=10 pos=1 len=10 store=1\n"
             "2 N type=# col=1 row=3 width=8 dec=0 pos=11 store=1\n"
             "3 I type=# col=1 row=4 width=8 dec=0 pos=19 store=1\n"
             "4 R type=# col=1 row=5 width=8 dec=0 pos=27 store=1\n") +
         slotFields;
}

// A station's run that reads QS and writes QB: stopped at its guards
// ("guardie"), it holds QS shared and QB alone.
inline QString ReadsQSWritesQB() {
  return QStringLiteral(
      "CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CHAINGETFIELD I, \"IMPORTO\" / CHAINCLOSE / "
      "CHAINOPEN \"QB\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", N(I + 1) / CHAINSAVE / CHAINCLOSE");
}

// Stations running routines and saving records of QS (the second quadro's
// layout, no records yet), each in a process of its own: the station tool
// (the suites name it by CRV_QUADRO_STATION_PATH, given to the sources that
// use it) at station_, set by the test's fixture.
class StationsFixture : public ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    ASSERT_FALSE(station_.isEmpty());
    ASSERT_TRUE(WriteQuadroFiles(ParsedSource(SecondQuadroText("QS")), Bin(), Dati()).Ok());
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
    return StartStation(station, station_,
                        Keys() + QStringList{"QS", "0", "1", QString::number(count), QString::number(lag)});
  }
  // Writes the runner quadro of that text with routine as its routine of N.
  bool WriteRunner(const QString& routine, const QString& text = RunnerText()) {
    QuadroSource runner = ParsedSource(text);
    return AssembleInto(runner, QStringLiteral("ENDPROGRAM / N: ") + routine + " / RETURN").Ok() &&
           WriteQuadroFiles(runner, Bin(), Dati()).Ok();
  }
  // A station running the routine of N of the runner quadro (written from
  // routine and text) each time it is told to, with T its tag and round; a
  // pause names the point of its commit where it stops, to be killed.
  bool StartRunning(QProcess& station, const QString& routine, const QString& tag, int count, int lag,
                    const QString& text = RunnerText(), const QString& pause = {}) {
    if (!WriteRunner(routine, text)) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pause.isEmpty()) environment.insert("CRV_COMMIT_PAUSE", pause);
    station.setProcessEnvironment(environment);
    const QString name = ParsedSource(text).Name();
    return StartStation(station, station_,
                        QStringList{"run"} + Keys() +
                            QStringList{name, "N", tag, QString::number(count), QString::number(lag)});
  }
  // QS with records of those names, amounts 0.
  void PutQS(const QStringList& names) {
    QFile::remove(Dati() + "/QS.DAT");
    auto table = TableOf("QS");
    for (int r = 1; r <= names.size(); ++r) {
      table->Quadro().ClearTableBuffer(1);
      table->PutText("NOME", names.at(r - 1));
      ASSERT_TRUE(table->WriteRecord(r));
    }
  }
  double AmountOfQS(int record) {
    auto table = TableOf("QS");
    return table->ReadRecord(record) ? table->GetNum("IMPORTO") : -1;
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

  QString station_;
  AnotherStationMeanwhile operator_;
};

}  // namespace crv::test
