/*
 * Keeps named values per year as rows of FLAGVALUE in the company database. Every setter ends in
 * WriteFlag, which updates the row or inserts it inside a nested transaction, and every getter
 * goes through ReadFlag. Truth values are numbers, -1 and 0, and share the numeric path. Getters
 * also leave side results in LastFlagText and LastFlagDate, which the caller must pick up before
 * the next read, including the one inside StepDownFlagValue.
 */
#include "books/flag_values.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv {

QString LastFlagText;
QDateTime LastFlagDate;

namespace {

// Column widths of FLAGVALUE: a longer value is an error, never cut.
constexpr int kYearWidth = 4;
constexpr int kNameWidth = 30;
constexpr int kTextWidth = 60;

// Null without a connected company database; writers then answer false and readers their fallback.
TMAdoConnection* Company() {
  return DataControl && DataControl->DBDitta.Connected() ? &DataControl->DBDitta : nullptr;
}

// Writes one row: the value columns given, DATULTAGG and CODOP; a new row
// gets its key and kind.
bool WriteFlag(const QString& year, const QString& flagName, const QString& kind, const QString& text,
               const QVariant& value) {
  TMAdoConnection* db = Company();
  if (!db || year.isEmpty() || flagName.isEmpty()) return false;
  // Tested before BeginNested, so a refused value leaves no transaction open. A text of 61
  // characters is refused.
  if (year.size() > kYearWidth || flagName.size() > kNameWidth || text.size() > kTextWidth) return false;
  if (!db->BeginNested()) return false;
  bool ok = false;
  const QVariant exists = db->SelectValue(
      QStringLiteral("SELECT 1 FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?"), {year, flagName}, &ok);
  // ok tells a failed query from a missing row; without it a failed read would lead to an INSERT.
  const bool found = ok && exists.isValid();
  const QString now = SqlDateTime(Now());
  // An invalid value marks a text-only write: an update leaves VALNUM alone, an insert stores null
  // there. The kind is written by the insert only, so an existing row keeps its TIPO.
  const bool withValue = value.isValid();
  if (ok && found) {
    ok = withValue ? db->Execute(QStringLiteral("UPDATE FLAGVALUE SET VALNUM = ?, VALSTR = ?, DATULTAGG = ?, "
                                                "CODOP = ? WHERE ANNO = ? AND FLAGNAME = ?"),
                                 {value, text, now, OperatorCode, year, flagName})
                   : db->Execute(QStringLiteral("UPDATE FLAGVALUE SET VALSTR = ?, DATULTAGG = ?, CODOP = ? "
                                                "WHERE ANNO = ? AND FLAGNAME = ?"),
                                 {text, now, OperatorCode, year, flagName});
  } else if (ok) {
    ok = db->Execute(QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {year, flagName, kind, withValue ? value : QVariant(), text, now, OperatorCode});
  }
  if (!ok) {
    db->RollbackNested();
    return false;
  }
  return db->CommitNested();
}

// The row's VALNUM, VALSTR and DATULTAGG; false when there is none.
bool ReadFlag(const QString& year, const QString& flagName, QVariantList& row) {
  TMAdoConnection* db = Company();
  if (!db) return false;
  QList<QVariantList> rows;
  if (!db->Select(QStringLiteral("SELECT VALNUM, VALSTR, DATULTAGG FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?"),
                  {year, flagName}, &rows) ||
      rows.isEmpty())
    return false;
  row = rows[0];
  return true;
}

}  // namespace

bool SetFlagValue(const QString& year, const QString& flagName, const QString& text, Currency value) {
  return WriteFlag(year, flagName, QStringLiteral("#"), text, value.ToDouble());
}

bool SetFlagBool(const QString& year, const QString& flagName, const QString& text, bool state) {
  return SetFlagValue(year, flagName, text, Currency::FromUnits(state ? -1 : 0));
}

bool StepDownFlagValue(const QString& year, const QString& flagName, const QString& text, Currency value) {
  const Currency stored = GetFlagValue(year, flagName, Currency());
  if (!(value < stored)) return true;
  // Stored 10 with value 7 gives 9; stored 7.5 with value 7 would give 6.5 and is held at 7.
  Currency lowered = stored - Currency::FromUnits(1);
  if (value > lowered) lowered = value;
  return SetFlagValue(year, flagName, text, lowered);
}

bool SetFlagString(const QString& year, const QString& flagName, const QString& text) {
  return WriteFlag(year, flagName, QStringLiteral("A"), text, QVariant());
}

Currency GetFlagValue(const QString& year, const QString& flagName, Currency fallback) {
  LastFlagText.clear();
  LastFlagDate = QDateTime();
  QVariantList row;
  if (!ReadFlag(year, flagName, row)) return fallback;
  LastFlagText = row[1].toString();
  LastFlagDate = DateTimeFromSql(row[2]);
  // The fallback is for a missing row only: a row whose VALNUM is null, as SetFlagString inserts
  // it, reads as 0.
  return Currency::FromDouble(row[0].toDouble());
}

bool GetFlagBool(const QString& year, const QString& flagName, bool fallback) {
  // The fallback travels in the stored encoding, and only exactly -1 is true; a stored 1 reads as
  // false.
  return GetFlagValue(year, flagName, Currency::FromUnits(fallback ? -1 : 0)) == Currency::FromUnits(-1);
}

QString GetFlagString(const QString& year, const QString& flagName, const QString& fallback) {
  // LastFlagText stays empty here even when a row is found, since the text is the return value.
  LastFlagText.clear();
  LastFlagDate = QDateTime();
  QVariantList row;
  if (!ReadFlag(year, flagName, row)) return fallback;
  LastFlagDate = DateTimeFromSql(row[2]);
  return row[1].toString();
}

}  // namespace crv
