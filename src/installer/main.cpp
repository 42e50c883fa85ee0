// Creates a new installation: folders, global database with the
// administrator, shared tables, empty company and registry templates, and
// the standard company new companies can be installed from.
#include <QCoreApplication>
#include <cstdio>

#include "data/schema/installation.h"
#include "data/schema/standard_company.h"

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
  QString standard;
  if (!crv::CreateStandardCompany(crv::StandardCompanySource(), &standard, &error)) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    return 1;
  }
  std::printf("Installazione creata in %s\n", qUtf8Printable(args.at(1)));
  return 0;
}
