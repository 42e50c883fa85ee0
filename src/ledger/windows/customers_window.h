#pragma once
#include "ledger/windows/counterparty_window_base.h"

namespace crv {

// "Archivio clienti": the customers (CLIENTI), each an account "C-" + code
// summarised on a customers' summary account.
class TWinCLIENTI : public TWinCounterparty {
  Q_OBJECT
 public:
  explicit TWinCLIENTI(QWidget* parent = nullptr);

  TMComboBox* CONDOMINIO;

 protected:
  void AddOwnFields(FieldRows& rows) override;
};

inline constexpr int kCustomersProcedure = 271;

}  // namespace crv
