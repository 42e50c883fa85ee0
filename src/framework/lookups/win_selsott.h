#pragma once
#include "framework/window_dialog.h"

namespace crv {

class TMEditStr;

// The chart-of-accounts picker: master, account and sub-account, each with
// its description; the account and sub-account lists follow the codes above
// them. Its result is the confirmed sub-account key.
class TWinSelSott : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinSelSott(QWidget* parent = nullptr);

  // The codes the picker opens with (before RunSelSott).
  void Preset(const QString& mastro, const QString& conto, const QString& sottoconto);

  void InitDisplay() override;
  void FormShow() override;
  bool ConfirmVar() override;

  TMEditStr *MASTRO, *CONTO, *SOTTOCONTO;
  TMEditStr *MASTRI_DES, *CONTI_DES, *SOTTOC_DES;
  QString Result;

 private:
  void MastroChanged(const QString& value);
  void ContoChanged(const QString& value);
};

// Shows the picker modally with only the codes that exist; true on OK, with
// the sub-account in picker.Result.
bool RunSelSott(TWinSelSott& picker);

}  // namespace crv
