// The program: folder set-up and the start-up checks. The installation
// folder (program folder) is the executable's folder unless given with
// --folder; scripts/run passes the demo installation.
#include <QApplication>
#include <QFileInfo>

#include <stdexcept>

#include "common/folders.h"
#include "common/formats.h"
#include "common/operator_boxes.h"
#include "common/program_identity.h"
#include "framework/operator_windows.h"

namespace {

QString ProgramFolderFromArguments(const QStringList& args) {
  const int at = args.indexOf("--folder");
  if (at >= 0 && at + 1 < args.size()) return QFileInfo(args.at(at + 1)).absoluteFilePath();
  return QCoreApplication::applicationDirPath();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("crvwin");
  crv::SetItalianFormats();
  crv::InstallOperatorWindows();

  try {
    crv::SetupFolders(ProgramFolderFromArguments(app.arguments()));
  } catch (const std::exception& e) {
    crv::ShowErrorBox(QString::fromUtf8(e.what()));
    return 1;
  }
  if (!QFileInfo::exists(crv::GlobalDatabasePath)) {
    crv::ShowErrorBox("Non esiste il file [QV-Global.mdb]");
    return 1;
  }
  // The log-in dialog and the main window are not part of the program yet.
  crv::ShowErrorBox("Accesso operatore non ancora disponibile in questa versione.");
  return 2;
}
