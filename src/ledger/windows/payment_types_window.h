#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Tipo di Pagamento": the payment types (PAGAME) with their instalments
// and due-date rules. A type used by issued documents or by orders is
// never deleted.
class TWinTabPaga : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinTabPaga(QWidget* parent = nullptr);

  bool CanDelete() override;

  TMEditStr *COD, *DES;
  TMComboBox *TIPO, *TIPORATESUC;
  TMEditNum *NRRATE, *GGPRIMA, *PERIODO, *GGFIX;
};

// "0. Contanti" ... "13. Mav".
QStringList PaymentTypeChoices();

inline constexpr int kPaymentTypesProcedure = 273;

}  // namespace crv
