#pragma once
#include "entry/engine/journal_filter.h"
#include "framework/window_dialog.h"

namespace crv {

class TMEditDate;
class TMEditStr;

// "Consulta giornale per ..": the account, dates, cost centre and
// description pattern of the journal window's filter.
class TWinQueryMovcon : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinQueryMovcon(QWidget* parent = nullptr);

  // Modal, the values kept from the last time; true on OK.
  bool Execute();
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  // What the operator asked (dates left empty stay empty).
  JournalFilter Filter() const;

  TMEditStr *SELCONTO, *SELCONTO_DES, *SELCENTRO, *SELCENTRO_DES, *SELDES;
  TMEditDate *SELDAT1, *SELDAT2;
};

}  // namespace crv
