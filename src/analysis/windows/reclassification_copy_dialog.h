#pragma once
#include <QString>

#include "framework/window_dialog.h"

class QFrame;
class QProgressBar;

namespace crv {

class TMCheckBox;
class TMEditStr;
struct ReclassificationCopy;

// " Copia riclassificazione da altra ditta": copies the reclassification
// codes of another company of the office into the sub-accounts of the
// current company with the same code (reclassification_copy.h). Opened by
// the reclassification list with its mode, by the fiscal reclassification
// without one and by the EU analysis in mode "U"; they reload when it
// reports changes.
class TWinDLGRICAFISC_F1 : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGRICAFISC_F1(QWidget* parent = nullptr);

  // A mode ticks its own kind only; empty keeps the defaults. True when
  // some code of the current company changed (false also when the
  // operator closed the dialog without copying).
  bool Execute(const QString& mode);
  // Runs the copy; true when it ran to the end.
  bool CopyCodes();
  void BOKClick() override;
  void OKTUTTIClick();
  void OPDEFAULTClick();
  // The copy as the boxes set it.
  ReclassificationCopy Choice() const;

  bool Changed = false;
  TMEditStr *CODDITTA, *DITTA_DES;
  TMCheckBox *OKTUTTI, *OKRICAFISC, *OKRICAPLURI, *OKRICACOMODO, *OKRICACAPITALE, *OKCLASSE, *OKRICAUE;
  TMCheckBox *OKDES, *OKNORIC, *OKAUX3, *OPDEFAULT;
  QFrame* PANEL_BAR;
  QProgressBar* ProgressBar;

 private:
  bool copied_ = false;
};

}  // namespace crv
