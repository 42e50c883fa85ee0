#pragma once
#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <utility>

#include "entry/engine/withholding_chain.h"
#include "entry/engine/withholding_payment_data.h"
#include "entry/windows/side_dialog.h"
#include "ledger/engine/posting_records.h"
#include "framework/window_dialog.h"

class QFrame;
class QPushButton;

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Documento soggetto a ritenuta": the fees of a professional or agent in
// a document and what is withheld from them (income tax, CPA, INPS,
// ENASARCO, ENPALS), kept in the dialog's own record for the COMPTER row
// of the document and handed to its writer. A VAT document window hands its fees and counterpart over; in
// journal mode the operator types supplier, date, total and the part not
// subject. The computations are the engine's chain (withholding_chain.h):
// a typed value recomputes each later step once, never through the
// handlers of the computed fields.
class TWinDlgCompter : public TWinDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgCompter(QWidget* parent = nullptr);

  // The caller's register kind and journal mode, set once by the window
  // that creates the dialog.
  bool OKMOVIVA = true;
  bool OKGIOCON = false;
  // What the caller hands over before Execute (document mode).
  QString CODANA;
  QDate DATREG;
  QString NRDOC, SERIE, NRPROT;
  bool PaidAtOnce = false;
  // A withholding rate that PrepareForDocument puts in place of the code's
  // (consumed there); below 0: none.
  double PendingWithholdingRate = -1;

  // Shows the dialog modally: in view mode when not editing, else with
  // the defaults applied; true on OK.
  bool Execute(bool editing, int callerState);
  // The same defaults without showing (fee billing): the CPA rate taken
  // when applyCpa and above 0, cleared when not applyCpa.
  bool PrepareForDocument(bool applyCpa, double cpaRate);
  bool IsConfirmedFor(int callerState) const;
  void Clear();

  // The side-dialog protocol.
  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { Clear(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  void WrittenWith(qint64 iddoc, const VatDocumentSides& sides) override;
  // The window names what is to be confirmed again ("Verificare e
  // confermare scheda dati ritenuta" on a document).
  bool ConfirmedFor(const SideDialogDocument& document) const override;

  // What the save or delete had the operator read (payment record
  // created, kept or removed), shown by the owner once its transaction
  // is over.
  Notices Messages;
  Notices TakeMessages() override { return std::exchange(Messages, {}); }

  // The payment data dialog on the document (default: TWinDlgVersRit);
  // true with the saved data when it saved.
  std::function<bool(qint64 iddoc, WithholdingPaymentData* saved)> OpenPaymentData;
  // Shows the F24 form of a year by its key; installed by the program
  // (the tax forms), a plain view of the key and its payment until then.
  static std::function<void(const QString& year, const QString& form, const QString& key)> ShowF24Form;

  bool FormValid() override;
  bool ConfirmNew() override { return Confirm(); }
  bool ConfirmVar() override { return Confirm(); }
  void FormShow() override;

  const WithholdingFigures& Figures() const { return figures_; }
  // The withholding as last loaded or confirmed: what the dialog hands
  // over, and what the owner builds its journal lines from.
  const TRecCompter& Record() const { return record_; }
  QString PercipientKind() const { return kind_; }
  QString F24Code() const { return f24Code_; }
  qint64 Iddoc() const { return iddoc_; }

  QFrame* PANEL_TOP;
  TMEditStr *CODFOR, *CONTOECO, *CODRIT, *DES, *MESEENASARCO, *ANNOENASARCO;
  TMEditDate *DATDOC, *DATPAG, *DATVER;
  TMEditNum *TOTFATT, *NOSOGG, *ONORARI, *RIMBORSI, *IVA, *PERCIMP, *IMPCPA, *PERCCPA, *CPA, *IMPIRPEF, *PERCRIT,
      *TOTRIT, *IMPENASARCO, *PERCENASARCO, *ENASARCO, *PERCINPS, *INPS, *INPSAZ, *IMPENPALS, *PERCENPALS, *ENPALS,
      *ENPALSDITTA, *SALDO, *TOTRITVER;
  TMComboBox* TIPOPREV;
  QPushButton *BVERSRIT, *BFISC_F24;

 private:
  struct Snapshot {
    WithholdingFigures figures;
    QString CODFOR, CONTOECO, CODRIT, DES, MESEENASARCO, ANNOENASARCO;
    QDate DATDOC, DATPAG, DATVER;
    Currency TOTRITVER;
  };
  Snapshot Take() const;
  void Put(const Snapshot& s);
  void ShowFigures();
  void NumberChanged(const QString& field, TMEditNum* edit);
  void CodritChanged();
  void TipoprevChanged();
  void CodforChanged();
  void ApplyDefaults(int callerState);
  void StoreIntoRecord(TRecCompter& record) const;
  void ShowRecord(const TRecCompter& record);
  void ReadSettings();
  void UpdateButtons();
  bool Confirm();
  void PaymentDataClicked();
  void F24Clicked();
  void TotritverLeft();

  QWidget* journalRow_ = nullptr;
  QHash<QString, TMEditNum*> numbers_;
  WithholdingFigures figures_;
  WithholdingChainSettings settings_;
  Snapshot undo_;
  TRecCompter record_;
  WithholdingAsSeen seen_;  // the row as last loaded or written
  QString kind_;
  QString rememberedSupplier_;
  QString f24Code_;
  qint64 iddoc_ = 0;
  Currency taxableTotal_, excludedTotal_, vatTotal_;
  bool applying_ = false;
  bool showing_ = false;
  bool editing_ = false;
  bool loaded_ = false;
  bool createPaymentConfirmed_ = false;
};

}  // namespace crv
