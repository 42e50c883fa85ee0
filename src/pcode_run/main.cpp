// pcode_run: the command-line runner of the tax-form engine (README).
//   pcode_run edit --root <data root> --year <yyyy> --model <model> --quadro <name>
//                  [--company <code>] [--record <n>]
// opens the quadro of the package folders under <data root>/FISCALI for
// input in a plain window.
#include <QApplication>
#include <QTextStream>

#include "common/formats.h"
#include "edit_window.h"
#include "framework/operator_windows.h"
#include "framework/qt_translation.h"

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
  crv::TRunEditWindow window(options);
  QString error;
  if (!window.Open(&error)) {
    QTextStream(stderr) << error << "\n";
    return 1;
  }
  window.show();
  return QApplication::exec();
}
