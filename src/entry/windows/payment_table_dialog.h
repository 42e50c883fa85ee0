#pragma once
#include <QList>

#include "data/mem_dataset.h"
#include "entry/engine/payment_table.h"
#include "entry/windows/side_dialog.h"
#include "framework/window_dialog.h"

namespace crv {

class TField;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// " Distinta pagamenti fattura": an invoice paid (supplier) or collected
// (customer) in instalments through a cash or bank account. The
// instalments are rows in memory; the save posts each as a journal entry
// of the table's guided-operation id, the invoice's IDTABPAG: the
// protocol's operations take the invoice's IDDOC and find (or, saving the
// first time, assign) the table's id through it.
class TWinDlgTabPag : public TWinDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgTabPag(QWidget* parent = nullptr);
  ~TWinDlgTabPag() override;

  bool Execute(bool editing, int callerState);
  bool IsConfirmedFor(int callerState);
  void Clear();

  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  void WrittenWith(qint64 iddoc, const VatDocumentSides& sides) override;
  // The table's id of the document loaded or saved last (0: none).
  qint64 PaymentTableId() const { return idtabpag_; }
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override {
    return QStringLiteral("Verificare e confermare la distinta pagamenti");
  }

  // The header and rows as they stand.
  PaymentTableHeader Header() const;
  QList<PaymentInstalment> Instalments();

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }
  void FormShow() override;

  TMEditStr *KEYCONTO, *NRDOC, *SERIE, *NRPROT, *NRSEZ, *DESMOV, *CONTOPAG;
  TMEditDate* DATDOC;
  TMEditNum *TOTFATT, *NRRATE, *NRGG, *TOTRATE;
  TMemDataSet SCADENZE_MEM;
  TMDBGrid* ListaScadenze;

 private:
  void ApplyDefaults();
  void BuildRows();
  void FillRows(const QList<PaymentInstalment>& rows);
  void UpdateTotal();
  bool Confirm();
  QString Kind() const;

  bool filling_ = false;
  bool showing_ = false;
  bool editing_ = false;
  bool loaded_ = false;
  qint64 iddoc_ = 0;
  qint64 idtabpag_ = 0;
};

}  // namespace crv
