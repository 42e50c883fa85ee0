#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "common/outcome.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/working_files.h"

namespace crv {

class TMAdoConnection;

// The steps of the installation, for tests that make one of them fail.
enum class ImportStep { Copy, Stage, DropInfo, Register, Rename };
using ImportStepFault = std::function<bool(ImportStep)>;  // true: the step fails

// The import of a company export file (the company menu's "Importa ditta"
// and the dashboard's "Recupera"): the file is read, checked and installed
// as KV-<code>.MDB in the company's folder, and the company registered in
// DITTE. The window asks for the file and shows the messages.
//
//   CompanyImport import;
//   if (Outcome r = import.Read(chosen); !r) ...      // damaged: nothing written
//   if (Outcome r = import.Check(); !r) ...           // the Part's refusals
//   if (Outcome r = import.Install(global); !r) ...   // whole or nothing
class CompanyImport {
 public:
  explicit CompanyImport(QString programKind = QString());
  ~CompanyImport();
  CompanyImport(const CompanyImport&) = delete;
  CompanyImport& operator=(const CompanyImport&) = delete;

  // Copies the chosen file aside (the chosen file is only read) and reads
  // its INFODITTA row. A file that is not a database, fails the integrity
  // check, has not exactly one INFODITTA row or a code that is not a
  // company code, or whose tables do not match an up-to-date company's
  // (a table or a column missing, or of another nature, once the schema
  // update of its release has run: a release the update does not know is
  // refused; a key twice, text where the company keeps numbers, a date
  // that is not one) fails with "Importazione non riuscita" and a line
  // naming the file and what failed (for a table: the table, the column
  // and a row). Copies left by imports that died, here or at another
  // workstation, are removed first.
  Outcome Read(const QString& chosenFile, const ImportStepFault& fault = {});
  const CompanyExportInfo& Info() const { return info_; }

  // The refusals, in this order: a file of the tax-return program ("Formato
  // dati non compatibile"), of the sibling program ("Formato dati origine
  // Sulvaro"), of this program's kind in a sibling build ("Formato dati
  // origine CorvelaQv"), a company database already there ("La ditta
  // [<code>] esiste già").
  Outcome Check() const;

  // Installs the file: a temporary copy in the company folder, INFODITTA
  // dropped there, the DITTE row appended (stamped as changed here) unless
  // the code is registered already, whose row stays as it is, then the copy
  // renamed to KV-<code>.MDB. Any failure removes what this run wrote, the
  // appended row included; a run killed midway leaves at most the row,
  // and the same import then completes the company. It is not opened.
  // One company is installed by one workstation at a time (the named lock
  // "IMPORTA<code>"); under it the working copies of dead imports of that
  // company, and the journals of a database of that code no longer there,
  // are removed.
  Outcome Install(TMAdoConnection& global, const ImportStepFault& fault = {});

 private:
  QString programKind_;
  ExchangeRun run_;  // names the working copies and keeps them from other imports
  QString staged_;   // the copy Read made
  CompanyExportInfo info_;
};

}  // namespace crv
