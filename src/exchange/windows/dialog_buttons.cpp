/*
 * Makes the confirm and exit buttons as children of the dialog and hands them back through the two
 * out pointers.
 */
#include "exchange/windows/dialog_buttons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace crv {

void AddConfirmExitButtons(QWidget* dialog, QBoxLayout* box, QPushButton** ok, QPushButton** exit) {
  auto* buttons = new QHBoxLayout;
  // The stretch goes in first: it takes the spare width and pushes both buttons right.
  buttons->addStretch(1);
  *ok = new QPushButton(QStringLiteral("conf."), dialog);
  (*ok)->setObjectName("BOK");
  (*ok)->setToolTip(QStringLiteral("Conferma [F2]"));
  (*ok)->setShortcut(Qt::Key_F2);
  *exit = new QPushButton(QStringLiteral("esci"), dialog);
  (*exit)->setObjectName("BCANCEL");
  (*exit)->setToolTip(QStringLiteral("Esci [ESC]"));
  buttons->addWidget(*ok);
  buttons->addWidget(*exit);
  box->addLayout(buttons);
}

}  // namespace crv
