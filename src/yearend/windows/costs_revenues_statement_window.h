#pragma once
// TWinPROSEMP: the initial (mode 1, procedure 652) or final (mode 2,
// procedure 653) statement of costs and revenues of a year
// (yearend/engine/costs_revenues_statement.h): its title and lines, the
// automatic lines, the entry posted at each save, the print.
#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"

class QLabel;
class QPushButton;

namespace crv {

class TMDBGrid;
class TMEditStr;

class TWinPROSEMP : public TWinTabelle {
  Q_OBJECT
 public:
  static constexpr int kInitialProcedure = 652;
  static constexpr int kFinalProcedure = 653;
  explicit TWinPROSEMP(int mode, QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
  bool CanModify() override;
  bool TableOpen() override;
  // One statement is shown at a time: the moves stay where they are.
  bool TableFirst() override { return true; }
  bool TablePrior() override { return true; }
  bool TableNext() override { return true; }
  bool TableLast() override { return true; }
  bool PrintRecord() override;
  void PRESS_F7Click() override { AddAutomaticLines(); }
  // F7 "Ins. Auto".
  void AddAutomaticLines();
  // The statement of the year before or after, when there is one.
  void ShowYear(int year);

  int Mode;
  int Year = 0;
  TMEditStr *ANNO, *MESE, *DES;
  QLabel *LAB_TITPRO, *LAB_ANNO;
  QPushButton *BANNOPREC, *BANNOSUCC;
  TMDBGrid* Lista;
  TMemDataSet DETAIL_MEM;

 private:
  void Locate();
  void RefreshYearButtons();
};

}  // namespace crv
