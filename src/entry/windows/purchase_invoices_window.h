#pragma once
#include <functional>

#include "data/mem_dataset.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_save.h"
#include "entry/windows/side_dialog_slots.h"
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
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
  // The engine writes the document, so the window marks it itself: a
  // document being changed or deleted here refuses the other stations.
  bool LockRecord(TRecordLock mode) override;

  TMEditStr *CODATT, *NRSEZ, *ANNO, *CODCAU, *DESIVA, *CODFOR, *NRPROT, *NRDOC, *SERIE, *IDDOC;
  TMEditStr *ANNOIVA, *MESEIVA, *CODANA;
  TMEditStr *RATRISC, *CODCENTRO, *UNIPRO, *NRPART, *NOTE, *CODLEASING;
  TMComboBox* PAGONLINE;
  TMEditDate *DATREG, *DATDOC;
  TMEditNum *TOTFATT, *TOTIMP, *TOTIVA, *TOTDARE, *TOTAVERE, *SALDO;
  TMemDataSet RIGIVA_MEM, MOVCON_MEM;
  TMDBGrid *ListaIva, *ListaMovcon;
  PurchaseLinkFlags Flags;
  // The links the document had when read (all false while adding).
  PurchaseLinkFlags OldFlags;
  // One slot per side dialog, filled from the registrations; a test or a
  // caller may put its own dialog in a slot with SideDialogs.Set.
  TSideDialogSet SideDialogs;

  // The document as the operator has it on screen.
  PurchaseDocument CurrentDocument();
  // The header a side dialog receives before it is shown.
  SideDialogDocument SideDocument();
  // The slots a document's link flags call for.
  static SideDialogFlags LinkedSlots(const PurchaseLinkFlags& flags);

  // Each shows its side dialog (false when it has none or it was not
  // confirmed). While editing the dialog gets the header first, and after
  // an OK the journal rows are rebuilt when it asks so and the document
  // counts as changed when the dialog has data to save.
  bool OpenSideDialog(SideDialogSlot slot);
  bool OpenWithholding() { return OpenSideDialog(SideDialogSlot::Withholding); }
  bool OpenDueDates() { return OpenSideDialog(SideDialogSlot::DueDates); }
  bool OpenPaymentTable() { return OpenSideDialog(SideDialogSlot::PaymentTable); }
  bool OpenUsedGoods() { return OpenSideDialog(SideDialogSlot::UsedGoods); }
  bool OpenReversals() { return OpenSideDialog(SideDialogSlot::Reversals); }
  bool OpenAssets() { return OpenSideDialog(SideDialogSlot::Assets); }
  bool OpenIntrastat() { return OpenSideDialog(SideDialogSlot::Intrastat); }
  bool OpenAccruals() { return OpenSideDialog(SideDialogSlot::Accruals); }

 private:
  void CausalChanged();
  void DeriveFlags();
  void ShowLeasingCode(int assetKind);
  void ComputeVatPeriod();
  void ProposeProtocolNumber();
  void CheckDuplicateDocument();
  void VatFieldChanged(TField* field);
  void UpdateVatTotals();
  void RebuildEntryLines();
  void UpdateEntryTotals();
  bool ReadRows();
  bool SideDialogsConfirmed();
  bool ConfirmWith(const std::function<bool()>& confirm);
  bool rebuilding_ = false;
  QString saveFailure_;
};

inline constexpr int kPurchaseInvoicesProcedure = 302;

}  // namespace crv
