// The program: the log-in, the start-up window while the data module and
// the main window are made, then the message loop until the main window
// closes. The installation folder (program folder) is the executable's
// folder unless given with --folder; scripts/run passes the demo
// installation.
#include <QApplication>

#include "books/current_records.h"
#include "common/formats.h"
#include "framework/font_table.h"
#include "framework/lists/list_services.h"
#include "framework/lookups/code_lookups.h"
#include "framework/lookups/lookup_services.h"
#include "framework/operator_application.h"
#include "framework/operator_windows.h"
#include "framework/qt_translation.h"
#include "platform/closed_files.h"
#include "platform/heap_policy.h"
#include "shell/startup/program_start.h"
#include "taxlinks/windows/government_links.h"

int main(int argc, char** argv) {
  crv::UseHeapPolicy();
  // Companies installed, prints and exports are the office's, as the
  // installation is: open to its group, closed to other accounts.
  crv::ShareNewFilesWithGroupOnly();
  crv::TOperatorApplication app(argc, argv);
  QApplication::setApplicationName("crvwin");
  crv::InstallFontTable();
  crv::SetItalianFormats();
  crv::InstallQtItalianTranslation();
  crv::InstallOperatorWindows();
  crv::InstallListServices();
  crv::InstallLookupServices();
  crv::InstallGovernmentLinks();
  crv::VatCodeChosen() = [](const QString& code) { crv::LoadCurrentVatCode(code); };

  crv::ProgramStart start(QApplication::arguments());
  if (!start.LogIn()) return 0;
  if (!start.CreateModules()) return 0;
  start.CloseSplash();
  start.ShowMainWindow();
  return QApplication::exec();
}
