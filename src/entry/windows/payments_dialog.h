#pragma once
#include <functional>

#include "data/mem_dataset.h"
#include "entry/engine/payment_operations.h"
#include "entry/windows/settled_rows.h"
#include "entry/windows/side_row_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TMCheckBox;
class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Dettaglio pagamenti": a payment operation of the general journal
// (collection, payment, compensation, unpaid bill, advance, reversal,
// bills list) settling chosen instalments; what its total leaves over goes
// to the counterpart's advances. The kinds' setup and rules are those of
// entry/engine/payment_operations.h.
class TWinDlgPagame : public TSideRowDialog {
  Q_OBJECT
 public:
  explicit TWinDlgPagame(QWidget* parent = nullptr);

  // Set by the caller before Execute: the kind 1-18, its date and cost
  // centre. The journal's dialog has OKMOVIVA false and OKGIOCON true.
  int Kind = 1;
  QDate ProposedDate;
  QString CostCentre;
  bool OKMOVIVA = false, OKGIOCON = true;

  // Chooses a presented bills list (its code; false: none). Tests replace it.
  static std::function<bool(QString* code)>& PickBillsList();
  // Chooses between the customer's and the supplier's instalments of a
  // compensation: 1, 2, or 0 for none. Tests replace it.
  static std::function<int(const QString& title, const QString& text)>& ChooseCompensationSide();

  void Clear();
  bool Execute(bool editing, int callerState);
  bool IsConfirmedFor(int callerState);
  Outcome LoadForDocument(qint64 iddoc) override;
  // The operation and its rows, as they stand: the engine computes and
  // writes the header from them.
  void HandTo(VatDocumentSides& sides) override;

  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override { return QStringLiteral("Verificare e confermare dettagli pagamenti"); }

  const PaymentKindSetup& Setup() const { return PaymentKind(Kind); }
  char Side() const { return Setup().side; }
  char OppositeSide() const { return crv::OppositeSide(Setup().side); }
  bool Compensation() const { return Setup().compensation; }

  void AddInstalment();
  void DeleteRow();
  void ImportBillsList();
  void UpdateTotals();
  void RemoveAccountRows(const QString& oldAccount);
  void FillRecNewPag();
  // The header as the operation was last confirmed or read: kind, cost
  // centre, totals. The journal compares it with the entry before a save.
  const TRecNewPag& Record() const { return record_; }
  SettledInstalments Rows() const;
  PaymentOperation Operation() const;

  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

  TMComboBox* TIPOOPE;
  TMEditStr *KEYCONTO, *CONTOPAG, *CODRIF, *NOTERIF;
  TMEditDate *DATPAG, *DATVERS;
  TMEditNum *TOTDOC, *TOTDAPAGARE, *TOTPAGAMENTI, *TOTABBUONI, *RESIDUO;
  TMCheckBox* CHECKRIF;
  QLabel *CLIFOR_LAB, *CONTOPAG_LAB;
  QPushButton *BNEW, *BDEL, *BDISTINTA;
  TMDBGrid* ListaPagamenti;
  TMemDataSet PAGAME_MEM, PAGAME_SAVE;
  static const SettledLayout& Layout();

 private:
  void ApplyKindSetup();
  bool AccountFits(char kind, const QString& key, QString* refusal) const;
  void AppendRow(SettledInstalment row);
  PaymentTotals Totals() const;
  void SetControls(const PaymentOperation& op);
  int callerState_ = 0;
  TRecNewPag record_;
};

}  // namespace crv
