#pragma once
// TWinAPERTURA ("Generazione automatica scritture apertura conti"): the
// opening entries of the current fiscal year (yearend/engine/opening_run.h),
// dated its first day. OKCLI chooses the four balance-sheet groups (the
// three others are hidden and follow it).
#include "framework/window_dialog.h"

namespace crv {

class TMCheckBox;

class TWinAPERTURA : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 662;
  explicit TWinAPERTURA(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  // Published handlers.
  void OKCLIChangeValue();

  TMCheckBox *OKCLI, *OKRATEI;
  TMCheckBox *OKFOR, *OKATT, *OKPAS;  // hidden: they follow OKCLI
};

}  // namespace crv
