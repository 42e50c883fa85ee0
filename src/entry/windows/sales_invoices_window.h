#pragma once
#include "entry/windows/vat_document_window.h"

class QPushButton;
class QWidget;

namespace crv {


// "Fatture emesse": an issued invoice (sales invoice, credit note, EU
// self-invoice, sale without VAT rows, collection of an invoice) numbered
// by its register section, with its VAT rows and the journal entry built
// from them. A self-invoice causal swaps the customer for the supplier and
// shows the currency panel; a causal kept only for the customer and
// supplier lists has no journal entry.
class TWinDOCVEN : public TWinVatDocument {
  Q_OBJECT
 public:
  explicit TWinDOCVEN(QWidget* parent = nullptr);

  TMEditStr *NRSEZ, *CODCLI, *CODFOR, *NRPROT, *NOTE, *CODVAL, *CODCENTRO, *UNIPRO;
  TMEditNum* TOTVAL;
  TMComboBox* TIPOAUTOFT;
  QWidget* PANEL_VALUTA;
  // Set while the window records the self-invoice of a purchase.
  bool SelfInvoiceState = false;
  // The self-invoice this window records for the purchase window that
  // opened it (owned there), null otherwise: the next new document is
  // filled from the purchase; once it is saved its IDDOC goes back and the
  // link is given up, as it is when the new document is given up.
  SelfInvoiceLink* SelfInvoice = nullptr;

  VatDocument CurrentDocument() override;
  bool CancelNew() override;
  // A self-invoice shown from its purchase goes only with the purchase.
  QString NotDeletedWhileConsulted() override;
  // The disposal lines of the assets the invoice sells, in place of its
  // taxable-amount lines (editing, with the assets flag on); a missing
  // gain or loss account is reported.
  void AddAssetSaleLines();

 protected:
  void RebuildEntryLines() override;
  // The self-invoice of a purchase is saved linked to it, both in one go.
  Outcome WriteDocument(CompanyContext& company, VatDocument& document, VatDocumentSaveResult* result) override;
  QString DefaultVatCode() override;
  void TakeGoodsHeader(const TGoodsDocument& goods) override;
  void TakeSettledInvoice(const SettledInvoice& invoice) override;
  TMEditStr* CounterpartField() override { return CODCLI; }
  std::vector<TMEdit*> RepeatedFields() override;
  void NumberTaken(int next) override;
  void NewDocumentConfirmed() override;
  void RowsRead() override;
  bool CausalAccepted(const TRecCauiva& causal) override;
  bool HeaderValid() override;
  void ControlEvent(TRuzevControlEvent event) override;
  void FocusAfterVatRows() override;
  QString SectionOnScreen() override;

 private:
  void CausalChanged();
  void ShowCounterpart(bool selfInvoice);
  void DeriveFlags() override;
  void ProposeDocumentNumber();
  void FillFromPurchase();

  // Raised while a self-invoice is filled from its purchase: the first
  // rebuild it causes keeps the rows as they are.
  bool skipNextBuild_ = false;
};

inline constexpr int kSalesInvoicesProcedure = 303;

}  // namespace crv
