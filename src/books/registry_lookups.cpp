/*
 * Answers lookups in two databases, the company registry and the common tables, and copies a
 * registry company's address to the subjects kept at it. Registry and Tables yield null when their
 * database is not available, and each function tests for that before querying. The lookups report
 * no match and a failed query alike, as an empty text or a record with Found false; only the
 * address copy tells failure apart, through its bool.
 */
#include "books/registry_lookups.h"

#include <QRegularExpression>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv {

namespace {

// Table and column names ([name]: an unknown column is an error, never
// read as text) come from the program's own code; they cannot be
// bound, so only plain names are accepted.
bool PlainName(const QString& name) {
  // A space, quote or bracket makes the name fail, so it cannot end the quoting around it in the
  // SQL text.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return plain.match(name).hasMatch();
}

TMAdoConnection* Registry() {
  // A live connection is not enough: RegistryDatabaseOpen must be set as well.
  return DataControl && RegistryDatabaseOpen && DataControl->DBPennark.Connected() ? &DataControl->DBPennark
                                                                                   : nullptr;
}

TMAdoConnection* Tables() {
  return DataControl && DataControl->DBTabelle.Connected() ? &DataControl->DBTabelle : nullptr;
}

// The first row as column name -> value; empty when none or on error.
QVariantMap FirstRow(TMAdoConnection& db, const QString& sql, const QVariantList& params) {
  QList<QVariantList> rows;
  QStringList columns;
  QVariantMap row;
  if (!db.Select(sql, params, &rows, &columns) || rows.isEmpty()) return row;
  // Keys are stored in capitals, so code that reads the map directly must ask in capitals; Text
  // converts the name itself.
  for (int i = 0; i < columns.size(); ++i) row.insert(columns[i].toUpper(), rows[0][i]);
  return row;
}

QString Text(const QVariantMap& row, const QString& column) {
  // A column the row lacks gives an empty text, not an error.
  return row.value(column.toUpper()).toString().trimmed();
}

}  // namespace

QString LookupRegistryCompany(const QString& taxCode, const QString& column) {
  TMAdoConnection* db = Registry();
  if (taxCode.isEmpty() || !db || !PlainName(column)) return QString();
  // COD is already selected, so asking for COD itself needs no second column and the answer is at
  // index 0; any other column is at index 1. If several companies share the tax code, the first
  // row returned is used, and no order is requested.
  const bool codOnly = column.compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0;
  const QString sql = codOnly ? QStringLiteral("SELECT COD FROM ANADITTE WHERE CODFISC = ?")
                              : QStringLiteral("SELECT COD, [%1] FROM ANADITTE WHERE CODFISC = ?").arg(column);
  QList<QVariantList> rows;
  if (!db->Select(sql, {taxCode}, &rows) || rows.isEmpty()) return QString();
  return rows[0][codOnly ? 0 : 1].toString().trimmed();
}

bool PropagateRecordsKeepingAddress(const QString& registryCode) {
  TMAdoConnection* db = Registry();
  // Tested before the connection, so an empty code succeeds even when the registry is not open.
  if (registryCode.isEmpty()) return true;
  return db && PropagateRecordsKeepingAddress(*db, registryCode);
}

bool PropagateRecordsKeepingAddress(TMAdoConnection& db, const QString& registryCode) {
  if (registryCode.isEmpty()) return true;
  QList<QVariantList> found;
  QStringList columns;
  if (!db.Select(QStringLiteral("SELECT * FROM ANADITTE WHERE COD = ?"), {registryCode}, &found, &columns))
    return false;
  // An unknown company leaves nothing to copy and counts as success; only a failed query gives
  // false.
  if (found.isEmpty()) return true;
  QVariantMap company;
  for (int i = 0; i < columns.size(); ++i) company.insert(columns[i].toUpper(), found[0][i]);
  const QDate changed = DateFromSql(company.value("DOMDATVAR"));
  // The order must match the question marks of the UPDATE: eleven values for the SET columns, then
  // the code for the WHERE. An invalid change date is stored as null.
  const QVariantList values = {company.value("DOMCOD"),       company.value("DOMCITTA"),
                               company.value("DOMCAP"),       company.value("DOMPR"),
                               company.value("DOMTIPOLOGIA"), company.value("DOMVIA"),
                               company.value("DOMNUMCIV"),    company.value("DOMFRAZIONE"),
                               company.value("TEL"),          company.value("FAX"),
                               changed.isValid() ? QVariant(SqlDate(changed)) : QVariant(),
                               registryCode};
  // One statement: every subject kept there or none.
  return db.Execute(QStringLiteral("UPDATE ANASCRI SET SCRCONCOD = ?, SCRCONCITTA = ?, SCRCONCAP = ?, "
                                   "SCRCONPR = ?, SCRCONTIPOLOGIA = ?, SCRCONVIA = ?, SCRCONNUMCIV = ?, "
                                   "SCRCONFRAZIONE = ?, SCRCONTEL = ?, SCRCONFAX = ?, SCRCONDATVAR = ? "
                                   "WHERE SCRCONSOGG = ?"),
                    values);
}

QString FindAteco2007Code(const QString& oldCode) {
  TMAdoConnection* db = Tables();
  if (oldCode.trimmed().isEmpty() || !db) return QString();
  // Each row of ATT2007 can hold old codes in the columns OLDCOD1 to OLDCOD23. They are tried one
  // query at a time among rows with NRIG 0, so the lowest numbered column that matches wins.
  for (int n = 1; n <= 23; ++n) {
    bool ok = false;
    const QVariant cod = db->SelectValue(
        QStringLiteral("SELECT COD FROM ATT2007 WHERE OLDCOD%1 = ? AND NRIG = 0").arg(n), {oldCode}, &ok);
    // A failed query ends the search with an empty answer and does not go on to the next column.
    if (!ok) break;
    if (cod.isValid()) return cod.toString();
  }
  return QString();
}

void LookupMunicipality(const QString& nameOrCode, bool byCode, TRecInfoComune& record) {
  // Reset first, so an early return never leaves the result of an earlier lookup.
  record = TRecInfoComune();
  TMAdoConnection* db = Tables();
  if (nameOrCode.trimmed().isEmpty() || !db) return;
  QString key = nameOrCode.toUpper();
  // Maps common spellings to those searched for in DES: "Jesolo" is raised to "JESOLO" and then
  // becomes "IESOLO".
  if (key == QLatin1String("JESOLO")) key = QStringLiteral("IESOLO");
  else if (key == QLatin1String("REGGIO CALABRIA")) key = QStringLiteral("REGGIO DI CALABRIA");
  else if (key == QLatin1String("REGGIO EMILIA")) key = QStringLiteral("REGGIO NELL'EMILIA");
  const QVariantMap row = FirstRow(*db,
                                   byCode ? QStringLiteral("SELECT * FROM NEWCOM WHERE COD = ?")
                                          : QStringLiteral("SELECT * FROM NEWCOM WHERE DES = ?"),
                                   {key});
  // Covers both no row and a row with an empty code.
  if (row.value("COD").toString().isEmpty()) return;
  record.Found = true;
  record.Code = row.value("COD").toString();
  record.Name = row.value("DES").toString();
  record.PostCode = row.value("CAP").toString();
  record.Province = row.value("PROV").toString();
  record.RegionCode = row.value("CODREG").toString();
  record.AuthorityCode = row.value("CODENTE").toString();
}

void LookupFiscalCodeTable(const QString& table, const QString& code, const QString& extraColumn,
                           TRecInfoTabFisc& record) {
  record = TRecInfoTabFisc();
  TMAdoConnection* db = Tables();
  // The table name becomes part of the SQL text and must be plain. extraColumn needs no such test,
  // because it only picks a value from the row already fetched.
  if (table.isEmpty() || code.isEmpty() || !db || !PlainName(table)) return;
  const QVariantMap row = FirstRow(*db, QStringLiteral("SELECT * FROM \"%1\" WHERE COD = ?").arg(table), {code});
  if (row.isEmpty()) return;
  record.Found = true;
  record.Des = Text(row, "DES");
  record.Cod740 = Text(row, "COD740");
  record.Cod750 = Text(row, "COD750");
  record.Cod760 = Text(row, "COD760");
  record.Cod761 = Text(row, "COD761");
  record.Cod770 = Text(row, "COD770");
  record.OkConc = Text(row, "OKCONC");
  // A missing or null ALIQUOTA becomes 0, and so does TIPOCDC below.
  record.Aliquota = Currency::FromDouble(row.value("ALIQUOTA").toDouble());
  record.TipoCdc = row.value("TIPOCDC").toInt();
  record.OkSoci = Text(row, "OKSOCI");
  record.OkAmm = Text(row, "OKAMM");
  record.OkColl = Text(row, "OKCOLL");
  record.OkAss = Text(row, "OKASS");
  if (!extraColumn.isEmpty()) record.Extra = Text(row, extraColumn);
}

}  // namespace crv
