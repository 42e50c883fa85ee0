#pragma once
#include <QString>
#include <QVariant>

#include <optional>

namespace crv {

class TMAdoConnection;

// The tax-return package's database on the data module's connection
// DBFiscali. Only the tables and columns this program reads are touched.

// True when DBFiscali is connected already or, the package's database file
// existing, once it has been connected to it; false otherwise.
bool OpenFiscalDatabase();
void CloseFiscalDatabase();

// The package's company (DITTE.COD) linked to the accounting company code
// (CODDITTACON); empty for an empty code, a closed connection, no row or an
// error.
QString FindFiscalCompany(const QString& companyCode);

// REL of the package's VERSIONE row "01"; empty when not connected or on
// error. The first reads the data module's connection.
QString GetFiscalDatabaseRelease();
QString FiscalDatabaseRelease(TMAdoConnection& db);

// One row of the package's database read whole, its columns looked up by
// name without regard to letter case (the package's flag columns are
// named after modules, so a missing one is a normal case).
class FiscalRow {
 public:
  // The row of table whose keyColumn equals key; empty when there is none
  // or it cannot be read.
  static std::optional<FiscalRow> Read(const QString& table, const QString& keyColumn,
                                       const QString& key);
  bool Has(const QString& column) const;
  QVariant Value(const QString& column) const;
  QString Text(const QString& column) const { return Value(column).toString(); }
  // True when the column exists and holds "X".
  bool Flag(const QString& column) const { return Text(column) == QLatin1String("X"); }

 private:
  QStringList columns_;
  QVariantList values_;
};

}  // namespace crv
