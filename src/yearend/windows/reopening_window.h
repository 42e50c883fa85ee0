#pragma once
// TWinRiapriAnno ("Riporta indietro esercizio fiscale"): the company taken
// back to the previous fiscal year (yearend/engine/year_reopening.h), with
// the company locked for exclusive work.
#include "framework/window_dialog.h"

namespace crv {

class TWinRiapriAnno : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 669;
  explicit TWinRiapriAnno(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
};

}  // namespace crv
