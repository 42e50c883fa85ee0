// crvwin-demo <installation folder> [company code] [fiscal year]
// Adds the demo company (default 0001, the current year) to an installation
// made by crvwin-install: a copy of its standard company holding four
// months of documents posted through the program's own save routines.
#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "common/folders.h"
#include "data/schema/installation.h"
#include "installer/demo_company.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 4) {
    std::fprintf(stderr, "uso: crvwin-demo <cartella di installazione> [ditta] [anno]\n");
    return 2;
  }
  const QString code = args.size() > 2 ? args.at(2) : QStringLiteral("0001");
  const int year = args.size() > 3 ? args.at(3).toInt() : QDate::currentDate().year();
  crv::SetupFolders(crv::InstallationProgramFolder(args.at(1)));
  const crv::Outcome r = crv::CreateDemoCompany(code, QStringLiteral("DITTA DIMOSTRATIVA SRL"), year);
  if (!r) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(r.Message()));
    return 1;
  }
  std::printf("Ditta dimostrativa %s creata\n", qUtf8Printable(code));
  return 0;
}
