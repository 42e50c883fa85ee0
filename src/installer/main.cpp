// Creates a new installation: folders, global database with the
// administrator, shared tables, empty company and registry templates, the
// standard company new companies can be installed from, and the print-model
// files with two sample fee-invoice models and a sample invoice model.
#include <QCoreApplication>
#include <cstdio>

#include "data/schema/installation.h"
#include "common/folders.h"
#include "data/installation_serial.h"
#include "data/schema/standard_company.h"
#include "exchange/engine/transfer_template.h"
#include "installer/sample_models.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "uso: crvwin-install <cartella di installazione>\n");
    return 2;
  }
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
  std::printf("Installazione creata in %s\n", qUtf8Printable(args.at(1)));
  return 0;
}
