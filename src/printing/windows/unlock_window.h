#pragma once
// TWinSBLOCCA ("Sbloccaggio movimenti stampati sul bollato"): clears the
// marks of one register from a date to the end of the year
// (printing/engine/print_marks_unlock.h) and closes.
#include "framework/window_dialog.h"
#include "printing/engine/print_marks_unlock.h"

namespace crv {

class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinSBLOCCA : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 655;
  explicit TWinSBLOCCA(QWidget* parent = nullptr);
  ~TWinSBLOCCA() override;

  TMRadioButton* SELREG;
  TMEditStr *CODATT, *CODATT_DES, *NRSEZ, *SEZIONALI_DES, *ANNO;
  TMEditDate* DAT1;

  void InitDisplay() override;
  // The unlock; true, so the window closes after it.
  bool ConfirmNew() override;
  void ApplyRegisterKind();
  UnlockChoice Choice() const;
};

}  // namespace crv
