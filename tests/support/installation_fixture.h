#pragma once
#include <QString>
#include <QTemporaryDir>

namespace crv::test {

// A fresh installation in a temporary folder, made by the same code as
// crvwin-install (every database brought to its current version by the real
// update chains). Sets the process-wide folder paths to it.
//
//   crv::test::InstallationFixture inst;
//   ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
//   QString company = inst.AddCompany("0001", "ROSSI SRL");
class InstallationFixture {
 public:
  InstallationFixture();
  bool Ok() const { return ok_; }
  QString Error() const { return error_; }
  QString Root() const { return dir_.path(); }

  QString GlobalDatabase() const;
  QString TablesDatabase() const;
  QString RegistryDatabase() const;
  QString CompanyTemplate() const;  // KV-VUOTO.MDB at "1.0"

  // Adds a client company: its DITTE row and its database
  // QV-<code>/KV-<code>.MDB copied from the template and updated to the
  // current version, with the rows the entry windows need (PARACON "01",
  // ANADITTA "01", activity "00001" with its purchase and sales sections,
  // IDAUTO of the year). Returns the database path, empty on failure.
  QString AddCompany(const QString& code, const QString& name, int year = 2011,
                     int accountingType = 0);

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  QString error_;
};

}  // namespace crv::test
