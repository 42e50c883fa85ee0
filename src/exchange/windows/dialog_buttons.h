#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace crv {

// The transfer dialogs' closing row, at the right of a new line of box:
// "conf." (F2, "Conferma [F2]") and "esci" ("Esci [ESC]"). The caller
// connects them.
void AddConfirmExitButtons(QWidget* dialog, QBoxLayout* box, QPushButton** ok, QPushButton** exit);

}  // namespace crv
