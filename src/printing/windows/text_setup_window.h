#pragma once
// TWinZRSetup ("Scelta stampante"): the port dialog of the text preview's
// print button. A fresh dialog each time, so its fields start from their
// defaults; its options are its own.
#include "framework/window_dialog.h"

namespace crv {

class TMEditNum;
class TMRadioButton;

class TWinZRSetup : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinZRSetup(QWidget* parent = nullptr);

  // Modal; true when "Stampa" was pressed and the port check passed.
  bool Execute();
  void CollectOptions();
  bool TestPort();

  TMRadioButton* TPSELPORTA;
  TMRadioButton* TPTIPOSTP;
  TMEditNum *TPMAXRIGHE, *TOTCOPIE, *NPAG1, *NPAG2;

  int PortIndex = 0;
  QString PortName = QStringLiteral("LPT1");
  int PrintType = 0;
  int PageLength = 71;
  int FromPage = 0, ToPage = 0;
  int Copies = 1;
  bool SendPageLength = false;

 protected:
  void BOKClick() override;
  void BCANCELClick() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
};

}  // namespace crv
