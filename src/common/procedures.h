#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

// Every function of the program has a procedure number from 1 to 2000.
// Some carry a code name (usually the table the function keeps) and a
// description shown to the operator.
constexpr int ProcedureCount = 2000;

struct ProcedureTable {
  // Empty texts for numbers outside 1..2000 or without an entry.
  static QString CodeName(int n);
  static QString Description(int n);
};

// The lowest procedure number whose code name is exactly codeName; 0 when
// none is.
int FindProcedure(const QString& codeName);

// The station access bytes of the operator logged in here: byte n-1 belongs
// to procedure n, and "X" refuses it at this station.
QByteArray& StationAccessBytes();

// Reads TRACE.<operatorCode> from the program folder (name matched without
// regard to case). A missing file refuses nothing; a shorter file refuses
// only what it holds; bytes past 2000 are ignored. A file that exists but
// cannot be read refuses every procedure (the check cannot run) and gives
// false.
bool LoadStationAccessBytes(const QString& programFolder, const QString& operatorCode);

// False when procedure n is refused at this station.
bool IsProcedureAllowedAtStation(int n);
// The message shown when it is: its description, a carriage return and
// "Accesso non consentito alla stazione corrente".
QString StationRefusalMessage(int n);

}  // namespace crv
