#pragma once
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QPushButton;

namespace crv {

class TDBGrid;
class TMEditNum;
class TMEditStr;

// " Utilizzo c/anticipi": for one customer or supplier account, the
// advances received or paid and their use on documents, with the totals
// and the residual; the list prints and exports.
class TWinDlgAnticipi : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgAnticipi(QWidget* parent = nullptr);
  ~TWinDlgAnticipi() override;

  // Shows the account's movements modally; the list is emptied afterwards.
  void ShowAdvances(const QString& account);
  void LoadAdvances();
  void ClearAdvances();
  void ShowCounterpartAddress();
  void PrintList();
  void ExportList();
  // The print's title: the caption, then "\r" account " - " description.
  QString PrintTitle() const;

  // The export's file chooser (tests replace it).
  std::function<QString(const QString& proposed, int* filterIndex)> ChooseFile;

  TMEditStr *CONTO, *CONTOPAG_DES, *IND, *CAP, *CITTA, *PROV;
  TMEditNum *TOTINC, *TOTUTI, *RESIDUO;
  QPushButton *BLOAD, *BPRINT, *BEXPORT;
  TMemDataSet DETTAGLI;
  TDBGrid* ListaDettagli;
  bool Loaded = false;

 private:
  QString account_;
};

}  // namespace crv
