#pragma once
#include "framework/window_tabelle.h"

namespace crv {

// "Configurazione registrazione paghe e stipendi": the accounts of the
// guided payroll posting and the titles of its grid's columns, on the
// single WIZPAGCG row "01"; only shown and modified.
class TWinWIZPAGCF : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinWIZPAGCF(QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
};

inline constexpr int kPayrollAccountsProcedure = 256;

}  // namespace crv
