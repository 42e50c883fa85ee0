#pragma once
// TWinVERIFICA ("Verifica archivi"): the check of the posting archives
// (yearend/engine/archive_check.h) started with the confirm key, its list of
// anomalies, their repair with "Correggi in automatico" and the print.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TMDBGrid;

class TWinVERIFICA : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 657;
  explicit TWinVERIFICA(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  bool PrintRecord() override;
  // Published handler.
  void BAUTOCORClick();

  QLabel* Etichetta;
  QPushButton* BAUTOCOR;
  TMDBGrid* Lista;
  TMemDataSet bugTable;
};

}  // namespace crv
