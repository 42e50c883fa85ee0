/*
 * Asks the operator for one line of text, through the installed handler if there is one and
 * otherwise in a modal Qt dialog.
 */
#include "shell/company/input_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>

#include "framework/operator_windows.h"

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
  QInputDialog box(DialogParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint);
  box.setWindowTitle(caption);
  box.setLabelText(prompt);
  box.setTextValue(proposal);
  // Wide enough for the whole caption in the title bar.
  const QFont title = QApplication::font("QMdiSubWindowTitleBar");
  // A caption 300 pixels wide asks for at least 420; the dialog's own size hint wins when larger.
  box.setMinimumWidth(qMax(box.sizeHint().width(), QFontMetrics(title).horizontalAdvance(caption) + 120));
  // Cancelling returns the proposal, so callers cannot tell it from confirming the text unchanged.
  return box.exec() == QDialog::Accepted ? box.textValue() : proposal;
}

}  // namespace crv
