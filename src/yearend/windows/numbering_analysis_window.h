#pragma once
// TWinANASER ("Analisi numerazione documenti"): the numbering of the
// purchase and sales documents of a year (yearend/engine/numbering_analysis.h)
// for one activity or all of them, listed and printed.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

namespace crv {

class TMCheckBox;
class TMDBGrid;
class TMEditStr;

class TWinANASER : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 658;
  explicit TWinANASER(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  bool PrintRecord() override;
  // Published handlers.
  void ANNOValid(bool& abort);
  void SELCODATTChangeValue();

  TMEditStr *ANNO, *SELCODATT, *CODATT_DES;
  TMCheckBox* TESTSERIE;
  TMDBGrid* Lista;
  TMemDataSet bugTable;
};

}  // namespace crv
