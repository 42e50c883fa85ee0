#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditStr;

// "Centri di costo ricavo": the cost centres journal and VAT rows may carry.
class TWinCENTRI : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCENTRI(QWidget* parent = nullptr);
  bool CanDelete() override;
  TMEditStr *COD, *DES;
};

// "Unità produttive": the production units journal and VAT rows may carry.
class TWinUniPro : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinUniPro(QWidget* parent = nullptr);
  bool CanDelete() override;
  TMEditStr *COD, *DES;
};

// Whether a cost centre or production unit is used by VAT documents,
// journal entries or journal lines: the first use found is shown and true
// returned (also when a check cannot run).
bool RefuseUsedCostCentre(const QString& code);
bool RefuseUsedProductionUnit(const QString& code);

inline constexpr int kCostCentresProcedure = 267;
inline constexpr int kProductionUnitsProcedure = 268;

}  // namespace crv
