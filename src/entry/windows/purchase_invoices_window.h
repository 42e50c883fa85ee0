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

  TMEditStr *NRSEZ, *CODFOR, *NRPROT;
  TMEditStr *RATRISC, *CODCENTRO, *UNIPRO, *NOTE, *CODLEASING;
  // The links of the document; the leasing code takes its place while
  // the causal calls for an asset.
  QWidget* PANEL_INFO = nullptr;

  // The document as the operator has it on screen.
  VatDocument CurrentDocument() override;
  // Consults the self-invoice linked to the purchase on screen.
  void ShowLinkedSelfInvoice();
  // "Link autoFatt": the linked self-invoice consulted; on a stored purchase
  // that calls for one and has none, one of its supplier's unlinked
  // self-invoices linked (an earlier release saved them apart) or a new one
  // registered.
  void SelfInvoiceLabelClicked();
  // Varia says at once when the purchase's self-invoice must change first.
  bool CanModify() override;
  // A linked purchase goes only with its self-invoice, on the operator's word.
  bool CanDelete() override;

 protected:
  VatRowContext VatContext() override;
  bool HeaderValid() override;
  void DeriveFlags() override;
  bool SelfInvoiceNeeded() const override { return selfInvoiceNeeded_; }
  void RebuildEntryLines() override;
  void TakeGoodsHeader(const TGoodsDocument& goods) override;
  void TakeSettledInvoice(const SettledInvoice& invoice) override;
  TMEditStr* CounterpartField() override { return CODFOR; }
  void NumberTaken(int next) override;
  void NewDocumentConfirmed() override;
  std::vector<TMEdit*> RepeatedFields() override;
  void ControlEvent(TRuzevControlEvent event) override;
  void RowsRead() override;
  void MoveOnFromOpenItemReference(LeftBy key) override;
  QString SectionOnScreen() override;
  QString DefaultVatCode() override;

 private:
  void CausalChanged();
  void ShowLeasingCode(int assetKind);
  // What the total must hold: with a self-invoice to follow, the VAT it
  // integrates too (the supplier is owed the total less that VAT).
  void ShowTotalMeaning();
  void ProposeProtocolNumber();
  // The self-invoice of the purchase just saved, recorded in the issued
  // invoices window and linked to the purchase.
  void RegisterSelfInvoice(qint64 purchase);
  // The purchase shown again as stored (its link included).
  void ShowPurchase(qint64 purchase);
  bool selfInvoiceNeeded_ = false;
  // Whether the document on screen calls for a self-invoice, given what
  // today's causal and supplier say: a stored one as it was saved.
  bool CallsForSelfInvoice(bool byTodaysTerms);
};

inline constexpr int kPurchaseInvoicesProcedure = 302;

}  // namespace crv
