#pragma once
#include <QString>

namespace crv {

// The workstation's identity: 8 upper-case hexadecimal digits derived from
// the machine id, "00000000" when it cannot be read. It names the station in
// the lock files of the shared program folder.
QString GetStationId();

// The identity as derived from the given machine-id file.
QString StationIdFromMachineIdFile(const QString& path);

// Replaces the identity of this process (empty text restores the machine's).
// Lets two processes of one machine act as two workstations.
void SetStationIdOverride(const QString& stationId);

}  // namespace crv
