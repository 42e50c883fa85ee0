#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditStr;

// "Mastri": the ledgers of the chart of accounts (MASTRI). A ledger with
// accounts is never deleted.
class TWinMASTRI : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinMASTRI(QWidget* parent = nullptr);

  bool CanDelete() override;

  TMEditStr *COD, *DES;
  TMComboBox* TIPO;
};

inline constexpr int kLedgersProcedure = 258;

}  // namespace crv
