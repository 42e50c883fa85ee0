#pragma once
// TWinCHIUSURA ("Generazione automatica scritture chiusura conti"): the
// year-end entries of the current fiscal year (yearend/engine/closing_run.h)
// chosen by their boxes and dated DATREG. The balance-sheet groups follow
// the automatic closing box. After a run that left nothing out the window
// closes.
#include "framework/window_dialog.h"

namespace crv {

class TMCheckBox;
class TMEditDate;

class TWinCHIUSURA : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 660;
  explicit TWinCHIUSURA(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;

  // Published handlers.
  void OKECOChangeValue();
  void OKECOValid(bool& abort);
  void OKRATEIValid(bool& abort);
  void OKAMMValid(bool& abort);
  void DATREGValid(bool& abort);

  TMCheckBox *OKRATEI, *OKAMM, *OKECO;
  TMCheckBox *OKCLI, *OKFOR, *OKATT, *OKPAS;  // hidden: they follow OKECO
  TMEditDate* DATREG;

 private:
  // A ticked box refused with its message: cleared.
  bool Refuse(TMCheckBox* box, const char* text);
};

}  // namespace crv
