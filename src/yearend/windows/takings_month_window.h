#pragma once
#include <array>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "yearend/engine/takings_month.h"

class QLabel;

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditStr;
class TScheduling;

// "Griglia inserimento corrispettivi": a month of daily takings typed in
// the grid of the takings definition, one row per day, and written on
// confirmation as receipts documents (one per run of columns sharing a
// causal each day), the whole month or nothing.
class TWinCORMESE : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 305;
  explicit TWinCORMESE(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;

  // Whether the grid definition was read (else no entry is possible).
  bool GridReady() const { return ready_; }
  // Fills the grid with the days of the month on screen.
  void FillMonth();
  // The days on screen with their amounts.
  std::vector<TakingsDay> DaysOnScreen();

  TMComboBox* MESEREG;
  TMEditStr *ANNOREG, *CODATT, *CODCENTRO, *UNIPRO;
  std::array<QLabel*, kTakingsColumns> LCODIVA{}, LCODCAU{}, LCONTO{}, LIMPORTO{};
  QLabel* LTOTALE;
  TMDBGrid* Lista;
  TScheduling* Calendar;
  TMemDataSet CORMESE;

 private:
  // False with the reason in failure (the grid is wrong, or the company
  // could not be read).
  bool LoadGrid(QString* failure);
  void ShowTotals();
  void RowChanged();
  void ShowCalendar();

  TakingsGrid grid_;
  bool ready_ = false;
  bool filling_ = false;
};

}  // namespace crv
