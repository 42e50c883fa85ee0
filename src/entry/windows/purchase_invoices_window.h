#pragma once
#include <functional>

#include "data/mem_dataset.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_save.h"
#include "framework/window_tabelle.h"

namespace crv {

class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Fatture di acquisto": a purchase document of the company with its VAT
// rows and the journal entry built from them. The rules live in
// entry/engine; the window collects the operator's values, proposes what
// the rules give and saves the whole document in the window's
// transaction.
class TWinDOCACQ : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinDOCACQ(QWidget* parent = nullptr);

  bool CanModify() override;
  bool CanDelete() override;
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool DeleteRecord() override;
  bool FormValid() override;

  TMEditStr *CODATT, *NRSEZ, *ANNO, *CODCAU, *DESIVA, *CODFOR, *NRPROT, *NRDOC, *SERIE, *IDDOC;
  TMEditStr *ANNOIVA, *MESEIVA, *CODANA;
  TMEditDate *DATREG, *DATDOC;
  TMEditNum *TOTFATT, *TOTIMP, *TOTIVA, *TOTDARE, *TOTAVERE, *SALDO;
  TMemDataSet RIGIVA_MEM, MOVCON_MEM;
  TMDBGrid *ListaIva, *ListaMovcon;
  PurchaseLinkFlags Flags;

  // The document as the operator has it on screen.
  PurchaseDocument CurrentDocument();

 private:
  void CausalChanged();
  void ComputeVatPeriod();
  void ProposeProtocolNumber();
  void CheckDuplicateDocument();
  void VatFieldChanged(TField* field);
  void UpdateVatTotals();
  void RebuildEntryLines();
  void UpdateEntryTotals();
  bool ReadRows();
  bool ConfirmWith(const std::function<bool()>& confirm);
  bool rebuilding_ = false;
  QString saveFailure_;
};

inline constexpr int kPurchaseInvoicesProcedure = 302;

}  // namespace crv
