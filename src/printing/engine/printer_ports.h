#pragma once
// The dot-matrix ports. LPT1-LPT3 are names only: the program folder's
// config/stampanti.ini maps each in its [PORTE] section to a device
// ("/dev/usb/lp0"), a file ("file:<path>", appended to) or a raw CUPS queue
// ("cups:<queue>", sent with `lp -d <queue> -o raw`).
#include <QByteArray>
#include <QString>

#include "common/outcome.h"

namespace crv {

struct TPortTarget {
  enum Kind { Unmapped, Device, File, Cups };
  Kind kind = Unmapped;
  QString target;  // device or file path, or queue name
};

TPortTarget ResolvePort(const QString& programFolder, const QString& portName);

// The codes that prepare the printer: ESC @ (reset); with sendPageLength
// ESC C n, n the form length in lines; ESC M (12 cpi) for print type 1, SI
// (condensed) for print type 2.
QByteArray PortInitCodes(int printType, bool sendPageLength, int formLines);

// Sends the bytes to the port; any failure (unmapped, not writable, the
// queue refusing the job) is "Dispositivo di stampa <port> non valido
// oppure non pronto".
Outcome SendToPort(const QString& programFolder, const QString& portName, const QByteArray& bytes);

}  // namespace crv
