#pragma once
#include <functional>

#include "assets/engine/asset_card_rules.h"
#include "data/mem_dataset.h"
#include "entry/windows/document_part_window.h"

class QPushButton;
class QTabWidget;

namespace crv {

struct TRecCespiti;
class TDBGrid;
class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Archivio cespiti": one card per depreciable asset (CESPITINEW) with its
// classification, rates, deductibility, accounts, carried-over values,
// leasing contract, yearly rows and sale. Opened by its procedure on the
// table, or by the assets dialog of a purchase on the purchase's in-memory
// asset rows (DataTable) with the purchase's data (Purchase). A card a
// purchase created is a part of the purchase: on the table it is changed
// and deleted inside the purchase's edit (TWinDocumentPart).
class TWinCESPITI : public TWinDocumentPart {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 503;
  explicit TWinCESPITI(QWidget* parent = nullptr);

  void FormShow() override;
  bool CanDelete() override;
  void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) override;

  // The buttons of the rows page.
  void AddRow();
  void ChangeRow();
  void DeleteRow();
  // The row editor (mode 1 add, 2 change, 3 delete); true when it changed
  // the rows. Replaceable by tests.
  std::function<bool(const QString& code, const QString& year, int mode, int nrig)> RowEditor;
  // The purchase whose asset rows the card is opened on, set by the
  // opener before PrepareForm and owned by it; null on the table.
  const TRecCespiti* Purchase = nullptr;

  // Head.
  TMEditStr *COD, *DES, *NOTE, *CODRIFCESP, *CODGRP, *CODSET, *CODCAT, *CODCENTRO, *UNIPRO, *UBICAZ, *NRPROT, *NRDOC,
      *SERIE, *CODFOR, *IDDOC, *TIPODED;
  TMEditDate *DATREG, *DATACQ, *DATINI;
  TMEditNum *TOTACQ, *TOTNOSOGG, *PNOR, *PANT, *PRID, *PERCDED, *NOAMM, *TETTOMAX;
  TMComboBox *AMMANNO, *TITUTI, *ESCREG, *OKCOM, *OKPARA, *OKUSATO, *L388, *PERCSPESE;
  // Page 1: accounts and carried-over values.
  TMEditStr *AMMNOR, *AMMFDONOR, *AMMIND, *CONTOPATR, *RISCLEASING, *QUOTALEASING;
  TMEditNum *RIPTOTINC, *RIPQUOTEAMM, *RIPQUOTENOAMM;
  // Page 2: leasing.
  TMEditStr* LCODIVA;
  TMEditDate *LDATINI, *LDATEND;
  TMEditNum *PERCIVA, *LPERCIND, *LVALACQ, *LVALACQIVAIND, *LTOTGG, *LMAXCANONE, *LMAXCANONEIVAIND, *LRATE,
      *LIMPRATA, *LIMPRATAIVAIND, *LRISCATTO, *LRISCATTOIVAIND, *LCOSTOCIVILE, *LRAPPIND;
  TDBGrid* ListaLeasing;
  TMemDataSet LEASING_MEM;
  // Page 3: yearly rows and totals.
  TDBGrid* ListaMovimenti;
  TMemDataSet MOVCESP_MEM;
  QPushButton *BNEW, *BVAR, *BDEL;
  TMEditNum *TOTINC, *QUOTEAMM, *QUOTENOAMM, *VALBENE, *RESIDUO;
  // Page 4: sale or disposal.
  TMEditDate *DATVEN, *DATEND;
  TMEditStr *NRDOCVEN, *SERIEVEN, *IDDOCVEN, *CODCLI;
  TMEditNum *TOTVEN, *MINUS, *PLUS;

  QTabWidget* PAGINE = nullptr;
  QWidget *PageAccounts, *PageLeasing, *PageRows, *PageSale;
  // A yearly row was added, changed or deleted during this modification.
  bool RowsChanged = false;

 private:
  void BuildHead(QWidget* area);
  void BuildAccountsPage();
  void BuildLeasingPage();
  void BuildRowsPage();
  void BuildSalePage();
  void WireRules();
  void SetPageVisible(QWidget* page, bool visible);
  void SelectPage(int step);

  bool Editing() const;
  // The rows change only while the card is modified, never from a purchase.
  bool RowsEditable() const;
  void ReadRows();
  void ApplyCategoryRates();
  void ApplyDeductibleClass();
  void ApplyNonDepreciable();
  void ApplyTotals();
  void ApplySale();
  void ApplyTitle();
  void ApplyLeasing();
  void TakeOverPurchase(bool newCard);
  bool CheckAccount(TMEditStr* field, AssetAccount column);
  QString CurrentRowYear() const;
  int CurrentRowNumber() const;
  void RowsEdited();

  AssetRowSums sums_;
  QString drawnCode_;
  QString deletingCode_;
};

}  // namespace crv
