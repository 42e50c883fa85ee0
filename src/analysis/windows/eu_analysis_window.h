#pragma once
#include <QString>
#include <array>

#include "analysis/engine/eu_analysis.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QPushButton;
class QTabWidget;

namespace crv {

class TMCheckBox;
class TMDBGrid;
class TMEditNum;
class TMEditStr;

// " Analisi riclassificazione UE ": the EU-scheme analysis of a year
// (eu_analysis.h) on its pages, with the balance test, the editors of the
// codes, the fiscal reclassification, the forecast, the Basel II analysis,
// and the save of the package's EU balances (SALDIUE).
class TWinDlgRicaUe : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgRicaUe(QWidget* parent = nullptr);

  void Execute();
  void ANNOChangeValue(bool byOperator);
  void LoadAnalysis();
  void ClearAnalysis();
  void BLOADClick();
  void BPRINTClick();
  void BEXPORTClick();
  void BCOPYClick();
  void BOPENRICAClick();
  void BOPENFISCClick();
  void ListaDettagliPressF3();
  void BNOTEFISCClick();
  void BBASILEAClick();
  void BFISC_BILClick();
  void BSAVEUEClick();
  bool Loaded() const { return loaded_; }
  const EuAnalysis& Analysis() const { return analysis_; }

  TMEditStr* ANNO;
  std::array<TMEditNum*, 5> PREC{}, FISC{};  // TOT_APREC ... TOT_SPREC, TOT_AFISC ... TOT_SFISC
  TMCheckBox *OKSALDO, *OKSIM_MAN, *OKSIM_AMM, *OKSIM_RATEI;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BCOPY, *BOPENRICA, *BOPENFISC, *BBASILEA, *BSAVEUE, *BFISC_BIL, *BNOTEFISC;
  QTabWidget* PageControl;
  QWidget *PagRica, *PagBil, *PagBilFisc, *PagIRAP;
  TMDBGrid *ListaDettagli, *ListaBilancio, *ListaBilancioFiscale, *ListaIRAP;
  TMemDataSet Dettagli, Bilrica, Bilfisc, IRAP;

 private:
  void BuildForm();
  void SetCellLooks();
  void ReadSwitches();
  void Reload(const QString& keyToFind = QString());
  TMDBGrid* CurrentGrid() const;
  QString CurrentSubAccount() const;

  QString year_;
  int yearValue_ = 0;
  bool saved_ = false, loaded_ = false, settingOptions_ = false;
  bool depreciationAllowed_ = false, accrualsAllowed_ = false;
  bool fiscalItemsLoaded_ = false;
  QHash<QString, QString> fiscalDescriptions_;
  EuAnalysis analysis_;
};

}  // namespace crv
