#pragma once
#include <QDate>

#include "common/currency.h"
#include "data/mem_dataset.h"
#include "entry/windows/side_dialog.h"
#include "framework/row_grid_dialog.h"

namespace crv {

class TMDBGrid;
class TMEditNum;

// " Dettaglio cespiti venduti": the fixed assets an issued invoice sells,
// the part of the invoice's value each one fetches and its gain or loss
// against its residual value. Saved with the invoice, the sale is stamped
// on the assets (CESPITINEW); the invoice's journal entry gets their
// disposal lines instead of the revenue line.
class TWinDlgCespVen : public TRowGridDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgCespVen(QWidget* parent = nullptr);

  // The sales document being edited (0 while adding) and its date, whose
  // year is the year of sale.
  qint64 DocumentId = 0;
  QDate SaleDate;

  bool Execute(bool editing, int callerState);
  Outcome LoadDocument(qint64 iddoc);
  void ClearDocument();
  // TOTCESPMAX from the document's VAT totals, then DIFF.
  void RefreshLimit();
  void ShowTotals();
  void ShowDifference();
  // False with "Errata ripartizione valore cespiti" when DIFF is negative.
  bool IsValid();

  Outcome LoadForDocument(qint64 iddoc) override { return LoadDocument(iddoc); }
  void ClearDialog() override { ClearDocument(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  void WrittenWith(qint64 iddoc, const VatDocumentSides& sides) override;
  // A document never shown its assets, or whose assets exceed what it may
  // allot, is to be confirmed again.
  bool ConfirmedFor(const SideDialogDocument& document) const override;

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }

  TMDBGrid* ListaCespiti;
  TMEditNum *TOTCESPMAX, *TOTCESPITI, *DIFF;
  TMemDataSet CESPITI_MEM, CESPITI_SAVE;

 private:
  void FieldChanged(TField* field);
  void FieldValidate(TField* field, bool& abort);
  bool Confirm();

  bool loading_ = false;
  bool filling_ = false;
  bool loaded_ = false;
};

// The set of the assets a sale sells, as the dialog and the journal build
// read it.
void DefineSoldAssetSet(TMemDataSet& set);

}  // namespace crv
