#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditNum;
class TMEditStr;

// "Categoria prodotti": the categories the products are grouped in.
class TWinCATMAG : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCATMAG(QWidget* parent = nullptr);

  TMEditStr *COD, *DES, *CODSETT;
};

// "Prodotti": the product catalogue the goods movements draw their rows
// from, with the price with and without VAT kept in step.
class TWinPRODOTTI : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPRODOTTI(QWidget* parent = nullptr);

  TMEditStr *COD, *DES, *CODIVA, *CATMAG, *UM, *NOMENC;
  TMEditNum *PREZZO, *PREZZOIVATO;

 private:
  void PriceChanged(bool net);
  bool pricing_ = false;  // one price is being set from the other
};

inline constexpr int kProductCategoriesProcedure = 352;
inline constexpr int kProductsProcedure = 353;

}  // namespace crv
