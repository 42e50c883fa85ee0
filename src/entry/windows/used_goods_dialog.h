#pragma once
#include <QList>
#include <QString>

#include "common/currency.h"
#include "entry/windows/side_dialog.h"
#include "framework/window_dialog.h"
#include "ledger/engine/posting_records.h"

class QTabWidget;

namespace crv {

class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Beni usati: dati per calcolo iva del margine": the used-goods figures of
// a VAT document whose causal follows a margin scheme, from which the VAT
// on the margin is computed later; one MOVIVAMARG row per document. A
// purchase records the amount of the global method's purchases only;
// another document fills the page of its causal's regime.
class TWinDlgBeniUsati : public TWinDialog, public TSideDialog {
  Q_OBJECT
 public:
  // purchase: the dialog serves the purchase window.
  explicit TWinDlgBeniUsati(bool purchase, QWidget* parent = nullptr);

  bool Execute(bool editing, int callerState);
  bool IsConfirmedFor(int callerState) const;
  void Clear();

  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  void WrittenWith(qint64 iddoc, const VatDocumentSides& sides) override;
  // Confirmed, and the figures still carry the document's data.
  bool ConfirmedFor(const SideDialogDocument& document) const override;

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }

  // The figures as the dialog holds them, with the document data it was
  // handed.
  TRecMovivaMarg Figures() const;

  TMEditStr *NRPROT, *MESEIVA, *ANNOIVA, *NRDOC, *SERIE;
  TMEditDate *DATREG, *DATDOC;
  TMEditNum *TOTFATT, *TOTALE, *FORFTOTNOIMP;
  QTabWidget* PAGES;

 private:
  struct Amount {
    TMEditNum* edit;
    Currency TRecMovivaMarg::*member;
  };
  TMEditNum* AddAmount(class FormRows& rows, const char* name, const QString& caption,
                       Currency TRecMovivaMarg::*member);
  TMEditNum* Edit(Currency TRecMovivaMarg::*member) const;
  void ShowFigures(const TRecMovivaMarg& figures);
  void ChoosePage();
  void ComputeTotals();
  bool Confirm();

  bool purchase_;
  QList<Amount> amounts_;
  // The document as handed over last.
  SideDialogDocument document_;
  int regime_ = 0;
  double signFactor_ = 1;
  // Set by a loaded or stored row.
  QString storedRegister_;
  bool showing_ = false;
  bool computing_ = false;
};

}  // namespace crv
