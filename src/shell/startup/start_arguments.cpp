/*
 * Separates the folder option from the other arguments in one pass, skipping the program name at
 * index 0.
 */
#include "shell/startup/start_arguments.h"

#include <QFileInfo>

namespace crv {

StartArguments ParseStartArguments(const QStringList& appArguments, const QString& executableFolder) {
  StartArguments result;
  result.programFolder = executableFolder;
  for (int i = 1; i < appArguments.size(); ++i) {
    // A last "--folder" without a value stays an ordinary argument; when it is repeated, the last
    // one wins.
    if (appArguments[i] == QLatin1String("--folder") && i + 1 < appArguments.size()) {
      result.programFolder = QFileInfo(appArguments[++i]).absoluteFilePath();
      continue;
    }
    result.arguments << appArguments[i];
  }
  return result;
}

}  // namespace crv
