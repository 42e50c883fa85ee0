#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Anagrafica comune clienti/fornitori": the counterparties shared by every
// company (ANACOM of the global database). A VAT number or tax code
// belongs to one row only; one of the two is required.
class TWinANACOM : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinANACOM(TMAdoConnection* global, QWidget* parent = nullptr);

  bool FormValid() override;

  TMEditStr *ID, *DES, *RAGAUX, *INDANA, *CAP, *CITTA, *PR, *STATO, *PIVA, *CODFISC, *COGNOME, *NOME, *COMNASC,
      *PRNASC;
  TMComboBox *PFISICA, *SESSO, *TIPOPREV;
  TMEditDate *DATNASC, *VARDAT;
  TMEditNum* PERCCPA;

 private:
  TMAdoConnection* global_;
};

inline constexpr int kCommonCounterpartiesProcedure = 205;

}  // namespace crv
