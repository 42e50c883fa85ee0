// make_installation_template <folder>: makes the installation template the
// test fixtures copy (support/installation_fixture.h). ctest runs it once
// before the suites.
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "support/installation_fixture.h"
#include "support/test_locale.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  crv::test::SetItalianLocale();
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: make_installation_template <folder>\n");
    return 2;
  }
  QString error;
  if (!crv::test::MakeInstallationTemplate(QDir(args[1]).absolutePath(), &error)) {
    std::fprintf(stderr, "installation template not made: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
