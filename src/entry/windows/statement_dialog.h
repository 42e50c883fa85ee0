#pragma once
#include "entry/engine/statement_of_account.h"
#include "entry/windows/inquiry_frame.h"

namespace crv {

// " Consulta estratto conto": the statement of one customer, supplier or
// ledger account with its open items; OK picks a line's document.
class TWinDlgPartite : public TInquiryFrame {
  Q_OBJECT
 public:
  explicit TWinDlgPartite(QWidget* parent = nullptr);

  // Runs the dialog on the account (may be empty); true when a document
  // was picked (PickedDocument).
  bool Execute(const QString& account);
  // Execute's steps before the modal run.
  void Begin(const QString& account);

  void LoadList() override { LoadStatement(); }
  void LoadStatement();
  void LoadAccountData();
  QString PrintTitle() const override;
  const Statement& LoadedStatement() const { return statement_; }

  TMEditStr *CONTO, *CONTOPAG_DES, *IND, *CAP, *CITTA, *PROV;
  QCheckBox *OKSALDOZERO, *OKPAGAMENTI, *OKSCADENZE;

 protected:
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const override;

 private:
  Statement statement_;
};

}  // namespace crv
