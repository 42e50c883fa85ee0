#pragma once
// TWinSTAMPASC: the ledger cards of accounts, customers and suppliers over a
// period, one card per report or all as one continuous text. The window
// stays open for another print.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/engine/ledger_cards.h"

namespace crv {

class TDBGrid;
class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinSTAMPASC : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 609;
  explicit TWinSTAMPASC(QWidget* parent = nullptr);
  ~TWinSTAMPASC() override;

  TMRadioButton* SELMODE;
  TMRadioButton* TESTSALDO;
  TMRadioButton* OKSTPCONT;
  TMEditDate* DAT1;
  TMEditDate* DAT2;
  TMEditStr* MASTRO;
  TMEditStr* MASTRO_DES;
  TMEditStr* CONTO;
  TMEditStr* CONTO_DES;
  TMEditStr* CODSOTTOC;
  TMEditStr* CODSOTTOC_DES;
  TMEditStr* SELCONTO1;
  TMEditStr* SELCONTO1_DES;
  TMEditStr* SELCONTO2;
  TMEditStr* SELCONTO2_DES;
  TMEditStr* CODCENTRO;
  TMEditStr* CENTRI_DES;
  TMEditStr* UNIPRO;
  TMEditStr* UNIPRO_DES;
  TMemDataSet STAMPA;
  TMemDataSet STAMPACONTINUA;
  TDBGrid* ListaStampa;
  TDBGrid* ListaStampaContinua;

  // A silent PDF of the continuous print instead of the print options
  // (tests, unattended runs).
  QString PdfFileName;
  // Asked after each account and line whether to stop; unset, Esc on the
  // progress window and a yes to the question stop the run (tests set it).
  std::function<bool()> Interrupt;

  void InitDisplay() override;
  bool ConfirmNew() override;
  LedgerCardChoice Choice() const;
  // The cards of the key range; false when nothing was printed.
  bool PrintCards(const QString& first, const QString& last);

 private:
  void SELMODEChangeValue(int mode);
  bool PrintCard(const LedgerCard& card, const LedgerCardChoice& choice, int decimals);
};

}  // namespace crv
