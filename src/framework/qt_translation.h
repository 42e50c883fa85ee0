#pragma once

class QTranslator;

namespace crv {

// Qt's own Italian texts (the buttons of the standard dialogs, the file
// dialog, the edit context menu) from the translations installed with Qt,
// installed on the application. Returns the translator (owned by the
// application object), nullptr when the Italian file is not installed.
QTranslator* InstallQtItalianTranslation();

}  // namespace crv
