#pragma once
#include "data/mem_dataset.h"
#include "entry/engine/reversals.h"
#include "entry/windows/settled_rows.h"
#include "entry/windows/side_row_dialog.h"

class QPushButton;

namespace crv {

class TMDBGrid;
class TMEditNum;

// " Dettaglio scadenze da stornare": a credit note settles open
// instalments of its counterpart; what it does not assign goes to the
// counterpart's advances. Saved as a payment operation of the document's
// own IDDOC (entry/engine/reversals.h).
class TWinDlgStorni : public TSideRowDialog {
  Q_OBJECT
 public:
  explicit TWinDlgStorni(QWidget* parent = nullptr);

  // Set once by the owner.
  bool VatDocumentMode = false;
  bool JournalMode = false;
  bool CustomerReversal = false;  // the daily takings: always a customer's
  // The credit note, set by the owner before showing.
  ReversalDocument Document;

  void Clear();
  Outcome LoadForDocument(qint64 iddoc) override;
  bool ShowForDocument(bool editing, int status);
  bool ValidateReversal(int status);
  void HandTo(VatDocumentSides& sides) override;

  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return ShowForDocument(editing, callerState); }
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override {
    return QStringLiteral("Verificare e confermare dettagli scadenze da stornare");
  }

  // Picks an instalment of the account and adds its line.
  void AddInstalment();
  void DeleteLine();
  void UpdateTotals();
  void FillRecNewPag();
  // The header as the reversal was last confirmed or read: what
  // ConfirmedFor compares with the document.
  const TRecNewPag& Record() const { return record_; }
  SettledInstalments Lines() const;

  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  void FormShow() override;

  TMEditNum *TOTDASTORNARE, *TOTSTORNI, *TOTABBUONI, *RESIDUO;
  QPushButton *BNEW, *BDEL;
  TMDBGrid* ListaStorni;
  TMemDataSet STORNI_MEM, STORNI_SAVE;
  static const SettledLayout& Layout();

 private:
  ReversalTotals Totals() const;
  int callerStatus_ = 0;
  bool loaded_ = false;
  QString account_;  // the account the lines were chosen on
  TRecNewPag record_;
};

}  // namespace crv
