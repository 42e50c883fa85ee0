#pragma once
#include <QList>
#include <functional>

#include "common/currency.h"
#include "data/mem_dataset.h"
#include "entry/engine/asset_rules.h"
#include "entry/engine/assets_bought.h"
#include "entry/windows/side_dialog.h"
#include "framework/row_grid_dialog.h"

class QPushButton;

namespace crv {

class TMControlDBGrid;
class TMDBGrid;
class TMEditNum;

// " Dettaglio cespiti acquistati": the fixed assets a purchase invoice buys,
// over which its cost (taxable amount and non-deductible VAT) is split.
// Each asset is a row of the asset register (CESPITINEW) carrying the
// purchase's IDDOC, written and deleted with the purchase; the rows are
// added, changed and shown on an asset card.
class TWinDlgCespAcq : public TRowGridDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgCespAcq(QWidget* parent = nullptr);
  ~TWinDlgCespAcq() override;

  // Opens the asset card on the rows for the purchase: mode 1 adds a row,
  // 2 changes the current one, 6 shows it; true when confirmed. The asset
  // register sets it; unset, the rows cannot be opened.
  static std::function<bool(int mode, TMemDataSet& rows, const TRecCespiti& purchase)> OpenAssetCard;

  bool Execute(bool editing, int callerState);
  void PrepareRows(qint64 iddoc);
  bool IsConfirmedFor(int callerState);
  void UpdateTotals();
  void Clear();

  // The row commands of the command bar and its keys.
  void AddAsset();
  void ChangeAsset();
  void ViewAsset();
  void DeleteAsset();

  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  // The purchase is confirmed with its cost allotted exactly.
  bool ConfirmedFor(const SideDialogDocument& document) const override;

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

  TMDBGrid* ListaCespiti;
  TMControlDBGrid* CommandBar;
  QPushButton *BNEW, *BVAR, *BVIEW, *BDEL;
  TMEditNum *TOTCESPMAX, *TOTCESPITI, *DIFF;
  TMemDataSet CESPITI_MEM, CESPITI_SAVE;

 private:
  AssetAllotment Allotment() const;
  bool OpenCard(int mode);
  void FillRecord(bool newAsset);
  bool Confirm();
  void StyleColumns();

  TRecCespiti document_;
  TRecCespiti card_;  // what the card opened on the rows is handed
  QString account_;     // the causal's first counterpart
  AssetClass activity_;  // the activity's group and sector
  AssetClass lastAdded_;
  // Codes drawn and given back while the dialog is shown: Cancel gives the
  // drawn ones back and takes the given-back ones again.
  QList<int> drawn_, released_;
  // Codes drawn or given back since the document was read: once the
  // document is read again (saved or given up) each is taken or free as
  // the cards say.
  QList<int> touched_;
  void SettleCodes();
  bool loaded_ = false;
};

}  // namespace crv
