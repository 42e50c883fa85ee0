#pragma once
// TWinPROGSEZ ("Gestione contatori"): the register progressives of a year
// (yearend/engine/register_counters.h), a row corrected in TWinPROGSEZEDIT
// with F4.
#include <functional>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;

namespace crv {

class TMDBGrid;
class TMEditDate;
class TMEditStr;

class TWinPROGSEZEDIT : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinPROGSEZEDIT(QWidget* parent = nullptr);
  // Fills the dialog from the list's current row and shows it; true when
  // closed with OK.
  bool Execute(TMemDataSet& list, const QString& year, bool editable);
  // The fields from the list's current row, editable or shown.
  void Fill(TMemDataSet& list, const QString& year, bool editable);

  TMEditStr *ANNO, *SELCODATT, *TIPOREG, *SEZIONALE;
  TMEditStr *NRPROT, *STPNRDOC, *STPNRPAG;
  TMEditDate *DATULTREG, *STPDATREG;
  QLabel *LAB_DOC1, *LAB_DOC2;
};

class TWinPROGSEZ : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 659;
  explicit TWinPROGSEZ(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  bool PrintRecord() override;
  // The key panel's " Modifica" edits the current row wherever the focus is.
  void PRESS_F4Click() override { ListaPressF4(); }
  // Published handlers.
  void ANNOValid(bool& abort);
  void ANNOChangeValue();
  void ListaPressF4();

  // Reads the list of the year again; false when it is empty.
  bool Refresh();
  // The edit dialog; replaceable by tests.
  std::function<bool(TMemDataSet& list, const QString& year, TWinPROGSEZEDIT& dialog)> EditRow;

  TMEditStr* ANNO;
  TMDBGrid* Lista;
  TMemDataSet Query;
};

}  // namespace crv
