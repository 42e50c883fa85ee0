#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditStr;

// "Parametri parcellazione": the single PARCPAR row "01" with the rules of
// withholding and CPA, the VAT causals and codes, the register section of
// the fee invoices and their two print models; only modified.
class TWinPARCPAR : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPARCPAR(QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

  TMEditStr *CODRIT, *CODCAUPAG, *CODCAUCRE, *CODIVAONO, *CODIVARIMB, *CODATT, *NRSEZ, *SERIE, *MODPROF, *MODPARC;
  TMComboBox *OKRIT, *OKCASSA;

  // The file chooser of the models (F3 on MODPROF / MODPARC): the chosen
  // name without its folder, empty when cancelled. Tests replace it.
  std::function<QString()> ChooseModelFile;
};

inline constexpr int kFeeParametersProcedure = 403;

}  // namespace crv
