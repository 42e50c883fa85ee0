#pragma once
#include <QString>
#include <memory>

#include "analysis/engine/fiscal_details.h"
#include "analysis/engine/fiscal_package_link.h"
#include "analysis/engine/fiscal_run.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace crv {

class TMCheckBox;
class TMDBGrid;
class TMEditNum;
class TMEditStr;

// " Riclassificazione fiscale": the sub-accounts with their fiscal codes
// (the primary code and the description typed in place), the fiscal
// reclassification run of the year (fiscal_run.h) on its pages, the year's
// options kept as flags, print and export of the page shown, and the save
// for the tax-return package (tax_package_save.h). The caller reads
// Changed and, when Chosen, ChosenCode.
class TWinDlgRicaFisc : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgRicaFisc(QWidget* parent = nullptr);
  ~TWinDlgRicaFisc() override;

  void Execute(const QString& year);
  QString LocateCode;  // the sub-account to show first
  bool Changed = false, Chosen = false;
  QString ChosenCode;

  void ANNOChangeValue(bool byOperator);
  void LoadDetails();
  void ClearDetails();
  void ComputeSimulation();
  void ListaDettagliRigPost();
  void PageControlChange();
  void BLOADClick();
  void BNOTEFISCClick();
  void BPRINTClick();
  void BEXPORTClick();
  void BCOPYClick();
  void BSAVEFISCClick();
  void BFISC_REDClick();
  void BOKClick() override;
  bool CopyFromOtherCompany();
  // F3 and F7 on the current row of a grid.
  void GridKey(TMDBGrid* grid, int key);

  bool Computed() const { return run_.computed; }
  const FiscalRun& Run() const { return run_; }
  bool SavedBalances() const { return saved_; }

  TMEditStr* ANNO;
  QLabel *LAB_INFORICA;
  TMCheckBox *OKLINKFISC, *OKSALDO, *OKRICA, *OKSIM_MAN, *OKSIM_AMM, *OKSIM_RATEI, *OKSIMROL, *OKECCROL_MAN,
      *OKINTRIP_MAN, *OKSIMSALDO, *OKCOMCESP;
  TMEditNum *ROL_TOT, *ROL_30, *ROL_FRANC, *ROL_ECC, *ROL_LIM, *INT_PAS, *INT_ATT, *INT_DED, *INT_IND, *INT_RIP;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BCOPY, *BSAVEFISC, *BFISC_RED, *BNOTEFISC;
  QTabWidget *PageControl, *PageControlBilancio;
  QWidget *PagRica, *PagBil, *PagRiep, *PagRicaPluri, *PagSimFisc, *PagComodo, *PagCapitale, *pagParSet;
  TMDBGrid *ListaDettagli, *ListaBilancio, *ListaBilancioSEC, *ListaRiepilogo, *ListaRicaPluri, *ListaSimFisc,
      *ListaComodo, *ListaCapitale, *ListaParSet;
  TMemDataSet Dettagli, Bilancio, BilancioSEC, RICAFISC_MEM, RICAPLURI_MEM, SIMFISC_MEM, RICACOMODO_MEM,
      RICACAPITALE_MEM, RICAPARSET_MEM;

 private:
  void BuildForm();
  void BuildResultPages();
  void DefineResultSets();
  void ShowResults();
  void StyleResultGrids();
  void SetCellLooks();
  void SetOption(TMCheckBox* box, const QString& flag, bool state);
  void ReadSwitches();
  void OptionChanged();
  bool OnDetailsPage() const;
  TMDBGrid* CurrentGrid() const;
  void FocusCurrentGrid();
  QString RowKey(TMDBGrid* grid) const;

  QString year_;
  QString reasonShownFor_;  // the year whose empty simulation was explained
  int yearValue_ = 0;
  bool saved_ = false;
  bool loaded_ = false;
  bool settingOptions_ = false;
  bool depreciationAllowed_ = false, accrualsAllowed_ = false;
  bool printingBlack_ = false;
  QString packageCompany_;
  std::unique_ptr<FiscalPackageLink> link_;
  FiscalRun run_;
  bool prepared_ = false;  // RICAFISC_MEM and the IRAP lines, once a window
  QList<FiscalDetailRow> details_;
};

}  // namespace crv
