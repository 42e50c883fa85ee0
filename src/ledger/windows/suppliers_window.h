#pragma once
#include "ledger/windows/counterparty_window_base.h"

namespace crv {

// "Archivio fornitori": the suppliers (FORNITO), each an account "F-" +
// code, with the data of fees paid to third parties and the customs
// office flags.
class TWinFORNITO : public TWinCounterparty {
  Q_OBJECT
 public:
  explicit TWinFORNITO(QWidget* parent = nullptr);

  TMEditStr *COGNOME, *NOME, *COMNASC, *PRNASC, *CODRIT, *NOAUTOFT;
  TMEditDate* DATNASC;
  TMComboBox *SESSO, *TIPOPREV, *OKDOGANA;
  TMEditNum* PERCCPA;

 protected:
  void AddOwnFields(FieldRows& rows) override;
  QVariantMap AnacomValues() const override;
  void TakeAnacomValues(const QVariantMap& row) override;
  void TaxCodeTyped() override;

 private:
  bool Customs() const;
};

inline constexpr int kSuppliersProcedure = 272;

}  // namespace crv
