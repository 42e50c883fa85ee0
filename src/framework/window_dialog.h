#pragma once
#include "framework/window_base.h"

namespace crv {

class TMEditStr;

// The base of every dialog with its own OK ("salva") and Cancel ("esci")
// buttons: it opens in the new-record status with its fields editable; F2
// confirms (ConfirmNew: override it, or handle onBeforeWrite/onformVALID),
// Esc cancels with the question when something changed.
class TWinDialog : public TBaseform {
  Q_OBJECT
 public:
  explicit TWinDialog(QWidget* parent = nullptr);

  void InitForm() override;
  void InitDisplay() override;
  void FormShow() override;
};

// The base of processing and printing windows: the job runs when the
// operator confirms (override ConfirmNew with it).
class TWinNormal : public TBaseform {
  Q_OBJECT
 public:
  explicit TWinNormal(QWidget* parent = nullptr);

  void InitDisplay() override;
};

// Who created and who last changed a register row.
class TWinINFOREC : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinINFOREC(QWidget* parent = nullptr);

  // Called while the start-up splash shows: advances it by one step.
  static std::function<void()> SplashStep;

  void FormCreate() override;
  // Fills the four edits (texts as stored) and the operators' names.
  void ShowStamps(const QString& newData, const QString& newOp, const QString& varData,
                  const QString& varOp);

  TMEditStr* NEWDATA;
  TMEditStr* NEWOP;
  TMEditStr* VARDATA;
  TMEditStr* VAROP;
  TMEditStr* CLKUSER_DES;
  TMEditStr* CLKUSER_DES2;
};

}  // namespace crv
