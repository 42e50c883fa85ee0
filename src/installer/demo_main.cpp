// crvwin-demo <installation folder> [fiscal year]
// Adds the demo companies (the furniture shop 0001, on which the
// administrator logs in, and the engineer's office 0002), the current year
// unless given, to an installation made by crvwin-install: copies of its
// standard company holding a year of documents posted through the
// program's own save routines; the empty company template gets one
// activity for a company installed later.
#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "common/folders.h"
#include "data/schema/installation.h"
#include "installer/demo_company.h"
#include "platform/closed_files.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  crv::ShareNewFilesWithGroupOnly();  // the demo's books, like any company's
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "uso: crvwin-demo <cartella di installazione> [anno]\n");
    return 2;
  }
  const int year = args.size() > 2 ? args.at(2).toInt() : QDate::currentDate().year();
  if (year < 2002) {
    std::fprintf(stderr, "Esercizio fiscale non valido: %s\n", qUtf8Printable(args.value(2)));
    return 2;
  }
  crv::SetupFolders(crv::InstallationProgramFolder(args.at(1)));
  const crv::Outcome r = crv::CreateDemoInstallation(year);
  if (!r) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(r.Message()));
    return 1;
  }
  std::printf("Ditte dimostrative %s e %s create\n", crv::kDemoShopCode, crv::kDemoOfficeCode);
  return 0;
}
