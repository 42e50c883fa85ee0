#pragma once
#include "exchange/engine/transfer_parameters.h"
#include "exchange/windows/transfer_selection_fields.h"
#include "framework/window_dialog.h"

class QLabel;

namespace crv {

class TMEditStr;
class TMRadioButton;

// " Definizione Parametri di trasferimento": the standing choices of the
// company's transfers (periodicity, period, activity, kinds of movement,
// progressive) kept in its parameters file. Saving forgets the date of the
// last transfer.
class TWinTrasfParam : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 705;
  explicit TWinTrasfParam(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  void SCELTAClick();

  // The record the window shows, and the one it would save.
  void ShowRecord(const TRecTrasfPar& par);
  TRecTrasfPar RecordFromWindow() const;

  QString ParametersFile;  // empty: the current company's
  QString ProgramKindShown;

  TransferSelectionFields Fields;
  TMRadioButton* SCELTA;
  TMEditStr* SEDE;
  QLabel* LastTrasf_Label;
  TMEditStr *WEBIP, *WEBLOGIN, *WEBPSW, *WEBCODDEST;
};

}  // namespace crv
