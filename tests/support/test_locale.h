#pragma once
#include <QLocale>
#include <QStandardPaths>

namespace crv::test {

// Every suite runs with the program's Italian settings; a test that changes
// the default locale puts this one back. Qt's own settings and standard
// folders go to test locations, never to the user's.
inline void SetItalianLocale() {
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QStandardPaths::setTestModeEnabled(true);
}

}  // namespace crv::test
