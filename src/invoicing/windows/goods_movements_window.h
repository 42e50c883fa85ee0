#pragma once
#include <functional>

#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"
#include "invoicing/engine/goods_movement.h"

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TField;

// The goods movements of the company's small warehouse (TMAG with its
// RIGMAG rows): mode 2 purchases, 1 sales, 3 the issue of invoices. A
// movement is never written here: its confirmation opens the purchase or
// issued invoices window filled with the movement, and that window saves
// the VAT document with the goods header and rows under the document's
// IDDOC. In invoice mode every confirmed invoice prints on the invoice
// model.
class TWinRIGMAG : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinRIGMAG(int mode, QWidget* parent = nullptr);

  bool Purchases() const { return register_.Purchases(); }
  bool InvoiceMode() const { return mode_ == 3; }
  const GoodsRegister& Register() const { return register_; }
  const GoodsTotals& Totals() const { return totals_; }

  void InitForm() override;
  bool PrintRecord() override;
  bool CanModify() override;
  bool CanDelete() override;
  void AfterNewPosted() override;
  void AfterVarPosted() override;

  TMEditStr *IDDOC, *TIPOREG, *CODATT, *NRSEZ, *ANNO, *CODCAU, *DESIVA, *CODCLI, *CODFOR, *SERIE, *NRDOC;
  TMEditDate* DATREG;
  TMComboBox* OKIVATI;
  TMEditNum *TOTMERCE, *TOTIVA, *TOTFATT;
  TMemDataSet RIGMAG_MEM;
  TMDBGrid* ListaMovmag;

  // Prints the invoice of a saved document; tests replace it.
  std::function<bool(qint64 iddoc)> PrintInvoice;

 private:
  void NewMovement();
  void ShowDocument();
  void ProposeNumber();
  void CausalSignOf(const QString& code);
  void RowFieldChanged(TField* field);
  void ProductChosen();
  void ComputeCurrentRow();
  void RecomputeRows();
  void UpdateTotals();
  void ShowTotals();
  GoodsRowRules Rules() const;
  // The entry window registers the movement (operation 0 new, 1 change,
  // 3 delete); true when it reported success.
  bool LinkToEntryWindow(int operation);
  bool ReadyToLink();
  void ShowMovement(qint64 iddoc);
  // After a confirmation: the saved movement, printed in invoice mode.
  void ShowLinkedMovement();
  // Shows why a saved movement may not change; false then.
  bool MovementMayChange();

  int mode_;
  GoodsRegister register_;
  int causalSign_ = 0;
  GoodsTotals totals_;
  bool rowsBusy_ = false;     // the window sets row fields itself
  qint64 linkedIddoc_ = 0;    // the document the last link saved
  QDate lastDate_;            // the last registration date and causal
  QString lastCausal_;        // of the linked entry window
};

inline constexpr int kGoodsPurchasesProcedure = 355;
inline constexpr int kGoodsSalesProcedure = 356;
inline constexpr int kInvoiceIssueProcedure = 357;

}  // namespace crv
