// Creates a new installation: folders, global database with the
// administrator, shared tables, empty company and registry templates, the
// standard company new companies can be installed from, and the print-model
// files with two sample fee-invoice models and a sample invoice model.
// The installation is closed to every account but its owner and the
// owner's group, whatever umask the installer starts with.
#include <QCoreApplication>
#include <cstdio>

#include "data/schema/installation.h"
#include "common/folders.h"
#include "data/installation_serial.h"
#include "data/schema/standard_company.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_template.h"
#include "installer/sample_models.h"
#include "platform/closed_files.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The optional site makes the installation a client's ("00" its head
  // office): transfers can then be tried between two installations.
  const QString site = args.value(2).trimmed().toUpper();
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && site.size() != 2)) {
    std::fprintf(stderr, "uso: crvwin-install <cartella di installazione> [sede, 00 = sede principale del cliente]\n");
    return 2;
  }
  crv::ShareNewFilesWithGroupOnly();
  QString error;
  if (!crv::CreateInstallation(args.at(1), &error)) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    return 1;
  }
  // The serial names the transfers this installation sends.
  if (crv::EnsureInstallationSerial(crv::InstallationSettingsFile()).isEmpty()) {
    std::fprintf(stderr, "%s\n", "File config/installazione.ini non scrivibile");
    return 1;
  }
  if (!site.isEmpty() && !crv::WriteInstallationSite(crv::InstallationSettingsFile(), site)) {
    std::fprintf(stderr, "%s\n", "File config/installazione.ini non scrivibile");
    return 1;
  }
  QString standard;
  if (!crv::CreateStandardCompany(crv::StandardCompanySource(), &standard, &error)) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    return 1;
  }
  if (const crv::Outcome r = crv::InstallTransferTemplate(); !r) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(r.Message()));
    return 1;
  }
  if (!crv::InstallSampleModels(crv::ConfigModelsFolder, &error)) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    return 1;
  }
  // Files copied from the program's own folders keep their rights: the
  // whole tree is closed again once made.
  if (QString failed; !crv::CloseTreeToOthers(args.at(1), &failed)) {
    std::fprintf(stderr, "Permessi non modificabili: %s\n", qUtf8Printable(failed));
    return 1;
  }
  std::printf("Installazione creata in %s\n", qUtf8Printable(args.at(1)));
  return 0;
}
