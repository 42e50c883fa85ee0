#include "framework/input_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>

#include "framework/form_placement.h"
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
  // Wide enough for the whole caption in a title bar (a bold title font
  // and the window's buttons), and of a fixed size: nothing to maximise.
  if (auto* edit = box.findChild<QLineEdit*>()) {
    QFont title = QApplication::font();
    title.setBold(true);
    edit->setFixedWidth(qMax(edit->sizeHint().width(), QFontMetrics(title).horizontalAdvance(caption) + 100));
  }
  box.adjustSize();
  KeepDialogSize(&box);
  return box.exec() == QDialog::Accepted ? box.textValue() : proposal;
}

}  // namespace crv
