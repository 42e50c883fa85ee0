#pragma once
#include <QDateTime>
#include <QString>

#include "common/currency.h"

namespace crv {

// Named values per year in FLAGVALUE of the company database: print status,
// VAT calculation status, last documents. Writers join the caller's nested
// transaction on the company connection; readers never fail (they answer
// the default).

// VALSTR of the row found by the last GetFlagValue; DATULTAGG of the row
// found by the last GetFlagValue or GetFlagString. Cleared by every read.
extern QString LastFlagText;
extern QDateTime LastFlagDate;

// VALNUM := value, VALSTR := text; a new row gets TIPO "#".
bool SetFlagValue(const QString& year, const QString& flagName, const QString& text, Currency value);
// SetFlagValue with -1 for true, 0 for false.
bool SetFlagBool(const QString& year, const QString& flagName, const QString& text, bool state);
// Lowers the stored value (0 when missing) by one step, not below value;
// writes nothing when value is not lower than it.
bool StepDownFlagValue(const QString& year, const QString& flagName, const QString& text, Currency value);
// VALSTR := text, VALNUM untouched; a new row gets TIPO "A".
bool SetFlagString(const QString& year, const QString& flagName, const QString& text);

Currency GetFlagValue(const QString& year, const QString& flagName, Currency fallback);
// True when the value (default -1 or 0) is -1.
bool GetFlagBool(const QString& year, const QString& flagName, bool fallback);
QString GetFlagString(const QString& year, const QString& flagName, const QString& fallback);

}  // namespace crv
