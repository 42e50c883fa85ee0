#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditNum;
class TMEditStr;

// "Restione registri multiaziendali": the official books shared by several
// companies (MULTIAZ of the global database), with the pages still usable.
class TWinMULTIAZ : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinMULTIAZ(TMAdoConnection* global, QWidget* parent = nullptr);

  TMEditStr *COD, *DES;
  TMEditNum *TOTPAG, *TOTUTI, *RESIDUO;

 private:
  void ShowResidue();
};

inline constexpr int kMultiCompanyBooksProcedure = 206;

}  // namespace crv
