#pragma once
#include <QString>
#include <array>

#include "analysis/engine/basel_analysis.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace crv {

class TMDBGrid;
class TMEditStr;

// " Analisi di bilancio Basilea 2": the EU balance sheet of three years
// rebuilt from the saved EU balances, the Basel II balance sheet, its
// analysis, the ratios with their judgements, the insolvency score and the
// debt rating (basel_analysis.h).
class TWinDlgBasilea : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgBasilea(QWidget* parent = nullptr);

  void Execute(const QString& year);
  void ANNOChangeValue();
  void Compute();
  void BPRINTClick();
  bool Computed() const { return computed_; }
  const BaselTables& Tables() const { return tables_; }
  const BaselResult& Result() const { return result_; }

  TMEditStr* ANNO;
  QPushButton *BLOAD, *BPRINT;
  QTabWidget* PageControl;
  TMDBGrid *ListaDatiBilancio, *ListaAnalisiBilancio, *ListaBilancioBasilea, *ListaAnalisiIndici;
  TMemDataSet BILANCIO_MEM, ANABIL_MEM, BILBASILEA_MEM, ANAINDICI_MEM;
  // The score pages: the year titles, ratio values, scores and classes.
  std::array<QLabel*, 3> PAN_TITANNO{}, PAN_TITANNOR{}, ZSCORE{}, PROB{}, EMSCORE{}, RATING{};
  std::array<std::array<QLabel*, 3>, 5> RATIOS{};   // P17_004 ... P17_008
  std::array<std::array<QLabel*, 3>, 4> RATIOSR{};  // P17_004R ... P17_007R

  // The class text and colour of a score in a label.
  static void ShowInsolvencyClass(QLabel* label, Currency z);
  static void ShowRatingClass(QLabel* label, Currency em);

 private:
  void BuildScorePages();
  void ShowTables();
  void SetCellLooks();
  QString year_;
  bool computed_ = false;
  bool tablesLoaded_ = false;  // the four reference tables were read whole
  bool settingYear_ = false;
  BaselTables tables_;
  BaselResult result_;
};

}  // namespace crv
