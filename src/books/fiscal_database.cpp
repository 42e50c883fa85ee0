/*
 * Manages the one shared connection to the tax-return database and reads from it.
 * OpenFiscalDatabase has to succeed before the lookups, which otherwise return an empty result
 * instead of opening it themselves. The connection has no user count, so one close ends it for
 * everybody.
 */
#include "books/fiscal_database.h"

#include <QFileInfo>

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "books/fiscal_files.h"

namespace crv {
namespace {

// Null while the data module does not exist; the callers test for it.
TMAdoConnection* Fiscali() { return DataControl ? &DataControl->DBFiscali : nullptr; }

}  // namespace

bool OpenFiscalDatabase() {
  TMAdoConnection* db = Fiscali();
  if (!db) return false;
  if (db->Connected()) return true;
  const QString path = FiscalDatabasePath();
  // Open is tried only on a file that exists.
  if (!QFileInfo(path).isFile()) return false;
  return db->Open(path);
}

void CloseFiscalDatabase() {
  if (TMAdoConnection* db = Fiscali()) CloseConnection(*db);
}

QString FindFiscalCompany(const QString& companyCode) {
  TMAdoConnection* db = Fiscali();
  if (companyCode.isEmpty() || !db || !db->Connected()) return QString();
  QList<QVariantList> rows;
  // A failed query and a missing link look the same to the caller. If several rows match, the
  // first one returned is used.
  if (!db->Select(QStringLiteral("SELECT COD FROM DITTE WHERE CODDITTACON = ?"), {companyCode}, &rows) ||
      rows.isEmpty())
    return QString();
  return rows.first().value(0).toString();
}

QString FiscalDatabaseRelease(TMAdoConnection& db) {
  if (!db.Connected()) return QString();
  bool ok = false;
  const QVariant rel =
      db.SelectValue(QStringLiteral("SELECT REL FROM VERSIONE WHERE COD = ?"), {QStringLiteral("01")}, &ok);
  return ok ? rel.toString() : QString();
}

QString GetFiscalDatabaseRelease() {
  TMAdoConnection* db = Fiscali();
  return db ? FiscalDatabaseRelease(*db) : QString();
}

// Select fills the column names and the values from the same query, so both lists share one order
// and Value can pair them by index.
std::optional<FiscalRow> FiscalRow::Read(const QString& table, const QString& keyColumn,
                                         const QString& key) {
  TMAdoConnection* db = Fiscali();
  if (!db || !db->Connected()) return std::nullopt;
  // Table and column are this program's own constants, never typed text.
  const QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn);
  QList<QVariantList> rows;
  FiscalRow row;
  if (!db->Select(sql, {key}, &rows, &row.columns_) || rows.isEmpty()) return std::nullopt;
  row.values_ = rows.first();
  return row;
}

bool FiscalRow::Has(const QString& column) const {
  for (const QString& c : columns_)
    if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QVariant FiscalRow::Value(const QString& column) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return values_.value(i);
  // A missing column gives an invalid QVariant, which Text turns into an empty string and Flag
  // into false.
  return QVariant();
}

}  // namespace crv
