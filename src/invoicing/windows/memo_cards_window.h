#pragma once
#include <array>

#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"

class QTableWidget;

namespace crv {

class TMCheckBox;
class TMComboBox;
class TMDBGrid;
class TMEditStr;
class TField;

// "Schede promemoria fatturazione": the customers, each with its billing
// memo card (category, withholding, months of the automatic issue) and the
// items to bill, beside the list of its final fee invoices. Only modified:
// the card is created on its first save.
class TWinPARCMOV : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPARCMOV(QWidget* parent = nullptr);

  void InitForm() override;

  TMEditStr *COD, *DES, *RAGAUX, *INDANA, *CAP, *CITTA, *PR;
  TMEditStr* CATFAT;
  TMComboBox* OKRIT;
  std::array<TMCheckBox*, 12> OKMESE{};  // OK01 .. OK12
  TMemDataSet PARCSCHEDEMOV_MEM;
  TMDBGrid* ListaMov;
  QTableWidget* ListaParcelle;

 private:
  bool ReadCard();
  bool WriteCard();
  void OKMEMValidate(TField* field, bool& abort);
  // "Nr." shows each item's place on the card, the number its save gives it.
  void NumberItems();
};

inline constexpr int kMemoCardsProcedure = 405;

}  // namespace crv
