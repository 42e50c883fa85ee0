#pragma once
#include <QString>
#include <functional>

#include "analysis/engine/year_end_forecast.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace crv {

class CompanyContext;
class TMCheckBox;
class TMDBGrid;
class TMEditNum;
class TMEditStr;

// " Ulteriori dati di previsione bilancio di fine anno": the forecast rows
// of a year typed by hand and the depreciation and accruals projected, with
// the three switches that say what the analyses include. "salva" stores
// (year_end_forecast.h); the analysis windows reload when Changed is set.
class TWinDlgNoteFisc : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgNoteFisc(QWidget* parent = nullptr);

  void Execute(const QString& year);
  bool Changed = false;
  bool ConfirmVar() override;

  bool LoadForecast();
  bool StoreForecast();
  void UpdateTotals();
  void ShowAccountInfo(bool inside);

  void OKSIM_MANClick();
  void OKSIM_AMMClick();
  void OKSIM_RATEIClick();
  void BOPENBILVERClick();
  void BPRINTClick();
  void BEXPORTClick();
  // F3, F5, F7 on the account of the current row of a grid.
  void AccountKey(TMDBGrid* grid, int key);

  TMEditStr *ANNO, *INFODES;
  TMEditNum *INFOFISC, *INFOCORR, *TOTDARE, *TOTAVERE, *SALDO;
  TMCheckBox *OKSIM_MAN, *OKSIM_AMM, *OKSIM_RATEI;
  QPushButton *BOPENBILVER, *BPRINT, *BEXPORT;
  QTabWidget* PageControl;
  TMDBGrid *ListaMovcon, *ListaAuto;
  TMemDataSet MOVCON_MEM, MOVAUTO_MEM;

 private:
  void SetSwitch(TMCheckBox* box, bool on);
  void FillGrids();
  Forecast TakeForecast();
  QString year_;
  Forecast forecast_;
  bool guard_ = false;    // no reactions while rows are filled or stored
  bool loading_ = false;  // switches set by the load
  bool storeFailed_ = false;
};

// The automatic run of the forecast of a year: loaded, projected and stored
// with the year's switches, no window shown; false when the store failed
// (the operator is told). Start-up hands it to the posting engine's
// year-end forecast service.
bool ShowYearEndForecast(CompanyContext& company, const QString& year);

}  // namespace crv
