#pragma once
#include <QString>

namespace crv {

// The installation serial names the transfers this installation sends
// (T-<serial>-<progressive>.mdb) and travels inside them. It is kept in the
// installation file (config/installazione.ini, [INSTALLAZIONE] Seriale):
// twelve upper-case letters and digits, safe inside a file name.

// The kept serial; empty when there is none or it is not a valid one.
QString ReadInstallationSerial(const QString& installationFile);

// The kept serial, or a new one written to the file first. The named lock
// "SERIALE" in the data root keeps two workstations from writing two
// serials; the second one reads the first's. Empty when the file cannot be
// written.
QString EnsureInstallationSerial(const QString& installationFile);

bool IsValidInstallationSerial(const QString& serial);

}  // namespace crv
