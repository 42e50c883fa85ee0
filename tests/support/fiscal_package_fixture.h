#pragma once
// A tax-return package in the FISCALI folder of a fresh installation: its
// program file for a year, its database with the tables and columns this
// program reads, and module menu files. Its quadri (F24, CODTRIB ...) are
// written by the suites that read them (support/package_quadri.h).
#include <QString>
#include <QVariantList>

#include <memory>

#include "support/installation_fixture.h"

namespace crv {
class TDataControl;
}

namespace crv::test {

class FiscalPackageFixture {
 public:
  FiscalPackageFixture();
  ~FiscalPackageFixture();
  bool Ok() const { return ok_; }
  QString Error() const { return error_; }
  InstallationFixture& Installation() { return inst_; }
  TDataControl& Data() { return *data_; }

  // Creates <data root>/FISCALI/FISC<year>.exe (written in the case the
  // package's installer uses).
  bool InstallProgram(const QString& year);
  // Creates the package's database with VERSIONE "01" at release.
  bool CreateDatabase(const QString& release = "2.1");
  bool InstallModuleMenu(const QString& module, const QString& year);

  // Rows of the package's database (columns listed in the database).
  bool AddCompany(const QString& cod, const QString& des, const QString& accountingCompany,
                  const QString& group = QString(), const QStringList& moduleFlags = {});
  bool AddUser(const QString& cod, const QString& password, const QString& group = QString(),
               const QStringList& forbiddenModules = {});
  bool AddF24(const QString& year, const QString& company, const QString& idKey, const QString& fileName,
              int nrRec, const QString& dueDate = QString(), const QString& creditYear = QString(),
              double credit = 0, const QVariant& unpaid = QVariant());
  // A multi-year row: the residual spread over years from year.
  bool AddRicapluri(const QString& company, const QString& type, const QString& year, int years, double quotaInd,
                    double quotaAnno, double residual);
  // Runs a statement on the package's database from outside the program.
  bool Execute(const QString& sql, const QVariantList& params = {});

  QString DatabasePath() const;

 private:
  InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  bool ok_ = false;
  QString error_;
};

}  // namespace crv::test
