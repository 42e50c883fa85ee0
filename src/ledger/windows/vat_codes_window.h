#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Codici iva": the rates and kinds of VAT every VAT line refers to.
class TWinCODIVA : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCODIVA(QWidget* parent = nullptr);

  bool CanDelete() override;

  TMEditStr *COD, *DES, *DESIVA, *ART, *COMMA, *LETTERA;
  TMComboBox *TIVA, *OKAGR, *NOALL, *NOIVAESP, *OKREV, *OKMIN;
  TMEditNum *PERCIVA, *VENTIVA, *PERCCOMP;

 private:
  void CODDefault();
  void CODValid(bool& abort);
  void OKREVChangeValue(int newValue);
};

inline constexpr int kVatCodesProcedure = 265;

}  // namespace crv
