// pcode_run: the command-line runner of the tax-form engine (README).
//   pcode_run gerico | gerico-batch ... (RunUsage): the sector-study links.
//   pcode_run edit --root <data root> --year <yyyy> --model <model> --quadro <name>
//                  [--company <code>] [--record <n>] [--operator <code>]
//                  [--menu <menu> [--status <status file>]]
// opens the quadro of the package folders under <data root>/FISCALI for
// input in the quadro dialog with its editing loop; with --menu the model's
// section menu is shown as a tree beside it.
#include <QApplication>
#include <QDir>
#include <QTextStream>

#include "common/folders.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "framework/operator_windows.h"
#include "framework/qt_translation.h"
#include "gerico_commands.h"
#include "run_options.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/windows/quadri_menu_tree.h"
#include "taxforms/windows/quadro_viewer_dialog.h"
#include "taxlinks/engine/link_progress.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pcode_run"));
  crv::SetItalianFormats();
  crv::InstallQtItalianTranslation();
  crv::InstallOperatorWindows();
  const crv::RunOptions options = crv::ParseRunOptions(app.arguments().mid(1));
  if (!options.error.isEmpty()) {
    QTextStream(stderr) << options.error << "\n" << crv::RunUsage();
    return 2;
  }
  // The engine takes its folders and operator from the process, as in the
  // program: an installation gives them all; a bare root holds FISCALI and
  // is the program folder too.
  crv::OperatorCode = options.operatorCode;
  if (!options.install.isEmpty()) {
    try {
      crv::SetupFolders(options.install, options.operatorCode);
    } catch (const std::exception& e) {
      QTextStream(stderr) << e.what() << "\n";
      return 2;
    }
  } else {
    crv::DataRoot = options.root;
    crv::ProgramFolder = options.root;
  }
  crv::OperatorConfigFolder = crv::ProgramFolder + QStringLiteral("/config/user") + options.operatorCode;
  QDir().mkpath(crv::OperatorConfigFolder);
  crv::SetModelYear(options.modelYear);
  crv::InstallLinkProgress({[](const QString& t, int n) { crv::ProgressOpen(t, n); },
                            [](const QString& t) { crv::ProgressStep(t); },
                            [](const QString& t, int n) { crv::ProgressOpenSub(t, n); },
                            [](const QString& t) { crv::ProgressStepSub(t); },
                            [](const QString& t, int n) { crv::ProgressOpenSub2(t, n); },
                            [](const QString& t) { crv::ProgressStepSub2(t); }, [] { crv::ProgressClose(); }});
  if (options.command == QLatin1String("gerico")) return crv::RunGericoCommand(options);
  if (options.command == QLatin1String("gerico-batch")) return crv::RunGericoBatchCommand(options);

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
