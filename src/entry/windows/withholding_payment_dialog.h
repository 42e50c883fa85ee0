#pragma once
#include "entry/engine/withholding_payment_data.h"
#include "framework/window_dialog.h"

namespace crv {

class TMEditDate;
class TMEditNum;
class TMEditStr;

// " Estremi versamento ritenuta": when a document with withholding was
// paid and when and how much withholding reached the treasury. The save
// writes the document's COMPTER row, its payment record and the record's
// code together; the operator is asked about a new payment record before.
class TWinDlgVersRit : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgVersRit(QWidget* parent = nullptr);

  // Loads the document's withholding and shows it; true only when the
  // operator changed something and it was saved.
  bool Execute(qint64 iddoc);
  // What the last Execute saved.
  const WithholdingPaymentData& Saved() const { return saved_; }
  // The payment record code the document holds after the save.
  const QString& PaymentCode() const { return code_; }

  bool FormValid() override;
  bool ConfirmVar() override;

  TMEditStr *CODFOR, *CODRIT;
  TMEditDate *DATDOC, *DATPAG, *DATVER;
  TMEditNum *TOTFATT, *NOSOGG, *TOTRIT, *TOTRITVER;

 private:
  bool Load(qint64 iddoc);
  bool Save();
  WithholdingPaymentData Data() const;

  qint64 iddoc_ = 0;
  bool didSave_ = false;
  WithholdingPaymentData saved_;
  WithholdingAsSeen shown_;  // the row as Load read it
  QString code_;
};

}  // namespace crv
