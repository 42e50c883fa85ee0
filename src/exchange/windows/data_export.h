#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "exchange/windows/company_file_chooser.h"

namespace crv {

class TMAdoConnection;

// The company export and import of the company menu ("A.  Esporta ditta",
// "B.  Importa ditta") and of the dashboard ("Copia", "Recupera"): asks for
// the files, shows every message and the progress, and leaves the work to
// the exchange engine. Created once at start-up, after the global data
// module.
class TDataExport {
 public:
  // chooser: the file dialogs (the program's when empty).
  explicit TDataExport(TMAdoConnection& global, std::unique_ptr<CompanyFileChooser> chooser = {},
                       QString programKind = QString());
  ~TDataExport();

  // The filters of the two dialogs (swapped by program kind VIVURA) and
  // the splash step at the end of the creation.
  void DataModuleCreate(const std::function<void()>& splashStep);

  // Writes the export file of the company; true when written and checked.
  bool ExportDitta(const QString& companyCode);
  // Asks for an export file and installs the company it holds; true on
  // success. The company is not opened.
  bool ImportDitta();

  QString SelExportFilter;
  QString SelImportFilter;

 private:
  TMAdoConnection& global_;
  std::unique_ptr<CompanyFileChooser> chooser_;
  QString programKind_;
};

}  // namespace crv
