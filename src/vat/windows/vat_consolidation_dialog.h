#pragma once
#include <QString>
#include <array>
#include <memory>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

namespace crv {

class CompanyContext;
class SettlementRun;
class TMComboBox;
class TMDBGrid;
class TMEditNum;

// " Consolida periodo iva" / " Riapri periodo iva": one VAT month of a year
// closed (after a check of the numbering of its purchase protocols and
// issued documents) or reopened, with its settlement and payment row. The
// month's documents of each register are listed for printing or export.
class TWinDlgConsIva : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgConsIva(QWidget* parent = nullptr);
  ~TWinDlgConsIva() override;

  void Execute(bool consolidate);
  void SelectYear(const QString& year);
  void ShowConsolidatedFlags();
  void LoadMonthDocuments(int tab);
  void BANALISIClick();
  void BCONSOLIDAClick();
  void BPRINTClick();
  void BEXPORTClick();

  bool ReopenRequest = false;
  QString SelectedYear;
  bool QuarterlySelectedYear = false;
  int Month() const;

  TMComboBox *SELANNO, *TIPOLIQ, *PERIODO;
  std::array<QCheckBox*, 12> MonthFlags{};
  QWidget* PANEL_ANALISI;
  QPushButton *BANALISI, *BCONSOLIDA, *BPRINT, *BEXPORT;
  QLabel *testACQ, *testVEN, *testCOR, *testIVA;
  QGroupBox* LAB_RESIVA;
  TMEditNum* LIQ_DAVERS;
  QTabBar* TabControl;
  TMDBGrid* ListaDocumenti;
  TMemDataSet DATI_MEM;

 private:
  void OnMonthChanged();
  void ResetAnalysis();
  void ShowResult(const QString& kind, const QString& caption, Currency amount);
  void ComputeShown();

  std::unique_ptr<CompanyContext> company_;
  std::unique_ptr<SettlementRun> calc_;
  bool loading_ = false;
  bool analysed_ = false;  // the shown month's analysis was run
  // The consolidation (reopening) button looks available, or says why not.
  void ShowConsolidationAvailable();
};

}  // namespace crv
