#pragma once
#include "exchange/engine/transfer_parameters.h"

namespace crv {

class FormRows;
class TMCheckBox;
class TMComboBox;
class TMEditDate;
class TMEditStr;

// The fields that choose what a transfer sends, shared by the selection
// dialog and the parameters window: the activity, the period (dates, month,
// quarter, year), the progressive and the four kinds of movement.
struct TransferSelectionFields {
  // Lays the fields out on rows; progCaption is "Prog:" or "Progress.:".
  void Build(FormRows& rows, const QString& fromCaption, const QString& toCaption, const QString& progCaption,
             int activityDescriptionChars);
  void Load(const TRecTrasfPar& par);
  // Stores the shown choice into par (its other keys stay).
  void Store(TRecTrasfPar* par) const;
  // Daily and weekly choose dates, monthly a month, quarterly a quarter.
  void ApplyPeriodicity(int scelta);

  TMEditStr* CODATT = nullptr;
  TMEditDate* DADATA = nullptr;
  TMEditDate* ADATA = nullptr;
  TMComboBox* MESE = nullptr;
  TMComboBox* TRIMESTRE = nullptr;
  TMEditStr* ANNO = nullptr;
  TMEditStr* PROG = nullptr;
  TMCheckBox* CheckFattACQ = nullptr;
  TMCheckBox* CheckFattVEN = nullptr;
  TMCheckBox* CheckCORRISP = nullptr;
  TMCheckBox* CheckMOVPRIMA = nullptr;
};

}  // namespace crv
