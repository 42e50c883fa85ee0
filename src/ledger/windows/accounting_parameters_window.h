#pragma once
#include "framework/window_tabelle.h"

namespace crv {

// "Opzioni di contabilità": the single PARACON row "01" of the company: the
// accounts the automatic postings use, VAT settlement, fees to third
// parties and options. It is only shown and modified; after a save the
// parameters are loaded again, so every window sees them, and the
// accounts that causals or withholding codes need and the row leaves
// empty are named in a warning.
class TWinPARACON : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPARACON(QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
  void AfterVarPosted() override;
};

inline constexpr int kAccountingParametersProcedure = 253;

}  // namespace crv
