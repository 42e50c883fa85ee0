#pragma once
#include "data/mem_dataset.h"
#include "entry/engine/due_dates.h"
#include "entry/windows/side_row_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Dettaglio scadenze": the open item of a document split into
// instalments by a payment type, with the cash down payment, the
// allowance and the counterpart's advance. The rules are those of
// entry/engine/due_dates.h; the dialog keeps the form and the instalment
// rows, and writes the item inside the owner's transaction.
class TWinDlgScadenze : public TSideRowDialog {
  Q_OBJECT
 public:
  explicit TWinDlgScadenze(QWidget* parent = nullptr);

  // Set once by the owner: a VAT document's dialog, or the general
  // journal's, where the operator types the counterpart and document.
  bool VatDocumentMode = false;
  bool JournalMode = false;
  // The document data and its flags, set by the owner before each use.
  DueDateDocument Document;
  // The down payment or allowance changed on the last OK: the owner
  // rebuilds its cash postings.
  bool DownPaymentChanged = false;

  void Clear();
  // The item and its instalments of a saved document.
  Outcome LoadForDocument(qint64 iddoc) override;
  // Modal; true on OK. editing: the owner is adding or changing the
  // document; status: the owner's record status.
  bool ShowForDocument(bool editing, int status);
  // Takes the document data as showing while editing does and confirms
  // them silently (the document being added has just got its group).
  bool PrepareForDocument();
  bool ValidateDueDates(int status);
  void HandTo(VatDocumentSides& sides) override;

  // The side-dialog protocol.
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return ShowForDocument(editing, callerState); }
  bool PrepareDialog() override { return PrepareForDocument(); }
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override { return QStringLiteral("Verificare e confermare dettagli scadenze"); }

  // The open item as last loaded or filled: what the dialog hands over,
  // and what the owner builds its cash postings from.
  const TRecNewPart& Item() const { return item_; }
  // The instalments on screen.
  TInstalments Instalments() const;
  void SetInstalments(const TInstalments& instalments);

  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  void FormShow() override;

  TMEditStr *inKEYCONTO, *inNRDOC, *inSERIE, *inNRPROT;
  TMEditDate* inDATDOC;
  TMEditNum* inTOTFATT;
  TMEditStr *CODPAG, *BANCA, *NRPART, *KEYCONTO, *DESCONTO;
  TMEditNum *ACCONTO, *RESIDUO, *ABBUONO, *ANTICIPO, *RESANTICIPO, *TOTRATE, *TOTPART, *AUTORIP;
  QPushButton* BANTICIPO;
  QLabel *LAB_INSOLUTO, *LAB_TOTPART, *LAB_BANCA;
  QWidget* PANEL_AUTORIP;
  TMDBGrid* ListaScadenze;
  TMemDataSet SCADENZE_MEM, SCADENZE_SAVE;

  void UpdateResidual();
  void UpdateInstalmentTotal();
  void ComputeInstalments();
  void UpdateBankField();
  void ShowUnpaidLabels();
  void RememberValues();
  void FillRecNewPart();
  void FillRecNewPartPaidAtOnce();
  Currency AvailableAdvance();
  void BANTICIPOClick();

 private:
  void InitFromDocument();
  void ShowDocumentFields();
  void SetDocumentFieldsEditable();
  DueDateForm Form() const;
  bool Editing() const { return editing_; }
  void AmountChanged();
  void ClearForm();

  int callerStatus_ = 0;
  TRecNewPart item_;
  bool loaded_ = false;
  QString tipopart_;
  DueDateBasis last_;
  QString loadedKey_;
  Currency loadedAdvance_;
};

}  // namespace crv
