#pragma once
// TWinRIORDPRO ("Riordino protocollo acquisti"): the renumbering of the
// purchase protocols of a register section (yearend/engine/
// protocol_renumbering.h) under the company lock, Esc to cancel, the
// changed documents printed at the end.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

namespace crv {

class TMDBGrid;
class TMEditDate;
class TMEditStr;

class TWinRIORDPRO : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 654;
  explicit TWinRIORDPRO(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  // Published handlers.
  void CODATTChangeValue();
  void ANNOValid(bool& abort);
  void DAT1Valid(bool& abort);

  TMEditStr *CODATT, *NRSEZ, *ANNO, *NRPROT;
  TMEditDate* DAT1;
  TMDBGrid* ListaModificati;
  TMemDataSet MODIFICATI;
};

}  // namespace crv
