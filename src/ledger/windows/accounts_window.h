#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditStr;

// "Conti": the accounts of each ledger (CONTI). The row's key "MM-CC" is
// set on every save of the operator's own; an account with sub-accounts is
// never deleted.
class TWinCONTI : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCONTI(QWidget* parent = nullptr);

  bool CanDelete() override;

  TMEditStr *MASTRO, *CONTO, *DES, *COD;
};

inline constexpr int kAccountsProcedure = 259;

}  // namespace crv
