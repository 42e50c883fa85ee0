// pcode_run: the command-line runner of the tax-form engine (README).
//   pcode_run gerico | gerico-batch | parametri | import-tel ... (RunUsage):
// the government links on one quadro record. Every command runs form
// programs with the links' opcodes installed.
//   pcode_run edit --root <data root> --year <yyyy> --model <model> --quadro <name>
//                  [--company <code>] [--record <n>] [--operator <code>]
//                  [--menu <menu> [--status <status file>]]
// opens the quadro of the package folders under <data root>/FISCALI for
// input in the quadro dialog with its editing loop, its program running its
// events; with --menu the model's section menu is shown as a tree beside it.
//   pcode_run run --root ... --quadro <name> (--position <n> | --event <e>)
//                 [--record <n>] [--seconds <s>] [--fields] [--save]
// runs the quadro's program without windows and prints what it left
// (headless_run.h).
#include <QApplication>
#include <QDir>
#include <QTextStream>

#include "common/folders.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "common/run_values.h"
#include "framework/operator_windows.h"
#include "framework/qt_translation.h"
#include "gerico_commands.h"
#include "headless_run.h"
#include "platform/closed_files.h"
#include "run_options.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/windows/quadri_menu_tree.h"
#include "taxforms/windows/quadro_viewer_dialog.h"
#include "taxlinks/engine/link_opcodes.h"
#include "taxlinks/windows/government_links.h"

namespace {

// The engine takes its folders and operator from the process, as in the
// program: an installation gives them all; a bare root holds FISCALI and is
// the program folder too. False, with the reason on stderr, when the
// installation does not read.
bool SetProcessValues(const crv::RunOptions& options) {
  crv::SetItalianFormats();
  crv::OperatorCode = options.operatorCode;
  if (!options.install.isEmpty()) {
    try {
      crv::SetupFolders(options.install, options.operatorCode);
    } catch (const std::exception& e) {
      QTextStream(stderr) << e.what() << "\n";
      return false;
    }
  } else {
    crv::DataRoot = options.root;
    crv::ProgramFolder = options.root;
  }
  crv::OperatorConfigFolder = crv::ProgramFolder + QStringLiteral("/config/user") + options.operatorCode;
  crv::SetModelYear(options.modelYear);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  crv::ShareNewFilesWithGroupOnly();  // it writes the package's files as the program does
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const crv::RunOptions options = crv::ParseRunOptions(arguments);
  if (!options.error.isEmpty()) {
    QTextStream(stderr) << options.error << "\n" << crv::RunUsage();
    return 2;
  }
  if (options.command == QLatin1String("run")) {
    QCoreApplication app(argc, argv);
    if (!SetProcessValues(options)) return 2;
    QTextStream out(stdout);
    return crv::RunQuadroProgram(options, out);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pcode_run"));
  crv::InstallQtItalianTranslation();
  crv::InstallOperatorWindows();
  crv::InstallGovernmentLinks();
  if (!SetProcessValues(options)) return 2;
  QDir().mkpath(crv::OperatorConfigFolder);
  if (options.command == QLatin1String("gerico")) return crv::RunGericoCommand(options);
  if (options.command == QLatin1String("gerico-batch")) return crv::RunGericoBatchCommand(options);
  if (options.command == QLatin1String("parametri")) return crv::RunParametriCommand(options);
  if (options.command == QLatin1String("import-tel")) return crv::RunImportTelCommand(options);

  // The menu outlives the dialog, whose tree lets go of it when destroyed.
  crv::TQuadriMnu menu;
  crv::TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  menu.SetConfPCode(&dialog.ConfPCode());
  if (!options.menu.isEmpty()) {
    menu.CurrentMnu = options.menu;
    menu.CurrentFileStatus = options.status.isEmpty() ? options.menu : options.status;
    menu.SetHost(&dialog.QuadroHostWindows());
    auto* tree = new crv::TQuadriMnuTree(menu);
    tree->setMinimumWidth(220);
    dialog.SetSidePanel(tree);
    dialog.Quadro().SetQuadriMnu(&menu);
    dialog.onShowQuadro = [&menu] {
      menu.SetCurrentQuadro(QString());
      menu.OpenMnu(false);
    };
  }
  dialog.Execute(options.company, options.year, options.model, options.quadro, options.record);
  dialog.Quadro().SetQuadriMnu(nullptr);
  return 0;
}
