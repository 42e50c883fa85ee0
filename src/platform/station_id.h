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

// The computer's name (its host name), as the office knows the workstation.
QString GetStationName();
void SetStationNameOverride(const QString& name);

// What tells this start of the computer from its earlier and later ones:
// 16 upper-case hexadecimal digits, empty when it cannot be read. Two
// processes with the same value run on one system, and see each other's
// locks on a folder (folder_beacon.h).
QString GetStartId();
// Replaces it for this process (empty text restores the computer's): a
// process of this machine acting as a station of another computer.
void SetStartIdOverride(const QString& startId);

}  // namespace crv
