#pragma once
#include "framework/window_tabelle.h"

class QWidget;

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Sottoconti": the posting accounts of the chart (SOTTOC). Each save
// writes the key "MM-CC-SS" and the account's DESCONTI row in the same
// transaction; F7 proposes the next code of the ledger and account, F5
// shows the balances.
class TWinSOTTOC : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinSOTTOC(QWidget* parent = nullptr);

  bool CanDelete() override;
  bool FormValid() override;
  bool StartNew(bool keepValues) override;
  void FormShow() override;
  void PRESS_F5Click() override;
  void PRESS_F7Click() override;

  // The next sub-account of the ledger and account into the fields.
  void ProposeNextCode(bool copyReclassifications);
  // Read-only and visible states that follow CODFISC, RICAPLURI,
  // CLASSIFICAZIONE and the company's kind.
  void ApplyFieldRules();

  TMEditStr *MASTRO, *CONTO, *SOTTOCONTO, *COD, *DES, *CLASSE, *CODFISC, *RICAFISCIND, *RICADARE, *RICAAVERE;
  TMEditStr *CIN, *ABI, *CAB, *NRCONTO, *RICACOMODO, *RICACAPITALE, *RICAPLURI;
  TMEditNum *PERCIND, *FIDO;
  TMComboBox *TIPO, *CLASSIFICAZIONE;
  QWidget* BankPanel;

 private:
  void UpdateKey();
  void FiscalCodeChanged();
  void MultiYearCodeChanged();
  void ClassificationChanged();
  bool Professional() const;
};

inline constexpr int kSubAccountsProcedure = 260;

}  // namespace crv
