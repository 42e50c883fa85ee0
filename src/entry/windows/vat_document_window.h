#pragma once
#include <optional>

#include "books/current_records.h"

#include <functional>
#include <vector>

#include "common/outcome.h"
#include "data/mem_dataset.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/windows/document_links.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/windows/side_dialog_host.h"
#include "entry/windows/document_window.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace crv {

class RegisterFormRows;
struct VatPeriodFacts;
class TMDBGrid;
class TMComboBox;
class TMEdit;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// What the purchase, issued-invoice and takings windows share: a MOVIVA
// header of one register, the VAT rows and the journal rows in memory with
// their grids and totals, the document's link flags and side dialogs, and
// the whole document written by the entry engine inside the window's
// transaction (side dialogs' rows included). A derived window lays out its
// header, then calls AddRowGrids, and supplies the document, the VAT-row
// context and the journal build of its register.
class TWinVatDocument : public TWinDocument {
  Q_OBJECT
 public:
  TWinVatDocument(const QString& registerCode, QWidget* parent = nullptr);

  bool CanModify() override;
  bool CanDelete() override;
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool DeleteRecord() override;
  // A deletion the goods window hands over is not asked again: the
  // operator confirmed it there.
  bool StartDel() override;
  bool FormValid() override;

  // The goods document this window registers as an invoice for the
  // goods-movement window that opened it (owned there), null otherwise:
  // its data fill the new or changed document, its rows are saved with it,
  // and the answer goes back in it.
  GoodsInvoiceLink* GoodsLink = nullptr;

  // The header controls every register has (the derived window creates
  // them); NRDOC, SERIE and DATDOC stay null on takings.
  TMEditStr *IDDOC = nullptr, *CODATT = nullptr, *CODCAU = nullptr, *DESIVA = nullptr, *CODANA = nullptr;
  TMEditStr *NRDOC = nullptr, *SERIE = nullptr, *ANNOIVA = nullptr, *MESEIVA = nullptr;
  TMEditDate *DATREG = nullptr, *DATDOC = nullptr;
  // The marks of documents about earlier years (null on takings): a
  // variation note (OKVARPREC) and the payment or collection of a
  // suspended invoice (SOSPPREC, open only with a causal that settles
  // suspended VAT).
  TMEditStr *OKVARPREC = nullptr, *SOSPPREC = nullptr;
  // The year of the protocol (null on takings), the open-item reference
  // and the payment choice.
  TMEditStr *ANNO = nullptr, *NRPART = nullptr;
  TMComboBox* PAGONLINE = nullptr;
  // The due dates, reversals or payment table of the document, with the
  // caption naming which ("Rate", "Storni", "Tab." or "...").
  QPushButton* BRATE = nullptr;
  // The invoice a payment or collection settles (simplified accounting) and
  // the button that chooses it, shown while the causal settles one.
  TMEditStr* IDDOCFATPAG = nullptr;
  QPushButton* BSELFAT = nullptr;
  QLabel* LAB_RATE = nullptr;
  TMEditNum *TOTFATT = nullptr, *TOTIMP = nullptr, *TOTIVA = nullptr, *TOTDARE = nullptr, *TOTAVERE = nullptr, *SALDO = nullptr;
  TMemDataSet RIGIVA_MEM, MOVCON_MEM;
  TMDBGrid *ListaIva = nullptr, *ListaMovcon = nullptr;
  PurchaseLinkFlags Flags;
  // The links the document had when read (all false while adding).
  PurchaseLinkFlags OldFlags;
  // One slot per side dialog, filled from the registrations; a test or a
  // caller may put its own dialog in a slot with SideDialogs.Set.
  TSideDialogHost SideDialogs{Config};

  // The document as the operator has it on screen.
  virtual VatDocument CurrentDocument() = 0;
  // The header a side dialog receives before it is shown.
  SideDialogDocument SideDocument();
  // The slots a document's link flags call for.
  static SideDialogFlags LinkedSlots(const PurchaseLinkFlags& flags);

  // Each shows its side dialog (false when it has none or it was not
  // confirmed). While editing the dialog gets the header first, and after
  // an OK the journal rows are rebuilt when it asks so and the document
  // counts as changed when the dialog has data to save.
  bool OpenSideDialog(SideDialogSlot slot) { return SideDialogs.Open(slot); }
  bool OpenWithholding() { return OpenSideDialog(SideDialogSlot::Withholding); }
  bool OpenDueDates() { return OpenSideDialog(SideDialogSlot::DueDates); }
  bool OpenPaymentTable() { return OpenSideDialog(SideDialogSlot::PaymentTable); }
  bool OpenUsedGoods() { return OpenSideDialog(SideDialogSlot::UsedGoods); }
  bool OpenReversals() { return OpenSideDialog(SideDialogSlot::Reversals); }
  bool OpenAssets() { return OpenSideDialog(SideDialogSlot::Assets); }
  bool OpenIntrastat() { return OpenSideDialog(SideDialogSlot::Intrastat); }
  bool OpenAccruals() { return OpenSideDialog(SideDialogSlot::Accruals); }
  // The dialog's data computed from the header without showing it (while
  // editing only); the journal is rebuilt and the change counted as after
  // an OK.
  bool PrepareSideDialog(SideDialogSlot slot) { return SideDialogs.Prepare(slot); }
  // BRATE: the due dates, then the reversals, then the payment table the
  // document has. From the open-item reference of a document being added
  // the due dates are only computed.
  void InstalmentsClicked(bool fromOpenItemReference = false);
  // Leaving the VAT rows: the used-goods, Intrastat and accruals dialogs
  // the document has (while editing), then the field that follows.
  void VatRowsLeft();
  // Enter or Tab on the open-item reference of a document being written:
  // the withholding dialog, the BRATE action, then on.
  enum class LeftBy { Enter, Tab };
  void OpenItemReferenceLeft(LeftBy key);
  // The flags shown: the information panel's boxes and labels and BRATE.
  void ShowDocumentFlags();
  // The journal rows on screen (a pending row posted first; empty rows left out).
  TEntryLines EntryLinesOnScreen();
  // The fields every register's document takes from the shared controls,
  // the link flags and the rows; the derived window adds its own.
  VatDocument DocumentOnScreen();
  const QString& RegisterCode() const { return register_; }

 protected:
  // Names the window, its procedure and its list and print class (the
  // class + "2" in a company with simplified accounting; none when empty).
  void NameWindow(const QString& name, const QString& caption, int procedure, const QString& listClass);
  // The VAT grid, its totals, the journal grid and its totals, below the
  // header rows already laid out in r on area; the header controls get
  // their shared handlers (a total that rebuilds the journal, a document
  // date not after the registration, today as registration date), IDDOC
  // is the key, CODATT the first field of a new document and CODCAU of a
  // change.
  // between, when given, lays out the header fields the operator reaches
  // between the two grids.
  void AddRowGrids(RegisterFormRows& r, QWidget* area, const std::function<void()>& between = {});
  // Where the focus goes after the VAT rows: the payment choice or the
  // open-item reference when they can be changed, else the journal rows
  // (the assets dialog first when the document has assets).
  virtual void FocusAfterVatRows();
  // After the open-item reference's dialogs: the assets dialog when the
  // document has assets, then the journal rows (Tab: BRATE when enabled).
  virtual void MoveOnFromOpenItemReference(LeftBy key);
  // BRATE and its caption, in the current row of r.
  void AddInstalmentsButton(RegisterFormRows& r);
  // One label of the information panel: the link flag it shows, the
  // dialog its click opens, its caption and hint.
  struct InformationLabel {
    const char* label;  // LAB_COMPTER
    const char* box;    // OKCOMPTER
    const char* caption;
    const char* hint;
    std::function<bool(const PurchaseLinkFlags&)> linked;
    std::function<void()> open;
    // A caption that follows the flags (empty: the fixed caption).
    std::function<QString(const PurchaseLinkFlags&)> captionFor = nullptr;
    // Its click reaches open whatever the flag (open decides).
    bool opensUnlinked = false;
  };
  // The information panel (a row of r) with its labels.
  QWidget* AddInformationPanel(RegisterFormRows& r, const std::vector<InformationLabel>& labels);
  // The linked consultations of a document window (customerSide: the
  // issued documents' lists; withholding: the list of documents with
  // withholding closes the menu).
  void AddDocumentConsultations(bool customerSide, bool withWithholding);
  void FormShow() override;
  // Which consultations FormShow adds (issued documents' lists, the
  // documents with withholding).
  bool ConsultCustomers = false, ConsultWithholding = true;
  // How a VAT row is completed when its code is entered (by default as on
  // sales: never ventilated, fully deductible).
  virtual VatRowContext VatContext();
  // The counterpart's default VAT code (none by default): a new total of a
  // document with at most one VAT row puts it on that row, completed from
  // the total (not for operations without VAT rows).
  virtual QString DefaultVatCode() { return QString(); }
  void ProposeDefaultVatRow();
  // The current VAT row completed for its code, given the totals of the
  // other rows.
  void CompleteVatRow(Currency rowsTaxable, Currency rowsVat);
  // The journal rows take unit (only those that carried onlyFrom, when given).
  void SetEntryUnit(const QString& unit, const std::optional<QString>& onlyFrom = std::nullopt);
  // Whether the operator may add a VAT row now (by default while the rows
  // do not add up to the total, or none is there).
  virtual bool VatRowsMayGrowNow();
  // The journal rows of the document built again (editing only); the
  // build's outcome goes to NoteEntryBuild.
  virtual void RebuildEntryLines() = 0;
  // Keeps why the rows last built lack a line (a parameter account
  // missing): the confirmation then builds them once more and, refused
  // again, shows the reason and saves nothing.
  void NoteEntryBuild(const Outcome& built) { entryBuildRefusal_ = built ? QString() : built.Message(); }
  // What the side dialogs give the journal rows: the withholding and the
  // open item's down payment and allowance.
  EntryLineInputs DialogEntryLineInputs() const;
  // The link flags derived again from causal, counterpart and header.
  virtual void DeriveFlags() {}
  // The document calls for a self-invoice once saved (a purchase's state).
  virtual bool SelfInvoiceNeeded() const { return false; }
  // A causal of the window's register may still be refused (false, after
  // its message).
  virtual bool CausalAccepted(const TRecCauiva& causal) {
    (void)causal;
    return true;
  }
  // The header's own checks on confirmation, before the side dialogs and
  // the document's (a disabled counterpart of a new document).
  virtual bool HeaderValid() { return true; }
  // OKVARPREC and SOSPPREC in the current row of r; suspendedHelp is the
  // register's help of SOSPPREC.
  void AddEarlierYearMarks(RegisterFormRows& r, const QString& suspendedHelp);
  // A mark field ("X" or empty, else refused with the accrual mark's
  // message) whose change derives the flags again.
  void BindMark(TMEditStr* mark);
  // What a sale's or a takings' flags start from: the causal on screen
  // (read into causal), the register, the company's open items and the
  // payment on screen.
  PurchaseFlagInputs CausalFlagInputs(TRecCauiva& causal);
  // What derived flags do to PAGONLINE, NRPART and SOSPPREC.
  void ApplyFlagState(const PurchaseFlagState& state, TMComboBox* pagonline, TMEditStr* nrpart);
  // PAGONLINE changed: due dates computed again, flags and rows rebuilt.
  void PaymentChanged();
  // ANNOIVA and MESEIVA: the period the rows on screen fall in.
  void ComputeVatPeriod();
  // What decides that period on screen: the causal (read into causal),
  // the dates, the activity's type.
  VatPeriodFacts LandingOnScreen(TRecCauiva& causal);
  // The period the rows would fall in, refused (false, after its message
  // naming the period and why the rows fall there) when consolidated.
  bool VatLandingAccepted();
  // The warning naming another document of the counterpart with the same
  // date, number and series (not for the payment of an invoice).
  void CheckDuplicateDocument();
  // The register section of the document on screen (takings: "A").
  virtual QString SectionOnScreen() { return QStringLiteral("A"); }
  // The registration date while editing: refused (false, after its
  // message), the document's year corrected on the operator's word, and
  // the warnings shown.
  bool RegistrationDateAccepted();
  // The document's year while editing (false when refused).
  bool DocumentYearAccepted();
  // Payments and collections: IDDOCFATPAG and BSELFAT in the current row
  // of r; the invoice chosen from the register's list of invoices still to
  // pay or collect (while editing; browsing goes to it), its counterpart,
  // number, series, date and amount due taken over; the fields shown while
  // the causal settles an invoice (the counterpart then fixed); the journal
  // of the settlement.
  void AddSettledInvoiceFields(RegisterFormRows& r);
  void SelectSettledInvoice();
  void ShowSettledInvoice(bool shown);
  void BuildSettlementLines(const VatDocument& document, bool suspendedVatCausal);
  virtual void TakeSettledInvoice(const SettledInvoice& invoice) { (void)invoice; }
  virtual TMEditStr* CounterpartField() { return nullptr; }
  // The invoice of the goods document handed over (GoodsLink):
  // activity, year, causal, date, number, series, the total and the VAT
  // rows of its rates, with the journal built from them; the derived
  // window takes the section and the counterpart (TakeGoodsHeader).
  void FillFromGoodsDocument();
  virtual void TakeGoodsHeader(const TGoodsDocument& goods) { (void)goods; }
  // The VAT rows replaced by lines, quietly.
  void SetVatRows(const TVatLines& lines);
  // The save found the number taken: the next free one proposed.
  virtual void NumberTaken(int next) { (void)next; }
  // Writes the document the save gathered, inside the window's
  // transaction: by default SaveVatDocument.
  virtual Outcome WriteDocument(CompanyContext& company, VatDocument& document, VatDocumentSaveResult* result);
  // A new document was confirmed and committed: by default the next one
  // starts at once (StartNextDocument).
  virtual void NewDocumentConfirmed() { StartNextDocument(); }
  // The repeat state: unless a goods document waits for its invoice, the
  // next new document starts at once with the header fields the register
  // carries from the one just saved (RepeatedFields, in that order; the
  // causal not after the payment of an invoice), the focus on RepeatFocus.
  void StartNextDocument();
  virtual std::vector<TMEdit*> RepeatedFields();
  virtual QWidget* RepeatFocus();
  // The self-invoice went back to its purchase: nothing carries from it.
  void ForgetRepeatedHeader() { repeated_.clear(); }
  // After the rows, link flags and side dialogs of a record were read.
  virtual void RowsRead() {}
  // The window's control events, after the shared handling (a new document
  // starts with empty rows, no links and cleared side dialogs).
  virtual void ControlEvent(TRuzevControlEvent event) { (void)event; }

  void UpdateVatTotals();
  void UpdateEntryTotals();
  // The VAT and journal rows of the record the master stands on, read into
  // the staged sets before any of the record is shown.
  bool StageRecord() override;
  // Fills the VAT and journal rows of the current record (from the staged
  // sets).
  bool ReadRows();
  void EmptyRows();
  // The causal's KEYCONTO2, then KEYCONTO3, proposed on the journal rows
  // the operator adds, with zero amounts.
  void ProposeCausalAccountsOnNewRows(const std::function<QString()>& causalCode);

  bool rebuilding_ = false;

 private:
  // The rows StageRecord read, and the document they belong to (-1: none).
  TMemDataSet stagedVat_, stagedEntry_;
  qint64 stagedIddoc_ = -1;
  void VatFieldChanged(TField* field);
  struct ShownLabel {
    QLabel* label;
    QCheckBox* box;
    std::function<bool(const PurchaseLinkFlags&)> linked;
    std::function<QString(const PurchaseLinkFlags&)> captionFor;
  };
  std::vector<ShownLabel> informationLabels_;
  bool SideDialogsConfirmed();
  // A withholding confirmed anew: the due dates of a document being added,
  // computed silently from the old one, are computed again (those of a
  // saved document are shown again by the confirmation).
  void DueDatesFollowWithholding();
  bool ConfirmWith(const std::function<bool()>& confirm);

  // After a new document was saved: puts one carried field's value back.
  void RememberRepeatedHeader();
  void TakeRepeatedHeader();
  std::vector<std::function<void()>> repeated_;
  bool repeat_ = false;

  QString register_;
  QString entryBuildRefusal_;
  FailureText saveFailure_;  // of its kind: a busy company is told as the save answers it
  Notices saveMessages_;
  bool settledWithholdingAnswer_ = false;
};

// Keeps a grid's handlers quiet while the window writes rows itself.
class QuietRows {
 public:
  QuietRows(TMDBGrid* grid, bool& flag);
  ~QuietRows();

 private:
  TMDBGrid* grid_;
  bool& flag_;
  bool events_, was_;
};

}  // namespace crv
