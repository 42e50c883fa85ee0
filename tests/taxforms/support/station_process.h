#pragma once
#include <QProcess>
#include <QStringList>
#include "support/stuck_bound.h"

// A second workstation for the tests: the crv_quadro_station tool (see its
// source for its two uses) started as a process of its own, told to go one
// line at a time, its answers read one line at a time.

namespace crv::test {

// The station's next line ("" when it has none within a minute).
inline QByteArray StationAnswer(QProcess& station) {
  while (!station.canReadLine())
    if (!station.waitForReadyRead(test::kStuckMs)) return {};
  return station.readLine().trimmed();
}

// Starts the station (the tool at program: the suites name it by their
// CRV_QUADRO_STATION_PATH); true when it is ready.
inline bool StartStation(QProcess& station, const QString& program, const QStringList& arguments) {
  station.start(program, arguments);
  return StationAnswer(station) == "pronto";
}

inline void GoStation(QProcess& station) {
  station.write("via\n");
  station.waitForBytesWritten(test::kStuckMs);  // now, not when the test next waits on this station
}

// Closes the station's input and waits for its end; true when it ended well.
inline bool EndStation(QProcess& station) {
  station.closeWriteChannel();
  return station.waitForFinished(test::kStuckMs) && station.exitStatus() == QProcess::NormalExit && station.exitCode() == 0;
}

}  // namespace crv::test
