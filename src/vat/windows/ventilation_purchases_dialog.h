#pragma once
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

namespace crv {

class TMDBGrid;
class TMEditStr;

// " Ripartizione acquisti per ventilazione": the purchases of a year, by
// VAT code, over which the daily takings are ventilated when the registers
// flag none. The rows are saved whole when the operator confirms.
class TWinDLGCALCIVA_F1 : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGCALCIVA_F1(QWidget* parent = nullptr);

  // Shows the year's rows; when the operator confirms, saves them and
  // answers whether the save succeeded (a failure is shown). False after
  // Cancel, which leaves the table as it was.
  bool Execute(const QString& year);
  bool LoadYear();
  bool SaveYear();

  bool ConfirmVar() override;

  TMEditStr* ANNOREG;
  TMemDataSet PARAVENT_MEM;
  TMDBGrid* ListaIva;
};

}  // namespace crv
