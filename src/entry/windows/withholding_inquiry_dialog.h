#pragma once
#include <functional>

#include "entry/engine/withholding_inquiry.h"
#include "entry/windows/inquiry_frame.h"

namespace crv {

// " Consulta ..": the documents subject to withholding issued to customers
// ("C") or received from suppliers ("F"), with what was withheld, paid and
// is still to pay; from a line the withholding record, its payment data or
// the F24 form it was paid with.
class TWinDlgInfoCompter : public TInquiryFrame {
  Q_OBJECT
 public:
  explicit TWinDlgInfoCompter(QWidget* parent = nullptr);

  bool Execute(const QString& kind, const QString& account);
  void Begin(const QString& kind, const QString& account);

  void LoadList() override { LoadDocuments(); }
  void LoadDocuments();
  QString PrintTitle() const override;
  void OpenWithholdingRecord();
  void EnterWithholdingPayment();
  void ShowF24();

  // The withholding dialogs and the F24 viewers of their subsystems; empty
  // until set (the buttons then do nothing). The first two return true when
  // they stored a change (the list is read again).
  static std::function<bool(QWidget* parent, qint64 iddoc)> ShowWithholdingRecord;
  static std::function<bool(QWidget* parent, qint64 iddoc)> EditWithholdingPayment;
  static std::function<bool(const QString& year, const QString& key)> ShowLinkedQuadro;
  static std::function<void(const QString& year, const QString& key)> ShowPlainF24;

  TMEditNum *TOTRIT, *TOTRITVER, *TOTRITDAVER;
  QCheckBox *OKRITVERS, *OKFORNITORE, *OKDITTA;
  QPushButton *BCOMPTER, *BVERSRIT, *BFISC_F24;

 protected:
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const override;

 private:
  void LineChanged();
  QString kind_, account_;
};

}  // namespace crv
