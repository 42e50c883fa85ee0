/*
 * Answers look-ups and writes rows for customers and suppliers on whichever connection the caller
 * supplies: the global one for ANACOM, the company's for its registers, a third for NEWCOM.
 * Functions with an out-parameter reset it before reading, so the returned Outcome has to be
 * tested to tell a failed read from an empty result. UpdateAnacom finds its row through AnacomIdOf
 * and writes the columns of AnacomColumns, the list FindAnacomRow also reads, so a column added
 * there reaches both. No transaction is begun here; grouping several writes is up to the caller.
 */
#include "ledger/engine/counterparties.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/tax_codes.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/schema/ddl.h"
#include "data/table_tools.h"

namespace crv {
namespace {

// The text is built from the connection's LastError, so callers use this straight after the failed
// read, before another statement runs on that connection.
Outcome ReadFailure(TMAdoConnection& db, const QString& what) {
  return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura ") + what);
}

}  // namespace

// These names go unchanged into SQL text and FieldByName, so each must be a real column of ANACOM.
// A supplier gets the customer's ten plus eight more.
QStringList AnacomColumns(bool supplier) {
  QStringList columns = {"PIVA", "CODFISC", "DES", "RAGAUX", "INDANA", "CAP", "CITTA", "PR", "STATO", "PFISICA"};
  if (supplier) columns << QStringList{"COGNOME", "NOME", "DATNASC", "SESSO", "COMNASC", "PRNASC", "TIPOPREV", "PERCCPA"};
  return columns;
}

Outcome FindAnacomRow(TMAdoConnection& global, const QString& column, const QVariant& value, QVariantMap* row,
                      bool* found) {
  *found = false;
  row->clear();
  // A column name cannot be a bound parameter and is joined into the SQL text, so just these three
  // names are let through.
  if (column != QLatin1String("PIVA") && column != QLatin1String("CODFISC") && column != QLatin1String("ID"))
    return Outcome::Failure(QStringLiteral("Ricerca anagrafica comune non valida"));
  if (value.toString().trimmed().isEmpty()) return Outcome::Success();
  // The full supplier list is read for customers too, so the row holds the birth columns in either
  // case.
  const QStringList columns = AnacomColumns(true);
  QList<QVariantList> rows;
  // If several rows share the value, the lowest ID wins, as in AnacomIdOf, so both settle on the
  // same row. An ID is bound as an integer; text that is not a number becomes 0.
  if (!global.Select("SELECT ID, " + columns.join(", ") + " FROM ANACOM WHERE " + column + " = ? ORDER BY ID LIMIT 1",
                     {column == QLatin1String("ID") ? QVariant(value.toLongLong()) : QVariant(value.toString().trimmed())},
                     &rows))
    return ReadFailure(global, QStringLiteral("dell'anagrafica comune"));
  if (rows.isEmpty()) return Outcome::Success();
  row->insert(QStringLiteral("ID"), rows[0][0]);
  // Position 0 of the result is the ID, so column i sits at i + 1: PIVA, the first name, is read
  // from position 1.
  for (int i = 0; i < columns.size(); ++i) {
    QVariant v = rows[0][i + 1];
    // Just strings are trimmed; dates and numbers keep their type for the caller.
    if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
    row->insert(columns[i], v);
  }
  *found = true;
  return Outcome::Success();
}

// The VAT number takes precedence and there is no second attempt: when one is given and no row has
// it, the result is 0 even if the tax code is on file.
Outcome AnacomIdOf(TMAdoConnection& global, const QString& vatNumber, const QString& taxCode, qint64* id) {
  *id = 0;
  const bool byVat = !vatNumber.trimmed().isEmpty();
  const QString value = byVat ? vatNumber.trimmed() : taxCode.trimmed();
  if (value.isEmpty()) return Outcome::Success();
  bool ok = false;
  const QVariant found =
      global.SelectValue(byVat ? QStringLiteral("SELECT ID FROM ANACOM WHERE PIVA = ? ORDER BY ID LIMIT 1")
                               : QStringLiteral("SELECT ID FROM ANACOM WHERE CODFISC = ? ORDER BY ID LIMIT 1"),
                         {value}, &ok);
  // The ok flag is what separates a failed read from a search without a match, which succeeds with
  // id 0.
  if (!ok) return ReadFailure(global, QStringLiteral("dell'anagrafica comune"));
  *id = found.isNull() ? 0 : found.toLongLong();
  return Outcome::Success();
}

// Serves to spot duplicates before saving. An ownId that no row carries excludes nothing, so
// whichever row holds the value is reported.
Outcome OtherAnacomId(TMAdoConnection& global, const QString& column, const QString& value, qint64 ownId, qint64* id) {
  *id = 0;
  if (column != QLatin1String("PIVA") && column != QLatin1String("CODFISC"))
    return Outcome::Failure(QStringLiteral("Ricerca anagrafica comune non valida"));
  if (value.trimmed().isEmpty()) return Outcome::Success();
  bool ok = false;
  const QVariant found = global.SelectValue(
      "SELECT ID FROM ANACOM WHERE " + column + " = ? AND ID <> ? ORDER BY ID LIMIT 1", {value.trimmed(), ownId}, &ok);
  if (!ok) return ReadFailure(global, QStringLiteral("dell'anagrafica comune"));
  *id = found.isNull() ? 0 : found.toLongLong();
  return Outcome::Success();
}

// The map should hold every column of AnacomColumns(supplier), because a missing key yields an
// invalid QVariant that is still handed to the field. A customer's call leaves the supplier-only
// columns of an existing row as they were.
Outcome UpdateAnacom(TMAdoConnection& global, const QVariantMap& values, bool supplier) {
  const QString vat = values.value(QStringLiteral("PIVA")).toString().trimmed();
  const QString tax = values.value(QStringLiteral("CODFISC")).toString().trimmed();
  if (vat.isEmpty() && tax.isEmpty()) return Outcome::Success();
  qint64 id = 0;
  if (Outcome r = AnacomIdOf(global, vat, tax, &id); !r) return r;
  // The table can report trouble by throwing, unlike the connection's bool results; the catch
  // turns that into an Outcome so callers handle one kind of failure.
  try {
    TMAdoTable anacom(&global);
    anacom.SetTableName(QStringLiteral("ANACOM"));
    anacom.SetIndexName(QStringLiteral("PrimaryKey"));
    anacom.Open();
    // If the row disappears between the look-up and this seek, existing is false and the values go
    // into a new row.
    const bool existing = id > 0 && SeekKey(anacom, TKeyValues{TKeyValue(KeyKind::Variant, QVariant(id))});
    if (existing)
      anacom.Edit();
    else
      anacom.Append();
    // Stamping needs the record already in edit or append state. If it fails, Cancel drops the
    // pending record and nothing is posted.
    if (!(existing ? StampChangedRecord(anacom) : StampNewRecord(anacom))) {
      anacom.Cancel();
      return Outcome::Failure(QStringLiteral("Errore di aggiornamento dell'anagrafica comune"));
    }
    for (const QString& column : AnacomColumns(supplier)) {
      const QVariant v = values.value(column);
      TField* field = anacom.FieldByName(column);
      // A birth date that does not convert to a valid QDate empties the field instead of storing
      // the raw value.
      if (column == QLatin1String("DATNASC")) {
        const QDate date = v.toDate();
        if (date.isValid())
          field->SetValue(date);
        else
          field->Clear();
      } else if (column == QLatin1String("CODFISC") && v.toString().trimmed().isEmpty() && existing) {
        continue;  // a blank never overwrites the register's tax code
      } else {
        field->SetValue(v);
      }
    }
    anacom.Post();
    anacom.Close();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

Outcome OtherCounterpartyWithVat(CompanyContext& company, const QString& table, const QString& vatNumber,
                                 const QString& ownCode, QString* name) {
  name->clear();
  // The table name is joined into the SQL text, so it must be one of the two registers.
  if (table != QLatin1String("CLIENTI") && table != QLatin1String("FORNITO"))
    return Outcome::Failure(QStringLiteral("Archivio non valido"));
  if (vatNumber.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  TMAdoConnection& db = company.Connection();
  // The row's own code is left out, so saving a counterparty unchanged does not report itself.
  // Among several others, the lowest COD supplies the name.
  if (!db.Select("SELECT DES FROM " + table + " WHERE PIVA = ? AND COD <> ? ORDER BY COD LIMIT 1",
                 {vatNumber.trimmed(), ownCode}, &rows))
    return ReadFailure(db, table);
  if (!rows.isEmpty()) *name = rows[0][0].toString().trimmed();
  return Outcome::Success();
}

QString NextCounterpartyCode(CompanyContext& company, bool supplier, int fieldWidth) {
  const QString table = supplier ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI");
  TMAdoConnection& db = company.Connection();
  bool read = false;
  // INT(COD) ranks by number, so "10" beats "9", which text order would reverse. Equal numbers
  // such as "4" and "00004" are settled by text, giving "00004" and so the wider habit.
  const QString highest =
      db.SelectValue("SELECT COD FROM " + table + " WHERE COD >= ? AND COD <= ? ORDER BY INT(COD) DESC, COD LIMIT 1",
                     {QStringLiteral("0"), QString(20, QLatin1Char('9'))}, &read)
          .toString()
          .trimmed();
  // A highest code "00004" in a field of 8 gives width 5; an empty register or a failed read gives
  // 8. With "999" in a field of 6, an empty answer at width 3 leads to a second try at 4.
  const int width = read && !highest.isEmpty() ? std::min<int>(highest.size(), fieldWidth) : fieldWidth;
  QString next = NextNumericCodeOn(db, table, width);
  // The counter outgrew the codes' width: one digit more, up to the field's.
  if (next.isEmpty() && width < fieldWidth) next = NextNumericCodeOn(db, table, width + 1);
  return next;
}

Outcome CounterpartyDeleteRefusals(CompanyContext& company, bool supplier, const QString& code, const QString& key,
                                   QStringList* messages) {
  messages->clear();
  TMAdoConnection& db = company.Connection();
  Outcome first = Outcome::Success();
  // A failed read adds its message as well, so a table that cannot be read counts against
  // deletion. The first failure is kept and returned, while the remaining test still runs.
  auto test = [&](const QString& sql, const QString& value, const QString& message) {
    bool ok = false;
    const QVariant found = db.SelectValue(sql, {value}, &ok);
    if (!ok && first) first = ReadFailure(db, QString());
    if (!ok || (found.isValid() && !found.isNull())) messages->append(message);
  };
  // Without a stored key the account is built from the code: supplier "00012" becomes "F-00012", a
  // customer "C-00012".
  const QString accountKey = key.isEmpty() ? (supplier ? "F-" : "C-") + code : key;
  test(QStringLiteral("SELECT 1 FROM MOVCON WHERE KEYCONTO = ? LIMIT 1"), accountKey,
       supplier ? QStringLiteral("Fornitore movimentato non è possibile cancellare")
                : QStringLiteral("Cliente movimentato non è possibile cancellare"));
  test(supplier ? QStringLiteral("SELECT 1 FROM CESPITINEW WHERE CODFOR = ? LIMIT 1")
                : QStringLiteral("SELECT 1 FROM CESPITINEW WHERE CODCLI = ? LIMIT 1"),
       code,
       supplier ? QStringLiteral("Fornitore utilizzato in archivio cespiti non è possibile cancellare")
                : QStringLiteral("Cliente utilizzato in archivio cespiti non è possibile cancellare"));
  return first;
}

// The Outcome tells whether the check could run; the refusal itself is in message. An empty
// account passes without a query.
Outcome SummaryAccountRefusal(CompanyContext& company, bool supplier, const QString& account, QString* message) {
  message->clear();
  if (account.trimmed().isEmpty()) return Outcome::Success();
  bool ok = false;
  TMAdoConnection& db = company.Connection();
  const QVariant kind = db.SelectValue(QStringLiteral("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?"),
                                       {account.trimmed()}, &ok);
  if (!ok) return ReadFailure(db, QStringLiteral("DESCONTI"));
  // An account missing from DESCONTI is refused like one of the wrong kind: for a supplier,
  // TIPOCONTO 1 differs from 2 and sets the message.
  if (kind.isNull() || kind.toInt() != (supplier ? 2 : 1))
    *message = QStringLiteral("Il conto indicato non di tipo ") +
               (supplier ? QStringLiteral("\"Riepilogo fornitori\"") : QStringLiteral("\"Riepilogo clienti\""));
  return Outcome::Success();
}

namespace {

// The column is placed in the SQL text, so it must come from a literal in the code, as in the two
// callers below, and never from typed input.
Outcome TownBy(TMAdoConnection& tables, const char* column, const QString& value, Municipality* town) {
  *town = Municipality();
  if (value.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  if (!tables.Select(QStringLiteral("SELECT DES, PROV FROM NEWCOM WHERE %1 = ? ORDER BY COD LIMIT 1")
                         .arg(QLatin1String(column)),
                     {value.trimmed()}, &rows))
    return ReadFailure(tables, QStringLiteral("dei comuni"));
  if (!rows.isEmpty()) {
    town->found = true;
    town->name = rows[0][0].toString().trimmed();
    town->province = rows[0][1].toString().trimmed();
  }
  return Outcome::Success();
}

}  // namespace

// When several towns share a postal code, the one with the lowest COD is returned.
Outcome MunicipalityOfPostalCode(TMAdoConnection& tables, const QString& postalCode, Municipality* town) {
  return TownBy(tables, "CAP", postalCode, town);
}

Outcome MunicipalityOfCode(TMAdoConnection& tables, const QString& code, Municipality* town) {
  return TownBy(tables, "COD", code, town);
}

// The result depends on the tax code alone: true may come with an empty place and province.
bool DecodeBirthData(TMAdoConnection& tables, const QString& taxCode, BirthData* birth, const QDate& today) {
  *birth = BirthData();
  QString municipality, sex;
  QDate date;
  if (!DecodeTaxCode(taxCode.trimmed().toUpper(), &municipality, &sex, &date, today)) return false;
  birth->date = date;
  birth->sex = sex == QLatin1String("M") ? 1 : sex == QLatin1String("F") ? 2 : 0;
  Municipality town;
  // A failed read of NEWCOM is treated like an unknown town, keeping the date and sex already
  // decoded.
  if (MunicipalityOfCode(tables, municipality, &town) && town.found) {
    birth->place = town.name;
    birth->province = town.province;
  }
  return true;
}

}  // namespace crv
