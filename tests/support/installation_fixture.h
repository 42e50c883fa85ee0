#pragma once
#include <QString>
#include <QTemporaryDir>

namespace crv::test {

// A fresh installation in a temporary folder: a copy of the installation
// template (below), so every database is at its current version without
// running the update chains again for each test. Sets the process-wide
// folder paths to it.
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
  // QV-<code>/KV-<code>.MDB, a copy of the template's company already at
  // the current version, with the rows the entry windows need (PARACON "01",
  // ANADITTA "01", activity "00001" with its purchase and sales sections,
  // IDAUTO of the year). Returns the database path, empty on failure
  // (Error() says why).
  QString AddCompany(const QString& code, const QString& name, int year = 2011,
                     int accountingType = 0);

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  QString error_;
};

// The installation template the fixtures copy, made by the same code as
// crvwin-install (every database brought to its current version by the real
// update chains) and, beside it, an empty company database brought to the
// current version:
//   <folder>/installation/...   <folder>/company.MDB   <folder>/ready
// Whatever folder held before is removed first; "ready" is written last.
// Under ctest one template is made for the whole run (the test
// installation_template, its folder named by CRV_TEST_TEMPLATE); a test
// process started otherwise makes its own once, in its temporary folder.
bool MakeInstallationTemplate(const QString& folder, QString* error = nullptr);

}  // namespace crv::test
