#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Voci fatturazione e tariffario parcelle": the billable items a fee
// invoice's rows and the memo cards take their code, text and amount from.
class TWinPARCTAR : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPARCTAR(QWidget* parent = nullptr);

  TMEditStr *COD, *DES;
  TMComboBox* TIPORIGO;
  TMEditNum* IMPORTO;
};

inline constexpr int kFeeTariffProcedure = 402;

}  // namespace crv
