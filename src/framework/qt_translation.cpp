/*
 * Loads Qt's Italian base texts and installs them for the application, which must already exist.
 */
#include "framework/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace crv {

QTranslator* InstallQtItalianTranslation() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // Otherwise the unused translator would remain a child of the application until it ends.
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace crv
