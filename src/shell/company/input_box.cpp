#include "shell/company/input_box.h"

#include <QApplication>
#include <QInputDialog>

namespace crv {

namespace {
InputBoxHandler& Installed() {
  static InputBoxHandler handler;
  return handler;
}
}  // namespace

void InstallInputBox(InputBoxHandler handler) { Installed() = std::move(handler); }

QString InputBox(const QString& caption, const QString& prompt, const QString& proposal) {
  if (Installed()) return Installed()(caption, prompt, proposal);
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                             QLineEdit::Normal, proposal, &ok);
  return ok ? text : proposal;
}

}  // namespace crv
