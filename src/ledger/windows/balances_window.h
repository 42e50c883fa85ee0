#pragma once
#include <array>

#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Consultazione saldi": the SALDI row of one account, read only: the
// twelve months of the fiscal year and of the progressives, the year, the
// progressive and the opening totals and the closing balances. One
// instance serves the whole run (ShowAccountBalance below).
class TWinSaldi : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinSaldi(QWidget* parent = nullptr);
  ~TWinSaldi() override;

  // Shows the account modally; an account without a SALDI row shows its
  // key with empty amounts.
  void ShowAccountBalance(const QString& key);
  // Closes SALDI (before a company change).
  bool CloseMaster();

  void FormShow() override;
  bool ReadRecord() override;
  void PRESS_F5Click() override;
  void PRESS_F7Click() override;

  // 0 sub-account, 1 customer, 2 supplier.
  static int KindOfKey(const QString& key);

  TMEditStr* KEYCONTO;
  TMComboBox* TIPO;
  std::array<TMEditNum*, 12> D{}, A{}, DPROG{}, APROG{};
  TMEditNum *DAREFISC, *AVEREFISC, *DAREPROG, *AVEREPROG, *DAREINI, *AVEREINI;
  TMEditNum *SDAREFISC, *SAVEREFISC, *SDAREPROG, *SAVEREPROG;

  // Opens the account movements analysis on an account from a start date;
  // set by the analysis once it exists (F5 stays off until then).
  static std::function<void(const QString& account, const QDate& from)> OpenAccountMovements;

 private:
  QString account_;
  void ComputeClosingBalances();
  void KindChanged();
};

// The one balances window of the run, created on first use.
TWinSaldi& BalancesWindow();
// BalancesWindow().ShowAccountBalance(key).
void ShowAccountBalance(const QString& key);
// Closes the balances window's table when it exists; true otherwise too.
bool CloseBalancesWindowTable();

// Debit and credit totals into the closing debit and credit balances: the
// larger side keeps the difference, the other is 0.
void ClosingBalances(double debit, double credit, double* debitBalance, double* creditBalance);

}  // namespace crv
