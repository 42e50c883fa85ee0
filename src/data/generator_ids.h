#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// A new id from a generator table (IDDOC, IDWIZ) of the company database:
// a row is appended and its autonumber read; every id drawn leaves its row.
// A table briefly locked by another workstation is tried again, 6 attempts
// 500 ms apart; 0 when none could be drawn.
qint64 NewGeneratorId(const QString& table);
qint64 NewGeneratorId(TMAdoConnection& connection, const QString& table);

}  // namespace crv
