/*
 * Turns the site code kept in the installation file into the program kind its transfers run as,
 * changes that code, and maps a site to the kind of import it receives.
 */
#include "exchange/engine/installation_site.h"

#include <QDir>
#include <QFileInfo>

#include "common/program_identity.h"
#include "exchange/engine/transfer_parameters.h"
#include "platform/inifile.h"

namespace crv {
namespace {
const QString kSection = QStringLiteral("INSTALLAZIONE");
const QString kKey = QStringLiteral("Sede");
}  // namespace

QString TransferProgramKind(const QString& installationFile) {
  IniFile ini;
  ini.load(installationFile);
  const QString site = ini.readString(kSection, kKey).trimmed().toUpper();
  // A missing or blank key counts as the office, and so does " xx " once trimmed and upper-cased;
  // "00" or "02" gives the client's kind.
  const bool atClients = !site.isEmpty() && site != QLatin1String(kAccountantSite);
  return QString::fromLatin1(atClients ? kClientProgramKind : ProgramKind);
}

bool WriteInstallationSite(const QString& installationFile, const QString& site) {
  IniFile ini;
  ini.load(installationFile);
  if (site == QLatin1String(kAccountantSite))
    ini.eraseKey(kSection, kKey);
  else
    ini.writeString(kSection, kKey, site);
  // The result of mkpath is not looked at: a folder that cannot be made shows up as a failed save.
  QDir().mkpath(QFileInfo(installationFile).absolutePath());
  return ini.save(installationFile);
}

int ReceivingTransferKind(const QString& site) {
  if (site == QLatin1String(kAccountantSite)) return 1;
  return site == QLatin1String(kHeadOfficeSite) ? 3 : 4;
}

}  // namespace crv
