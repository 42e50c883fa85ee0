#pragma once
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

namespace crv {

class TMDBGrid;

// "Inserimento valori causale di contabilità": asks the amounts of a
// journal causal's rows. An amount typed on a row goes to every following
// row with the same label; the balancing row ("X") is not asked for: it is
// taken out and absorbs the difference.
class TWinAUTOMOV : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinAUTOMOV(QWidget* parent = nullptr);

  // Shows the rows of the causal; true when the operator confirmed. The
  // rows with their amounts stay in CAUCONRIG_MEM.
  bool Execute(const QString& causal);

  bool ConfirmNew() override;

  TMemDataSet CAUCONRIG_MEM;
  TMDBGrid* ListaRighi;
  // The balancing row's position among the causal's rows (0: none), its
  // account and note, and the debit total less the credit total.
  int BalancingPosition = 0;
  QString BalancingAccount, BalancingNote;
  double Difference = 0;

 private:
  void AmountChanged(TField* field);
  void SpreadPending();
  bool spreading_ = false;
  int pendingRow_ = 0;  // NRIG whose amount is still to spread; 0: none
};

}  // namespace crv
