#pragma once
#include "entry/windows/vat_document_window.h"

namespace crv {

// "Fatture di acquisto": a purchase document of the company with its VAT
// rows and the journal entry built from them. The rules live in
// entry/engine; the window collects the operator's values, proposes what
// the rules give and saves the whole document in the window's
// transaction.
class TWinDOCACQ : public TWinVatDocument {
  Q_OBJECT
 public:
  explicit TWinDOCACQ(QWidget* parent = nullptr);

  TMEditStr *NRSEZ, *ANNO, *CODFOR, *NRPROT;
  TMEditStr *RATRISC, *CODCENTRO, *UNIPRO, *NRPART, *NOTE, *CODLEASING;
  TMComboBox* PAGONLINE;

  // The document as the operator has it on screen.
  PurchaseDocument CurrentDocument() override;

 protected:
  VatRowContext VatContext() override;
  bool HeaderValid() override;
  void DeriveFlags() override;
  void RebuildEntryLines() override;
  void NumberTaken(int next) override;
  void RowsRead() override;

 private:
  void CausalChanged();
  void ShowLeasingCode(int assetKind);
  void ProposeProtocolNumber();
};

inline constexpr int kPurchaseInvoicesProcedure = 302;

}  // namespace crv
