/*
 * Lists the PROGSEZ rows of one year in an in-memory table and writes a corrected row back. The
 * list has to be defined before it is loaded, since loading only empties it and appends to the
 * fields laid down there. Each listed row also gets a register name, computed from its activity
 * and kind rather than read. A correction goes straight to the database by the four-part key and
 * does not touch the list, so a caller that wants to show it loads the list again.
 */
#include "yearend/engine/register_counters.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// A date as stored; an empty one leaves the field empty.
void SetDate(TMemDataSet& list, const char* field, const QVariant& stored) {
  const QDate date = DateFromSql(stored);
  if (date.isValid())
    list.FieldByName(F(field))->SetAsDate(date);
  else
    list.FieldByName(F(field))->Clear();
}

}  // namespace

// The activity is tried before the kind because kinds 1 and 2 occur in both tables: "BOLLE" with
// "1" gives "Bolle ricevute", while an activity outside the first table gives "Acquisti". Only the
// activity is trimmed; the kind must match exactly.
QString RegisterName(const QString& activity, const QString& kind) {
  const QString a = activity.trimmed();
  const struct {
    const char* activity;
    const char* received;
    const char* issued;
  } documents[] = {{"BOLLE", "Bolle ricevute", "Bolle emesse"},
                   {"ORDIN", "Ordini a forn.", "Ordini clienti"},
                   {"ALTRI", "Prev/Altri forn.", "Prev/Altri clienti"}};
  for (const auto& d : documents)
    if (a == QLatin1String(d.activity)) {
      if (kind == QLatin1String("1")) return QString::fromUtf8(d.received);
      if (kind == QLatin1String("2")) return QString::fromUtf8(d.issued);
      // A listed activity does not fall through to the second table, so "BOLLE" with kind "5" is
      // "..." and not "Giornale".
      return QStringLiteral("...");
    }
  const struct {
    const char* kind;
    const char* name;
  } registers[] = {{"1", "Acquisti"},     {"2", "Fatt. emesse"}, {"3", "Corrispettivi"}, {"5", "Giornale"},
                   {"7", "Unico Art.39"}, {"R", "Riep. IVA"},    {"C", "Cespiti"}};
  for (const auto& r : registers)
    if (kind == QLatin1String(r.kind)) return QString::fromUtf8(r.name);
  return QStringLiteral("...");
}

void DefineCounterList(TMemDataSet& list) {
  // The definitions are replaced while the table is closed, so a list already in use can be
  // defined again.
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  d.Add(F("CODATT"), ftString, 5);
  d.Add(F("TIPOREG"), ftString, 1);
  d.Add(F("REGISTRO"), ftString, 20);
  d.Add(F("SEZ"), ftString, 1);
  d.Add(F("NRPROT"), ftInteger);
  d.Add(F("DATULTREG"), ftDate);
  d.Add(F("STPNRPAG"), ftInteger);
  d.Add(F("STPDATREG"), ftDate);
  d.Add(F("STPNRDOC"), ftInteger);
  d.Add(F("STPSERIE"), ftString, 3);
  list.Open();
}

Outcome LoadRegisterCounters(CompanyContext& company, const QString& year, TMemDataSet& list) {
  list.EmptyTable();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT CODATT, TIPOREG, SEZ, NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE "
                               "FROM PROGSEZ WHERE ANNO = ? ORDER BY CODATT, TIPOREG, SEZ"));
  if (!read.Query({year})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) {
    list.Append();
    list.FieldByName(F("CODATT"))->SetAsString(read.Text(0));
    list.FieldByName(F("TIPOREG"))->SetAsString(read.Text(1));
    list.FieldByName(F("REGISTRO"))->SetAsString(RegisterName(read.Text(0), read.Text(1)));
    list.FieldByName(F("SEZ"))->SetAsString(read.Text(2));
    list.FieldByName(F("NRPROT"))->SetAsInteger(int(read.Int(3)));
    SetDate(list, "DATULTREG", read.Value(4));
    list.FieldByName(F("STPNRPAG"))->SetAsInteger(int(read.Int(5)));
    SetDate(list, "STPDATREG", read.Value(6));
    list.FieldByName(F("STPNRDOC"))->SetAsInteger(int(read.Int(7)));
    list.FieldByName(F("STPSERIE"))->SetAsString(read.Text(8));
    list.Post();
  }
  // The loop ends both after the last row and on a failed read, and only the error text tells them
  // apart. On failure the list keeps the rows appended so far.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  list.First();
  return Outcome::Success();
}

Outcome UpdateRegisterCounter(CompanyContext& company, const QString& activity, const QString& kind,
                              const QString& section, const QString& year, const CounterEdit& edit, bool* written) {
  *written = false;
  bool ok[3] = {};
  // All three numbers are parsed before anything is written, so one bad text such as "12a" keeps
  // the other numbers and the dates from being written too.
  const qint64 numbers[3] = {edit.NRPROT.trimmed().toLongLong(&ok[0]), edit.STPNRPAG.trimmed().toLongLong(&ok[1]),
                             edit.STPNRDOC.trimmed().toLongLong(&ok[2])};
  // Success here does not mean a row was changed; the caller has to look at *written as well.
  if (!ok[0] || !ok[1] || !ok[2]) return Outcome::Success();
  Prepared update(company.Connection(),
                  QStringLiteral("UPDATE PROGSEZ SET NRPROT = ?, STPNRPAG = ?, STPNRDOC = ?, DATULTREG = ?, "
                                 "STPDATREG = ? WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ? AND ANNO = ?"));
  if (!update.Execute({numbers[0], numbers[1], numbers[2], SqlDate(edit.DATULTREG), SqlDate(edit.STPDATREG), activity,
                       kind, section, year}))
    return Outcome::Failure(update.Error());
  *written = update.Changes() > 0;
  return Outcome::Success();
}

}  // namespace crv
