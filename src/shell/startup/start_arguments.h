#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// The command line of the program: "--folder <installation folder>"
// anywhere (otherwise the executable's folder) and the remaining arguments
// in order, the first of which may be "QVA <operator> <company>".
struct StartArguments {
  QString programFolder;
  QStringList arguments;
};

// appArguments as QCoreApplication::arguments() gives them (program first).
StartArguments ParseStartArguments(const QStringList& appArguments, const QString& executableFolder);

}  // namespace crv
