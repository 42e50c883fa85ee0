#pragma once
#include "entry/engine/instalments_inquiry.h"
#include "entry/windows/inquiry_frame.h"

namespace crv {

// " Consulta scadenze": the instalments falling due of a kind, of one
// account or all, by class of payment; OK picks an instalment's document.
class TWinDlgMovScad : public TInquiryFrame {
  Q_OBJECT
 public:
  explicit TWinDlgMovScad(QWidget* parent = nullptr);

  bool Execute(const QString& kind, const QString& account);
  void Begin(const QString& kind, const QString& account);

  void LoadList() override { LoadDueDates(); }
  void LoadDueDates();
  QString PrintTitle() const override;

  QCheckBox *OKEFF, *OKRID, *OKCONTRASS, *OKVARIE, *OKSALDOZERO;

 protected:
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const override;

 private:
  QString kind_, account_;
};

// The description of an account key in the chart; empty when unknown.
QString InquiryAccountDescription(const QString& key);

}  // namespace crv
