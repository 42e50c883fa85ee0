/*
 * Splits the drive letter off a path, looks its folder up in the installation file, which is read
 * anew at each call, and joins the rest to it, leaving letter case to ResolvePath.
 */
#include "platform/drive_paths.h"

#include <QDir>

#include "platform/inifile.h"
#include "platform/paths.h"

namespace crv {

QString MapDrivePath(const QString& windowsPath, const QString& installationFile, QString* refusal) {
  if (refusal) refusal->clear();
  const QString path = windowsPath.trimmed();
  const bool hasDrive = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
                        path[0].unicode() < 128;
  if (!hasDrive) return ResolvePath(NativePath(path));
  const QString letter = path.left(1);
  IniFile settings;
  settings.load(installationFile);
  QString folder = NativePath(settings.readString(QStringLiteral("UNITA"), letter)).trimmed();
  // An unreadable file, a missing key and an empty value all arrive here as an empty folder, so C
  // falls back to the home folder in each case.
  if (folder.isEmpty() && letter.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) folder = QDir::homePath();
  if (folder.isEmpty()) {
    if (refusal)
      *refusal = QStringLiteral("Unità ") + letter + QStringLiteral(": non configurata in config/installazione.ini");
    return {};
  }
  const QString rest = NativePath(path.mid(2));
  QString joined = folder;
  // "C:\EXPORT" leaves "/EXPORT", whose slash is dropped before joining; "a:\" leaves "/" and
  // gives the folder alone.
  if (!rest.isEmpty() && rest != QLatin1String("/")) {
    if (!joined.endsWith(QLatin1Char('/'))) joined += QLatin1Char('/');
    joined += rest.startsWith(QLatin1Char('/')) ? rest.mid(1) : rest;
  }
  return ResolvePath(joined);
}

}  // namespace crv
