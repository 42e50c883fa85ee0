#pragma once
#include "entry/engine/payments_inquiry.h"
#include "entry/windows/inquiry_frame.h"

class QComboBox;

namespace crv {

// " Consulta pagamenti": the payment operations of one kind ("PAG", "INC",
// "INS", "STO"), of one account or all; OK picks an operation.
class TWinDlgMovPag : public TInquiryFrame {
  Q_OBJECT
 public:
  explicit TWinDlgMovPag(QWidget* parent = nullptr);

  bool Execute(const QString& kind, const QString& account);
  void Begin(const QString& kind, const QString& account);

  // The columns the group of operations shows: payment means, title
  // status, counterpart.
  void ApplyGroupOptions();
  void LoadList() override { LoadPayments(); }
  void LoadPayments();
  QString PrintTitle() const override;

  TMEditStr *CODCENTRO, *CODRIF;
  QComboBox* SELGRUPPO;
  TMEditNum* TOTOPE;
  QCheckBox *OKDETTAGLI, *OKINFODOC, *OKSTATUS_TIT, *OKSTATUS, *OKCONTROPARTITA;

 protected:
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const override;

 private:
  void ApplyColumns();
  QString kind_, account_;
};

}  // namespace crv
