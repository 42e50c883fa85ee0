#pragma once
// TWinSAVEFISC ("Salvataggio dati bilancio ..."): the fiscal balance save
// of the current fiscal year and, once it is done, its removal
// (yearend/engine/fiscal_save.h). The company is taken for exclusive work
// for either.
#include "framework/window_dialog.h"

class QFrame;
class QPushButton;

namespace crv {

class TWinSAVEFISC : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 656;
  explicit TWinSAVEFISC(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  // Published handlers.
  void BRIAPRIClick();

  QFrame *PANEL_OKSAVE, *PANEL_OKRIAPRI;
  QPushButton* BRIAPRI;

 private:
  void ShowPanels();
};

}  // namespace crv
