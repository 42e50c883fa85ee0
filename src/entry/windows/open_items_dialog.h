#pragma once
#include "entry/engine/open_items_inquiry.h"
#include "entry/windows/inquiry_frame.h"

namespace crv {

// " Consulta partite": the open items of all customers, suppliers or
// ledger accounts, per account or per item; OK picks a line's document.
class TWinDlgMovPart : public TInquiryFrame {
  Q_OBJECT
 public:
  explicit TWinDlgMovPart(QWidget* parent = nullptr);

  // Runs the dialog on the kind ("C", "F" or "S"); true when a document
  // was picked (PickedDocument).
  bool Execute(const QString& kind);
  void Begin(const QString& kind);

  void LoadList() override { LoadOpenItems(); }
  void LoadOpenItems();
  QString PrintTitle() const override;

  QCheckBox *OKDETTAGLI, *OKSALDOZERO, *OKINSOLUTI;

 protected:
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const override;

 private:
  QString kind_;
};

}  // namespace crv
