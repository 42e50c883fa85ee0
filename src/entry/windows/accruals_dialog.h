#pragma once
#include <QDate>

#include "common/currency.h"
#include "entry/windows/side_dialog.h"
#include "framework/window_dialog.h"

class QFrame;

namespace crv {

class AccrualForm;
class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;
struct TRecRatei;

// " Ratei e risconti": the accrual or deferral of a document or journal
// entry, an amount over a period of days split between the current fiscal
// year and the next (the RATEI row of the document). A strip of two years
// of months from the fiscal year's start shows the period as a bar.
class TWinDlgRatei : public TWinDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgRatei(QWidget* parent = nullptr);

  // The amount and date the calling window hands over (a document: its
  // taxable amount and date; the journal: none).
  Currency CallerAmount;
  QDate CallerDate;

  bool Execute(bool editing, int callerState);
  bool IsConfirmedFor(int callerState) const;
  void Clear();
  // DURATA (while editing), TOTFISC and TOTSUCC from the period and the
  // fiscal year, and the bar.
  void ComputeShares();

  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override { return QStringLiteral("Verificare e confermare i dati ratei/risconti"); }

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }

  TMEditStr *DES, *CONTO;
  TMComboBox* TIPO;
  TMEditDate *DATINI, *DATEND;
  TMEditNum *IMPORTO, *DURATA, *TOTFISC, *TOTSUCC;
  QFrame* PANEL_DURATA;
  QFrame* BAR;

 private:
  void StoreInto(TRecRatei& record) const;
  // The accrual as it is stored, its shares following the period.
  TRecRatei Record();
  void ShowRecord(const TRecRatei& record);
  void PlaceBar();
  bool Confirm();

  AccrualForm* form_;
  bool showing_ = false;
  bool loaded_ = false;
};

}  // namespace crv
