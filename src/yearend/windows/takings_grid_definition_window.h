#pragma once
#include <array>

#include "framework/window_tabelle.h"
#include "yearend/engine/takings_month.h"

namespace crv {

class TMEditStr;

// "Impostazione griglia corrispettivi": the five columns of the monthly
// takings grid (VAT code, receipts causal, the account collecting them
// when it is not the cash) on the single CORDEF row "01"; only modified.
class TWinCORDEF : public TWinTabelle {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 255;
  explicit TWinCORDEF(QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;

  std::array<TMEditStr*, kTakingsColumns> CODIVA{}, CODCAU{}, CONTO{};
};

}  // namespace crv
