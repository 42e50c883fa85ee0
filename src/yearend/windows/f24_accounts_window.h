#pragma once
#include <array>

#include "framework/window_tabelle.h"

class QTabWidget;

namespace crv {

class TMEditStr;

// "Configurazione registrazioni modelli F24": the accounts the journal
// posts an F24 payment on (by section and kind of tax, by single tax code,
// by the bank current account paying it), on the single PARAF24 row "01";
// only modified.
class TWinPARAF24 : public TWinTabelle {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 257;
  static constexpr int kTaxCodeLines = 18;
  explicit TWinPARAF24(QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
  // Entering modification: the tax code lines follow their codes, and the
  // empty payroll accounts take the payroll configuration's.
  void EnterEditing();

  // A tax code line's account follows its code: required and open with a
  // code, empty and closed without. fromField moves the focus on.
  void TaxCodeChanged(int line, bool fromField);

  QTabWidget* PAGER;
  TMEditStr *CONTO02, *CONTO12, *CONTO13, *CONTO14, *CONTOS5, *CONTOS6;
  std::array<TMEditStr*, kTaxCodeLines> TRIB{}, TRIBCONTO{};
};

}  // namespace crv
