/*
 * Moves a VERSIONE row between a database and its in-memory copy. The six short functions at the
 * end pair a connection with one of the three global copies and hand both to ReadVersioneRow or
 * WriteVersioneRow, which do the SQL. A read marks the copy as loaded once it is filled, and a
 * write touches the database for a loaded copy alone, so a read has to succeed first.
 */
#include "data/versione.h"

#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv {

TVersioneDitta RecVersioneDitta;
TVersioneGlobal RecVersioneGlobal;
TVersioneGlobal RecVersioneRegistry;

namespace {

// Names are put in upper case because WriteVersioneRow looks them up in that form. A failed query
// gives an empty list, which ends there as a refused write.
QStringList ColumnsOf(TMAdoConnection* c, const QString& table) {
  QList<QVariantList> rows;
  QStringList names;
  if (c->Select("SELECT name FROM pragma_table_info(?)", {table}, &rows))
    for (const QVariantList& r : rows) names << r[0].toString().toUpper();
  return names;
}

bool Flag(const QVariant& v) { return v.isValid() && v.toDouble() != 0; }

TMAdoConnection* Company() { return DataControl ? &DataControl->DBDitta : nullptr; }
TMAdoConnection* Global() { return DataControl ? &DataControl->DBGlobal : nullptr; }
TMAdoConnection* Registry() { return DataControl ? &DataControl->DBPennark : nullptr; }

}  // namespace

bool ReadVersioneRow(TMAdoConnection* c, const QString& cod, TVersioneDitta* company,
                     TVersioneGlobal* other) {
  // Cleared before any check, so that after a failed read no old values are left for a later write
  // to store.
  if (company) *company = TVersioneDitta();
  if (other) *other = TVersioneGlobal();
  if (cod.isEmpty() || !c || !c->Connected()) return false;
  QList<QVariantList> rows;
  QStringList cols;
  if (!c->Select("SELECT * FROM VERSIONE WHERE COD = ?", {cod}, &rows, &cols) || rows.isEmpty())
    return false;
  const QVariantList& r = rows.first();
  // Tries the exact name first, then ignores case. A column the table lacks gives an invalid
  // QVariant, which ends as an empty string or a false flag.
  auto col = [&](const char* name) {
    int i = cols.indexOf(QString::fromLatin1(name), 0);
    if (i < 0)
      for (int k = 0; k < cols.size(); ++k)
        if (cols[k].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) i = k;
    return i < 0 ? QVariant() : r[i];
  };
  QString rel = col("REL").toString();
  bool* aux = company ? company->OKAUX : other->OKAUX;
  for (int i = 0; i < 9; ++i) aux[i] = Flag(col(QStringLiteral("OKAUX%1").arg(i + 1).toLatin1()));
  if (company) {
    company->REL = rel;
    company->OKMAG = Flag(col("OKMAG"));
    company->OKPROD = Flag(col("OKPROD"));
    company->OKCASSA = Flag(col("OKCASSA"));
    company->OKBANCA = Flag(col("OKBANCA"));
    company->MODTERM = col("MODTERM").toString();
    company->loaded = true;
  } else {
    other->REL = rel;
    other->loaded = true;
  }
  return true;
}

bool WriteVersioneRow(TMAdoConnection* c, const QString& cod, const TVersioneDitta* company,
                      const TVersioneGlobal* other) {
  // Tested before the connection: a copy that was not loaded counts as success even with no
  // database open.
  if ((company && !company->loaded) || (other && !other->loaded)) return true;
  if (!c || !c->Connected()) return false;
  const QStringList existing = ColumnsOf(c, "VERSIONE");
  QStringList sets;
  QVariantList values;
  auto put = [&](const QString& name, const QVariant& v) {
    if (!existing.contains(name)) return;  // older databases lack some columns
    sets << name + " = ?";
    values << v;
  };
  const bool* aux = company ? company->OKAUX : other->OKAUX;
  put("REL", company ? company->REL : other->REL);
  if (company) {
    put("OKMAG", company->OKMAG);
    put("OKPROD", company->OKPROD);
    put("OKCASSA", company->OKCASSA);
    put("OKBANCA", company->OKBANCA);
  }
  for (int i = 0; i < 9; ++i) put(QStringLiteral("OKAUX%1").arg(i + 1), aux[i]);
  if (company) put("MODTERM", company->MODTERM);
  if (sets.isEmpty()) return false;
  // The key binds to the last placeholder, so it must follow the SET values: with only REL and
  // OKMAG in the table, the values are REL, OKMAG, cod.
  values << cod;
  return c->Execute("UPDATE VERSIONE SET " + sets.join(", ") + " WHERE COD = ?", values);
}

bool ReadCompanyVersion(const QString& cod) {
  return ReadVersioneRow(Company(), cod, &RecVersioneDitta, nullptr);
}
bool ReadGlobalVersion(const QString& cod) {
  return ReadVersioneRow(Global(), cod, nullptr, &RecVersioneGlobal);
}
bool ReadRegistryVersion(const QString& cod) {
  return ReadVersioneRow(Registry(), cod, nullptr, &RecVersioneRegistry);
}
bool WriteCompanyVersion(const QString& cod) {
  return WriteVersioneRow(Company(), cod, &RecVersioneDitta, nullptr);
}
bool WriteGlobalVersion(const QString& cod) {
  return WriteVersioneRow(Global(), cod, nullptr, &RecVersioneGlobal);
}
bool WriteRegistryVersion(const QString& cod) {
  return WriteVersioneRow(Registry(), cod, nullptr, &RecVersioneRegistry);
}

}  // namespace crv
