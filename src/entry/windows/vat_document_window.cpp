/*
 * Drives the entry window of a VAT document: header fields, a grid of VAT rows, a grid of journal
 * lines and the side dialogs linked to it. A typed value changes the VAT rows, their totals feed
 * the journal lines, and the link flags decide which side dialogs open, are checked and are saved.
 * Reading goes through staged row sets that are then copied into the shown ones; saving collects
 * the screen into one document, written inside the window's transaction. Messages gathered during
 * a save wait until that transaction is over. The flag rebuilding_ keeps the grid handlers quiet
 * while code fills the rows.
 */
#include "entry/windows/vat_document_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "framework/colour.h"
#include "framework/grid_style.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/windows/due_dates_dialog.h"
#include "entry/windows/entry_lines_grid.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/sent_deletion_notice.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"
#include "entry/engine/purchase_entry_lines.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/vat_period_status.h"
#include "ledger/engine/vat_registers.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The link flags a saved document carries on its MOVIVA row.
PurchaseLinkFlags FlagsOfRow(TDataSet& row) { return DocumentLinksOfRow(row, false); }

// The totals the journal builder reads: a document starts from none of
// another document's data.
void ResetDocumentRecords() { VatLineTotals = TVatLineTotals(); }

// A caption that opens something when clicked.
class ClickableLabel : public QLabel {
 public:
  ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}
  // May stay empty: mousePressEvent tests it first, so a label without a handler behaves as a
  // plain QLabel.
  std::function<void()> onClick;

 protected:
  // The base class handles the press before the handler runs, because the handler may open a
  // dialog and return only much later. Other mouse buttons do not trigger it.
  void mousePressEvent(QMouseEvent* event) override {
    QLabel::mousePressEvent(event);
    if (onClick && event->button() == Qt::LeftButton) onClick();
  }
};

// A set flag's label in dark blue and underlined, a clear one in grey.
void PaintFlagLabel(QLabel* label, bool set) {
  // Works on a copy of the label's own font, so family and size stay as they are and only the
  // underline follows the flag.
  QFont font = label->font();
  font.setUnderline(set);
  label->setFont(font);
  // The number is read as blue, green, red: 0x804000 gives blue 80, green 40, red 00, that is
  // #004080. The grey has three equal parts and reads the same in either order.
  label->setStyleSheet(QStringLiteral("color: %1").arg(ColorFromBgr(set ? 0x804000 : 0x808080).name()));
}

}  // namespace

// Silences a grid and raises the caller's flag for the life of the object. The old values are
// taken in the initialiser list, before the body overwrites them. Both the grid and the flag are
// held by pointer or reference, so they must outlive the guard.
QuietRows::QuietRows(TMDBGrid* grid, bool& flag) : grid_(grid), flag_(flag), events_(grid->DisableEvent), was_(flag) {
  grid_->DisableEvent = true;
  flag_ = true;
}

// Puts back what was found instead of clearing, which is what lets guards nest.
// FillFromGoodsDocument holds two guards on rebuilding_ and SetVatRows adds a third: the inner
// ones restore true, and only the outermost brings back the first value.
QuietRows::~QuietRows() {
  grid_->DisableEvent = events_;
  flag_ = was_;
}

// Ties the window to one register and wires the engine to the framework's events. The handlers
// below capture this and read the fields when they run, so the fields themselves may be created
// later by the derived window.
TWinVatDocument::TWinVatDocument(const QString& registerCode, QWidget* parent)
    : TWinDocument(parent), register_(registerCode) {
  Master->SetTableName(QStringLiteral("MOVIVA"));
  // The register code is both the key value that goes with TIPOREG here and, as register_, the
  // value that causals are compared with when CODCAU is validated.
  Master->SetIndexName(QStringLiteral("DATREG"));
  Master->KeyField = QStringLiteral("TIPOREG");
  Master->KeyValue = registerCode;
  // The document is written whole by the entry engine, inside the
  // window's transaction.
  OwnWriting = true;
  Config->SyncKey = QStringLiteral("PrimaryKey");
  ResetDocumentRecords();
  SideDialogs.MakeRegistered(this, registerCode);
  // A callback and not a stored header: each request builds the document again, so a dialog is
  // compared with what is on screen at that moment.
  SideDialogs.Header = [this] { return SideDocument(); };
  // The journal is rebuilt first, since SideDocument hands out a pointer to its rows. Only then
  // are the due dates compared with the new header, and only a changed withholding can alter what
  // is left to pay.
  SideDialogs.JournalAffected = [this](SideDialogSlot slot, TSideDialog&) {
    RebuildEntryLines();
    if (slot == SideDialogSlot::Withholding) DueDatesFollowWithholding();
  };
  SideDialogs.PreferOwnMessage = true;
  DefineVatLineSet(RIGIVA_MEM);
  DefineEntryLineSet(MOVCON_MEM);
  // The staged sets get the same structure as the shown ones, because StageRecord fills them and
  // ReadRows copies them across row by row.
  DefineVatLineSet(stagedVat_);
  DefineEntryLineSet(stagedEntry_);

  // A failed read of the rows aborts the read of the record, so a header is not presented with
  // rows that could not be loaded.
  Config->onAfterRead = [this](QObject*, bool& abort) { abort = !ReadRows(); };
  // What the deletion will do is told once the operator confirmed it.
  Config->onFormDEL = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    abort = !TellWhenDocumentWentOut(company, IDDOC->Value().toLongLong());
  };
  // Writes the document while the window's transaction is open. On failure it only keeps the
  // reason and aborts; ConfirmWith shows it afterwards, so that no message box holds the
  // transaction open. On success it carries the new number and the results back to the window.
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    // The question about the settled withholding was put in FormValid, before the transaction
    // began; here only the stored answer is passed on.
    VatDocument document = CurrentDocument();
    document.createWithholdingPayment = settledWithholdingAnswer_;
    // The goods document this invoice registers goes with it.
    if (GoodsLink) document.goods = &GoodsLink->goods;
    // The side dialogs hand their records to the document: the engine
    // writes them with it, in the window's transaction.
    const SideDialogFlags has = LinkedSlots(Flags);
    // The same set of slots is used here and in WrittenWith below, so the dialogs that gave
    // records are the ones told about the write.
    SideDialogs.HandTo(document.sides, has);
    CompanyContext company = CurrentCompanyContext();
    VatDocumentSaveResult result;
    const Outcome r = WriteDocument(company, document, &result);
    if (!r) {
      saveFailure_ = r.Reason();
      // A refusal can come with a free protocol number. Zero or less means none was proposed, and
      // the number on screen is then left alone.
      if (result.proposedProtocol > 0) NumberTaken(result.proposedProtocol);
      abort = true;
      return;
    }
    // A new document has no number until the engine has written it, so the dialogs learn it from
    // the result and not from the IDDOC field.
    SideDialogs.WrittenWith(result.IDDOC, document.sides, has);
    // The document was passed by reference to the engine; the payment table's id is copied back so
    // that Flags matches the document as it was written.
    Flags.IDTABPAG = document.flags.IDTABPAG;
    // ConfirmWith reads this field after the commit to find the saved record again, and the goods
    // window receives its value too.
    IDDOC->SetValue(QString::number(result.IDDOC));
    saveMessages_ = result.messages;
    // Only a new document leaves its header for the next one; saving a change does not replace
    // what was remembered.
    if (Config->StatusForm() == sfNEW) RememberRepeatedHeader();
  };
  // The order matters for a new document: the previous document's data is dropped first,
  // ControlEvent then lets the window react, and the repeated header is put in last, so that
  // values set by the window do not overwrite it.
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    // Giving up an entry also resets the side dialogs' flags, so a confirmation made for the
    // abandoned entry does not count for the next one.
    if (event == MC_CancelNEW || event == MC_CancelVAR) SideDialogs.ResetFlags();
    if (event == MC_OnNewEditMode) {
      ResetDocumentRecords();
      SideDialogs.ClearAll();
      // OldFlags is cleared together with Flags, so a new document does not start with links that
      // belonged to the one shown before. The labels are repainted at once to match.
      Flags = OldFlags = PurchaseLinkFlags();
      ShowDocumentFlags();
      EmptyRows();
    }
    // The deletion committed: what it and its side records had to say.
    if (event == MC_EndDEL) {
      // The exchange empties saveMessages_ while handing it over, so the same notices are not
      // shown a second time by a later event.
      ShowNotices(std::exchange(saveMessages_, {}));
      ShowNotices(SideDialogs.TakeMessages());
    }
    ControlEvent(event);
    if (event == MC_OnNewEditMode) TakeRepeatedHeader();
  };
}

Outcome TWinVatDocument::WriteDocument(CompanyContext& company, VatDocument& document, VatDocumentSaveResult* result) {
  return SaveVatDocument(company, document, result);
}

// The header fields carried from one new document to the next. A null entry is allowed, as
// RememberRepeatedHeader skips it.
std::vector<TMEdit*> TWinVatDocument::RepeatedFields() { return {CODATT, DATREG, CODCAU}; }

QWidget* TWinVatDocument::RepeatFocus() { return CODCAU; }

// Stores, for each field, a small function that puts the value back. Text and date fields are
// handled; a field of another type is passed over. The earlier list is cleared first, so a skipped
// field does not keep a value from an older document.
void TWinVatDocument::RememberRepeatedHeader() {
  repeated_.clear();
  for (TMEdit* field : RepeatedFields()) {
    // The payment of an invoice does not carry its causal.
    if (!field || (field == CODCAU && Flags.OKPAGAME)) continue;
    // The value is captured now, by copy. Starting a new document empties the fields, so reading
    // them later would give back blanks.
    if (auto* text = qobject_cast<TMEditStr*>(field))
      repeated_.push_back([text, v = text->Value()] { text->SetValue(v); });
    else if (auto* date = qobject_cast<TMEditDate*>(field))
      repeated_.push_back([date, v = date->Date()] { date->SetValue(v); });
  }
}

// Opens a new document with the last header repeated. DoNew raises MC_OnNewEditMode, whose handler
// calls TakeRepeatedHeader, so repeat_ must be set before the call.
void TWinVatDocument::StartNextDocument() {
  // The goods window that asked for the invoice takes over again.
  if (GoodsLink) return;
  repeat_ = true;
  // The normal first field is swapped out only for this call, so a new document started by hand
  // still begins at the usual place.
  QWidget* first = Config->FocusNEW;
  Config->FocusNEW = RepeatFocus();
  DoNew();
  Config->FocusNEW = first;
  // Normally already cleared by TakeRepeatedHeader. Cleared again in case DoNew did not get that
  // far, or the next document started by hand would receive the repeated header.
  repeat_ = false;
}

void TWinVatDocument::TakeRepeatedHeader() {
  if (!repeat_) return;
  // Cleared before the values are put in, so that the header is taken once only, whatever the
  // fields' own handlers do.
  repeat_ = false;
  for (const auto& put : repeated_) put();
  if (QWidget* focus = RepeatFocus()) focus->setFocus();
}

// Builds the view of the document that side dialogs are checked against. It starts from
// CurrentDocument and the causal, then adds the VAT period and the totals, which are read straight
// from the fields on screen.
SideDialogDocument TWinVatDocument::SideDocument() {
  const VatDocument d = CurrentDocument();
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), d.CODCAU, causal);
  SideDialogDocument header = SideDialogDocumentOf(d, causal, SelfInvoiceNeeded());
  // A window may lack the period fields; the dialogs then get empty strings.
  header.ANNOIVA = ANNOIVA ? ANNOIVA->Value().trimmed() : QString();
  header.MESEIVA = MESEIVA ? MESEIVA->Value().trimmed() : QString();
  header.TOTIMP = TOTIMP->Value();
  header.TOTIVA = TOTIVA->Value();
  // These two are pointers to the live row sets, not copies. They show the rows as they are when
  // read, and must not be used after this window is gone.
  header.vatRows = &RIGIVA_MEM;
  header.entryLines = &MOVCON_MEM;
  return header;
}

// The one translation from link flags to dialog slots. Saving, loading and the final check all use
// it, so they agree on which dialogs belong to the document.
SideDialogFlags TWinVatDocument::LinkedSlots(const PurchaseLinkFlags& f) { return SlotsOf(f, false); }

// Opens what the document's payment is linked to. The three tests are independent, so a document
// with several links goes through each of them in this order.
void TWinVatDocument::InstalmentsClicked(bool fromOpenItemReference) {
  // True only when the operator leaves the open item reference of a new document: the due dates
  // are then computed without showing the dialog. A click on the button, or a change to an
  // existing document, opens it.
  const bool computeOnly = fromOpenItemReference && Config->StatusForm() == sfNEW;
  if (Flags.OKRATE) {
    if (computeOnly)
      PrepareSideDialog(SideDialogSlot::DueDates);
    else
      OpenDueDates();
  }
  if (Flags.OKSTORNI) OpenReversals();
  if (Flags.OKTABPAG) OpenPaymentTable();
}

// Runs when the operator leaves the VAT grid. These dialogs depend on the VAT rows, so they open
// only now that the rows are typed, one after the other, before the focus moves on. While
// browsing, nothing happens.
void TWinVatDocument::VatRowsLeft() {
  if (!Config->EditMode()) return;
  if (Flags.OKBENIUSATI) OpenUsedGoods();
  if (Flags.OKINTRA) OpenIntrastat();
  if (Flags.OKRATEI) OpenAccruals();
  FocusAfterVatRows();
}

void TWinVatDocument::FocusAfterVatRows() {
  // A field may be missing from the window, hidden or disabled. isHidden tells whether the field
  // itself was hidden, so it also gives the right answer while the window as a whole is not yet on
  // screen.
  auto reachable = [](QWidget* field) { return field && !field->isHidden() && field->isEnabled(); };
  if (reachable(PAGONLINE)) {
    PAGONLINE->setFocus();
  } else if (reachable(NRPART)) {
    NRPART->setFocus();
  } else {
    // With neither field reachable the operator will not pass through the open item reference,
    // where the assets dialog normally opens, so it is opened here before going to the journal.
    if (Flags.OKCESP) OpenAssets();
    ListaMovcon->setFocus();
  }
}

void TWinVatDocument::OpenItemReferenceLeft(LeftBy key) {
  // The withholding first: the due dates are built on what is left to pay
  // once it is withheld, so a changed withholding is met before them.
  if (Config->EditMode() && Flags.OKCOMPTER) OpenWithholding();
  // Without an enabled button there are no due dates, reversals or payment table to deal with. The
  // button itself may be absent, when the window did not add it.
  if (BRATE && BRATE->isEnabled()) InstalmentsClicked(true);
  MoveOnFromOpenItemReference(key);
}

void TWinVatDocument::MoveOnFromOpenItemReference(LeftBy key) {
  // A cancelled assets dialog keeps the operator here.
  if (Config->EditMode() && Flags.OKCESP && SideDialogs.Get(SideDialogSlot::Assets) && !OpenAssets()) return;
  // The payment of a suspended invoice asks whether it is of an earlier year.
  if (SOSPPREC && SOSPPREC->isEnabled() && !SOSPPREC->isHidden())
    SOSPPREC->setFocus();
  // Tab stops at the instalments button, which opens the due dates just
  // computed (another payment code); Enter goes on to the journal.
  else if (key == LeftBy::Tab && BRATE && BRATE->isEnabled() && BRATE->isVisibleTo(this))
    BRATE->setFocus(Qt::TabFocusReason);
  else
    ListaMovcon->setFocus();
}

// Brings labels, boxes and the instalments button in line with Flags. It has to be called after
// each change of Flags, since nothing else refreshes them.
void TWinVatDocument::ShowDocumentFlags() {
  for (const ShownLabel& shown : informationLabels_) {
    const bool set = shown.linked(Flags);
    shown.box->setChecked(set);
    // Only some labels have a caption that varies with the flags; the others keep the text given
    // when the panel was built.
    if (shown.captionFor) shown.label->setText(shown.captionFor(Flags));
    PaintFlagLabel(shown.label, set);
  }
  // The button and LAB_RATE are created together in AddInstalmentsButton, so one test covers both.
  if (BRATE) {
    const InstalmentsButton button = InstalmentsButtonFor(Flags);
    BRATE->setEnabled(button.enabled);
    LAB_RATE->setText(button.caption);
  }
}

void TWinVatDocument::AddInstalmentsButton(RegisterFormRows& r) {
  LAB_RATE = new QLabel(QStringLiteral("..."), this);
  LAB_RATE->setObjectName(QStringLiteral("LAB_RATE"));
  BRATE = new QPushButton(QStringLiteral("..."), this);
  BRATE->setObjectName(QStringLiteral("BRATE"));
  BRATE->setToolTip(QStringLiteral("Documento con pag/to rateizzato\r\nClick consulta/varia scheda"));
  // Reached by Tab: the due dates of a new document are computed without
  // showing them, and another payment code is given in their dialog.
  BRATE->setFocusPolicy(Qt::StrongFocus);
  // In a dialog an auto-default button is pressed by Enter while it has the focus, so the keyboard
  // can open the due dates as well as reach them.
  BRATE->setAutoDefault(true);
  BRATE->setFixedWidth(28);
  // Starts disabled; ShowDocumentFlags enables it once the document's flags call for it.
  BRATE->setEnabled(false);
  connect(BRATE, &QPushButton::clicked, this, [this] { InstalmentsClicked(); });
  r.Add(LAB_RATE);
  r.Add(BRATE);
}

// Builds one box and one clickable caption for each label and registers the pair, so that
// ShowDocumentFlags can update them later.
QWidget* TWinVatDocument::AddInformationPanel(RegisterFormRows& r, const std::vector<InformationLabel>& labels) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PANEL_INFO"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  for (const InformationLabel& l : labels) {
    auto* box = new QCheckBox(panel);
    box->setObjectName(QString::fromLatin1(l.box));
    // The box only displays a flag. Disabled and out of the focus chain, it cannot be ticked by
    // hand and does not interrupt the typing.
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    auto* label = new ClickableLabel(QString::fromUtf8(l.caption), panel);
    label->setObjectName(QString::fromLatin1(l.label));
    label->setToolTip(QString::fromUtf8(l.hint) + QStringLiteral("\nClick consulta/varia scheda"));
    label->setCursor(Qt::PointingHandCursor);
    // Copied out of the list entry because the click handler outlives this call, while the
    // caller's vector may not.
    auto linked = l.linked;
    auto open = l.open;
    // A label opens its dialog only when the document has that link.
    label->onClick = [this, linked, open, always = l.opensUnlinked] {
      // The flags are read at the moment of the click, so one handler serves every document the
      // window shows. Labels marked opensUnlinked skip the test.
      if ((always || linked(Flags)) && open) open();
    };
    row->addWidget(box);
    row->addWidget(label);
    row->addSpacing(8);
    informationLabels_.push_back({label, box, linked, l.captionFor});
  }
  row->addStretch();
  r.Add(panel);
  // Paints the new labels at once; otherwise they would keep the default look until the first
  // document is read.
  ShowDocumentFlags();
  return panel;
}

// Fills the consultation menu. The customer side picks entries 3, 5, 8 and 12 where the supplier
// side picks 4, 6, 7 and 11, the last of each group only with withholding.
void TWinVatDocument::AddDocumentConsultations(bool customerSide, bool withWithholding) {
  auto separator = [this] { AUX3MNU->addSeparator(); };
  for (int n : {1, 25, 17}) AddLinkedConsultation(n);  // Mastrini, Bilancio di verifica, Cassa
  separator();
  for (int n : {18, 19, 20, 21, 22, 15}) AddLinkedConsultation(n);  // the VAT accounts, Liquidazione iva
  separator();
  AddLinkedConsultation(23);  // Costi indeducibili
  // A company that keeps no open items gets none of this block, entry 10 included. The withholding
  // list after it depends on withWithholding alone.
  if (!CurrentCompanyContext().Paracon().openItemsOff) {
    AddLinkedConsultation(2);  // Estratti conto
    separator();
    AddLinkedConsultation(customerSide ? 3 : 4);  // Partite
    AddLinkedConsultation(customerSide ? 5 : 6);  // Scadenze
    separator();
    AddLinkedConsultation(customerSide ? 8 : 7);  // Incassi / Pagamenti
    if (withWithholding) AddLinkedConsultation(10);  // Compensaz./storni
  }
  if (withWithholding) {
    separator();
    AddLinkedConsultation(customerSide ? 12 : 11);  // Doc.emessi / Doc.ricevuti c/ritenuta
  }
}

// The consultations are added at show time, when the derived window has had the chance to set
// ConsultCustomers and ConsultWithholding. If the first one is already marked as added, the menu
// is left as it is.
void TWinVatDocument::FormShow() {
  TWinTabelle::FormShow();
  if (!ConsultationAdded[0]) AddDocumentConsultations(ConsultCustomers, ConsultWithholding);
}

// Each side dialog the document has must still fit the header: the first
// that does not is named and opened again.
bool TWinVatDocument::SideDialogsConfirmed() {
  // The order of the table is the order of the checks. Withholding stands before the due dates
  // because those are computed on the total less what is withheld; confirming them first could
  // make them stale again.
  static const SideDialogRecheck checks[] = {
      {SideDialogSlot::Withholding, "Verificare e confermare scheda dati ritenuta"},
      {SideDialogSlot::DueDates, "Verificare e confermare dettagli scadenze"},
      {SideDialogSlot::Reversals, "Verificare e confermare dettagli scadenze da stornare"},
      {SideDialogSlot::PaymentTable, "Verificare e confermare dettagli tabella pagamenti"},
      {SideDialogSlot::UsedGoods, "Verificare e confermare scheda beni usati"},
      {SideDialogSlot::Assets, "Verificare e confermare dettagli cespiti"},
      {SideDialogSlot::Intrastat, "Verificare e confermare dettagli IntraStat"},
      {SideDialogSlot::Accruals, "Verificare e confermare dettagli Ratei/risconti"},
  };
  // Only slots the document is linked to are passed, so a dialog filled earlier for another causal
  // does not hold up the save.
  return SideDialogs.Confirmed(checks, LinkedSlots(Flags));
}

// Recomputes the due dates after a change of withholding, but only for a new document whose due
// dates were already confirmed and no longer fit. When an existing document is changed they are
// left for the check at saving.
void TWinVatDocument::DueDatesFollowWithholding() {
  TSideDialog* dueDates = SideDialogs.Get(SideDialogSlot::DueDates);
  if (!Flags.OKRATE || !dueDates || Config->StatusForm() != sfNEW || !dueDates->Confirmed()) return;
  if (!dueDates->ConfirmedFor(SideDocument())) PrepareSideDialog(SideDialogSlot::DueDates);
}

void TWinVatDocument::NameWindow(const QString& name, const QString& caption, int procedure,
                                 const QString& listClass) {
  setObjectName(name);
  setWindowTitle(caption);
  ProcedureNo = procedure;
  // With accounting type 1 or 3 the list class gets a "2" appended, and printing uses the same
  // class as viewing. An empty class stays empty, so no stray "2" is used as a name.
  const bool simplified = CompanyAccountingType == 1 || CompanyAccountingType == 3;
  Config->ClassView = listClass.isEmpty() || !simplified ? listClass : listClass + QStringLiteral("2");
  Config->ClassPrint = Config->ClassView;
}

// Adds both grids and ties the header's handlers to them. The derived window must have created
// TOTFATT, CODCAU, DATREG, CODATT, DESIVA and IDDOC before the call, as they are used without a
// test; NRPART, DATDOC and ANNO may be absent.
void TWinVatDocument::AddRowGrids(RegisterFormRows& r, QWidget* area, const std::function<void()>& between) {
  ListaIva = new TMDBGrid(this, Config);
  ListaIva->setObjectName("ListaIva");
  // The grid works on rows in memory: ReadRows fills them and the save takes them from there, so
  // the grid itself must neither read nor write a table.
  ListaIva->NotReadTable = true;
  ListaIva->NotWriteTable = true;
  ListaIva->SetDataSet(&RIGIVA_MEM);
  SetAmountColumns(*ListaIva, RIGIVA_MEM);
  ListaIva->LinkCol1.ColName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.Table = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.FieldKey = QStringLiteral("COD");
  ListaIva->LinkCol1.FieldDes = QStringLiteral("DESIVA");
  ListaIva->LinkCol1.LibName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaIva->LinkCol1.SyncCol1 = QStringLiteral("DESIVA");
  // The rows are typed one after the other: Tab from a row's last cell goes
  // on to the next row as Enter does, and leaves the grid only once the
  // rows make the document's total.
  ListaIva->TabToNextRow = true;
  StyleGrid(ListaIva);
  r.Layout()->addWidget(ListaIva);
  r.Row();
  TOTIMP = r.Number("TOTIMP_", QStringLiteral("Totale colonna imp."), 2, 12);
  TOTIVA = r.Number("TOTIVA_", QStringLiteral("Totale colonna iva"), 2, 12);
  // These totals are computed by UpdateVatTotals; typing in them would be lost at the next change
  // of a row, so they are read-only and out of the tab order.
  for (TMEditNum* shown : {TOTIMP, TOTIVA}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  // Lets a window place fields of its own between the VAT totals and the journal grid.
  if (between) {
    r.Row();
    between();
  }
  ListaIva->onAutoExit = [this](QObject*) { VatRowsLeft(); };
  if (NRPART) {
    NRPART->OnExitEnter = [this](QObject*, bool&) { OpenItemReferenceLeft(LeftBy::Enter); };
    // Tab asks what Enter asks, in the same order, while the document is
    // being written; otherwise it only moves on.
    NRPART->OnExitTab = [this](QObject*, bool& moveOn) {
      if (Config->EditMode())
        OpenItemReferenceLeft(LeftBy::Tab);
      else
        moveOn = true;
    };
  }

  // The registration date is passed as a function, so the grid gets the date as it is on screen
  // when it asks.
  ListaMovcon = MakeEntryLinesGrid(this, Config, MOVCON_MEM, this, [this] { return DATREG->Value().date(); });
  r.Layout()->addWidget(ListaMovcon, 1);
  r.Row();
  TOTDARE = r.Number("TOTDARE_", QStringLiteral("Totale Dare"), 2, 12);
  TOTAVERE = r.Number("TOTAVERE_", QStringLiteral("Totale Avere"), 2, 12);
  SALDO = r.Number("SALDO_", QStringLiteral("Saldo scrittura"), 2, 12);
  for (TMEditNum* shown : {TOTDARE, TOTAVERE, SALDO}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }

  // The VAT row is proposed before the journal is built, because the journal lines are derived
  // from the VAT totals. The second call is still needed when no row was proposed, as the
  // document's total has changed anyway.
  TOTFATT->OnChangeValue = [this](QObject*, double, double) {
    if (!Config->EditMode()) return;
    ProposeDefaultVatRow();
    RebuildEntryLines();
  };
  CODCAU->OnValid = [this](QObject*, bool& abort) {
    // An empty causal, or below one that cannot be loaded, is not judged in this handler.
    if (!Config->EditMode() || CODCAU->Value().trimmed().isEmpty()) return;
    TRecCauiva causal;
    if (!LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal)) return;
    // The causal holds its register as a number and the window as text, so they are compared as
    // text: 1 matches "1" but would not match "01".
    if (QString::number(causal.TIPOREG) != register_) {
      ShowErrorBox(QStringLiteral("Tipo causale errata ..."));
      abort = true;
    } else if (!CausalAccepted(causal)) {
      abort = true;
    } else if (Config->StatusForm() == sfVAR && !VatLandingAccepted()) {
      // A new document's date comes after its causal: the date's own
      // check tells where its rows fall.
      abort = true;
    }
  };
  if (DATDOC)
    DATDOC->OnValid = [this](QObject*, bool& abort) {
      if (!Config->EditMode()) return;
      // Compared only when both dates are valid. Equal dates pass: a document of 15 March
      // registered on 15 March is accepted, one of 16 March is refused.
      if (DATDOC->Date().isValid() && DATREG->Date().isValid() && DATDOC->Date() > DATREG->Date()) {
        ShowErrorBox(QStringLiteral("Data documento superiore alla data di registrazione"));
        abort = true;
        return;
      }
      // A sale's rows fall in the month of its date.
      if (!VatLandingAccepted()) {
        abort = true;
        return;
      }
      // Runs only for an accepted date, as both the VAT period and the search for a duplicate
      // depend on it.
      ComputeVatPeriod();
      CheckDuplicateDocument();
    };
  ListaIva->onFieldChange = [this](TField* field) { VatFieldChanged(field); };
  ListaIva->onFieldValidate = [this](TField* field, bool& abort) {
    // While code fills the row, half-written values would be checked and refused; the check is
    // meant for what the operator types.
    if (!Config->EditMode() || rebuilding_) return;
    const QString name = field->FieldName();
    if (name != F("CODIVA") && name != F("DET") && name != F("TVENT")) return;
    TVatLine line;
    line.CODIVA = RIGIVA_MEM.FieldByName(F("CODIVA"))->AsString();
    line.DET = RIGIVA_MEM.FieldByName(F("DET"))->AsCurrency();
    line.TVENT = RIGIVA_MEM.FieldByName(F("TVENT"))->AsString();
    // With a new code, the DET and TVENT in the row still belong to the old one. The check uses
    // 100 and "N" instead, and CompleteVatRow fills in the real values once the code is accepted.
    if (name == F("CODIVA")) {
      line.DET = Currency::FromUnits(100);
      line.TVENT = QStringLiteral("N");
    }
    if (name == F("TVENT") && line.TVENT.isEmpty()) line.TVENT = field->AsString();
    const TRecParacon p = CurrentCompanyContext().Paracon();
    const Outcome r = CheckVatRow(line, {register_, p.IVACORRMISTI, {p.IVAMISTICEE, p.IVAMISTIFUORICEE}});
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  // Refuses a further row when VatRowsMayGrowNow says the rows may not grow, which is how the
  // operator gets out of the grid once they make the total.
  ListaIva->onRigCreate = [this](QObject*, bool& abort) {
    if (Config->EditMode() && !VatRowsMayGrowNow()) abort = true;
  };
  ListaIva->onRigAfterDelete = [this](QObject*, bool&) { UpdateVatTotals(); };
  ListaMovcon->onFieldChange = [this](TField* field) {
    if (!Config->EditMode() || rebuilding_) return;
    const QString name = field->FieldName();
    // A line carries a debit or a credit, not both. The zero written to the other column fails the
    // same non-zero test, so the two handlers cannot keep triggering each other.
    if (name == F("DARE") && !field->AsCurrency().IsZero()) MOVCON_MEM.FieldByName(F("AVERE"))->SetAsFloat(0);
    if (name == F("AVERE") && !field->AsCurrency().IsZero()) MOVCON_MEM.FieldByName(F("DARE"))->SetAsFloat(0);
    // Giving the account on an entry that does not balance lets the row take up the difference.
    // With 122.00 in debit and 100.00 in credit, SALDO is 22.00 and is passed on together with the
    // row's present amounts.
    if (name == F("KEYCONTO") && !field->AsString().trimmed().isEmpty() && !SALDO->Value().IsZero()) {
      TField* dare = MOVCON_MEM.FieldByName(F("DARE"));
      TField* avere = MOVCON_MEM.FieldByName(F("AVERE"));
      const EntryRowAmounts row =
          BalanceOnAccountEntered({dare->AsCurrency(), avere->AsCurrency()}, SALDO->Value());
      dare->SetAsCurrency(row.DARE);
      avere->SetAsCurrency(row.AVERE);
    }
    UpdateEntryTotals();
  };
  ListaMovcon->onFieldValidate = [this](TField* field, bool& abort) {
    if (!Config->EditMode() || rebuilding_ || field->FieldName() != F("KEYCONTO")) return;
    if (RefusesSummaryAccount(field)) abort = true;
  };
  ListaMovcon->onRigAfterDelete = [this](QObject*, bool&) { UpdateEntryTotals(); };

  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = IDDOC;
  Config->PrimaryDes = DESIVA;
  // The starting field of a new document; StartNextDocument replaces it for a moment when the
  // header is repeated.
  Config->FocusNEW = CODATT;
  Config->FocusVAR = CODCAU;
  DATREG->OnDefault = [this](QObject*) { DATREG->SetValue(CurrentCompanyContext().Today()); };
  DATREG->OnValid = [this](QObject*, bool& abort) { abort = !RegistrationDateAccepted(); };
  if (ANNO) {
    ANNO->OnArrive = [this](QObject*) {
      // Fills in the current year only when the field is blank, so a year already typed or read is
      // kept.
      if (Config->EditMode() && ANNO->Value().trimmed().isEmpty())
        ANNO->SetValue(QString::number(CurrentCompanyContext().Today().year()));
    };
    ANNO->OnValid = [this](QObject*, bool& abort) { abort = !DocumentYearAccepted(); };
  }
}

// Judges the document's year. A refusal stops the operator, a question leaves the decision to the
// operator, and with neither the year passes. Text that is not a number is not judged at this
// point.
bool TWinVatDocument::DocumentYearAccepted() {
  if (!Config->EditMode()) return true;
  bool number = false;
  const int year = ANNO->Value().trimmed().toInt(&number);
  if (!number) return true;
  CompanyContext company = CurrentCompanyContext();
  const DocumentYearCheck check = CheckDocumentYear(company, year);
  if (!check.refusal.isEmpty()) {
    ShowErrorBox(check.refusal);
    return false;
  }
  return check.question.isEmpty() || AskConfirmation(check.question);
}

// Checks the registration date in steps that build on each other: plain refusals, the year,
// refusals that hold only with the right year, the landing of the VAT rows, and last the warnings.
bool TWinVatDocument::RegistrationDateAccepted() {
  if (!Config->EditMode()) return true;
  CompanyContext company = CurrentCompanyContext();
  RegistrationDateInput input;
  input.DATREG = DATREG->Date();
  // A window without the year field passes an empty year.
  input.ANNO = ANNO ? ANNO->Value() : QString();
  input.CODATT = CODATT->Value();
  input.TIPOREG = register_;
  input.NRSEZ = SectionOnScreen();
  const RegistrationDateCheck check = CheckRegistrationDate(company, input);
  if (!check.refusal.isEmpty()) {
    ShowErrorBox(check.refusal);
    return false;
  }
  // With ANNO 2024 and a date of 10 January 2025, a yes writes 2025 into ANNO and goes on. A no
  // refuses the date and leaves the year untouched.
  if (check.yearDiffers) {
    if (!AskConfirmation(QStringLiteral("Anno registrazione errato\rCorreggi in automatico?"))) return false;
    // A new year proposes the protocol again.
    ANNO->SetValue(YearStr(input.DATREG));
    ShowErrorBox(QStringLiteral("Anno registrazione e numero protocollo corretti in automatico"));
  }
  // Comes after the correction because it applies to the corrected year. If it refuses, a year
  // already corrected stays corrected.
  if (!check.refusalAfterYear.isEmpty()) {
    ShowErrorBox(check.refusalAfterYear);
    return false;
  }
  // Where its rows fall by the causal chosen before the date.
  if (!VatLandingAccepted()) return false;
  // Shown only when nothing has refused the date, so the operator does not read warnings about a
  // date that must be changed anyway. They do not block.
  for (const QString& warning : check.warnings) ShowErrorBox(warning);
  return true;
}

// Installs the handler that prepares each new journal row. The causal's code is taken through a
// function, so the accounts follow the causal in force when the row is created.
void TWinVatDocument::ProposeCausalAccountsOnNewRows(const std::function<QString()>& causalCode) {
  ListaMovcon->onRigCreate = [this, causalCode](QObject*, bool&) {
    if (!Config->EditMode() || rebuilding_) return;
    TRecCauiva causal;
    LoadVatCausalOn(CurrentCompanyContext().Connection(), causalCode(), causal);
    bool used2 = false, used3 = false;
    for (const TEntryLine& l : EntryLinesOnScreen()) {
      // An account the causal leaves empty is not matched, or blank lines would count as having
      // used it.
      used2 = used2 || (!causal.KEYCONTO2.isEmpty() && l.KEYCONTO == causal.KEYCONTO2.trimmed());
      used3 = used3 || (!causal.KEYCONTO3.isEmpty() && l.KEYCONTO == causal.KEYCONTO3.trimmed());
    }
    // The accounts are offered in turn: KEYCONTO2 while no line has it, then KEYCONTO3, then none.
    // The third row typed after both are used therefore starts without an account.
    const QString account = !used2 ? causal.KEYCONTO2.trimmed() : !used3 ? causal.KEYCONTO3.trimmed() : QString();
    // Kept quiet, because writing KEYCONTO with the handlers active would pull the entry's balance
    // into the row that is being set to zero here.
    QuietRows quiet(ListaMovcon, rebuilding_);
    MOVCON_MEM.FieldByName(F("DARE"))->SetAsFloat(0);
    MOVCON_MEM.FieldByName(F("AVERE"))->SetAsFloat(0);
    if (!account.isEmpty()) MOVCON_MEM.FieldByName(F("KEYCONTO"))->SetAsString(account);
  };
}

// Gathers what the flag rules need from the causal, the company and the payment field. The causal
// is also returned through the parameter, which spares the caller a second load. It needs a window
// that has PAGONLINE.
PurchaseFlagInputs TWinVatDocument::CausalFlagInputs(TRecCauiva& causal) {
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  PurchaseFlagInputs in;
  in.TIPOREG = RegisterCode();
  in.TIPOOPE = causal.TIPOOPE;
  in.OKBENI = causal.OKBENI;
  in.MODAGGPART = causal.MODAGGPART;
  in.IVASOSP = causal.IVASOSP;
  in.keepsOpenItems = !CurrentCompanyContext().Paracon().openItemsOff;
  in.PAGONLINE = PAGONLINE->Value();
  return in;
}

void TWinVatDocument::ApplyFlagState(const PurchaseFlagState& state, TMComboBox* pagonline, TMEditStr* nrpart) {
  // Flags goes first: setting the fields below can run their change handlers, which should find
  // the new state.
  Flags = state.flags;
  // Written only if different, so that a value that already fits does not set off the handler of a
  // changed payment.
  if (state.PAGONLINE != pagonline->Value()) pagonline->SetValue(state.PAGONLINE);
  pagonline->setEnabled(state.pagonlineEnabled);
  if (state.clearNrpart && !nrpart->Value().isEmpty()) nrpart->SetValue(QString());
  nrpart->setEnabled(state.nrpartEditable);
  if (SOSPPREC) {
    // The mark is emptied as well as disabled. DocumentOnScreen reads the field whether or not it
    // is enabled, so an X left behind would be saved.
    if (!state.sospprecEnabled && !SOSPPREC->Value().isEmpty()) SOSPPREC->SetValue(QString());
    SOSPPREC->setEnabled(state.sospprecEnabled);
  }
  ShowDocumentFlags();
}

// Accepts a blank or an X in either case; DocumentOnScreen turns it into a capital. A change of
// the mark derives the link flags again.
void TWinVatDocument::BindMark(TMEditStr* mark) {
  mark->OnValid = [this, mark](QObject*, bool& abort) {
    const QString value = mark->Value().trimmed();
    if (!Config->EditMode() || value.isEmpty() || value.compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0) return;
    ShowErrorBox(QStringLiteral("Indicare [ X ] in caso di rateo o risconto"));
    abort = true;
  };
  mark->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode()) DeriveFlags();
  };
}

void TWinVatDocument::AddEarlierYearMarks(RegisterFormRows& r, const QString& suspendedHelp) {
  OKVARPREC = r.Upper("OKVARPREC", QStringLiteral("Var. es. prec."), 1);
  OKVARPREC->HelpOnLine =
      QStringLiteral("Barrare con [ X ] in caso di nota di variazione riferita ad esercizi precedenti");
  SOSPPREC = r.Upper("SOSPPREC", QStringLiteral("Sosp. anni prec."), 1);
  SOSPPREC->HelpOnLine = suspendedHelp;
  // Disabled until ApplyFlagState finds a document that can use it.
  SOSPPREC->setEnabled(false);
  BindMark(OKVARPREC);
  BindMark(SOSPPREC);
}

// Another payment makes the computed due dates void, so they are cleared first. The flags come
// next, and the journal last because it takes the due dates' amounts only when the flags call for
// them.
void TWinVatDocument::PaymentChanged() {
  if (!Config->EditMode()) return;
  if (TSideDialog* dueDates = SideDialogs.Get(SideDialogSlot::DueDates)) dueDates->ClearDialog();
  DeriveFlags();
  RebuildEntryLines();
}

VatPeriodFacts TWinVatDocument::LandingOnScreen(TRecCauiva& causal) {
  CompanyContext company = CurrentCompanyContext();
  LoadVatCausalOn(company.Connection(), CODCAU->Value(), causal);
  VatPeriodFacts facts;
  facts.registerCode = register_;
  facts.selfInvoice = causal.OKAUTOFT;
  facts.monthShift = causal.MESEINC;
  facts.registrationDate = DATREG->Date();
  // Without a document date the registration date stands in for it, so the period can be worked
  // out in either kind of window.
  facts.documentDate = DATDOC ? DATDOC->Date() : facts.registrationDate;
  // An activity whose type cannot be read counts as the registration's.
  ReadVatPeriodActivity(company, CODATT->Value(), &facts);
  return facts;
}

void TWinVatDocument::ComputeVatPeriod() {
  TRecCauiva causal;
  // A year of zero means that no period could be worked out; both fields are then left blank
  // instead of showing a zero.
  const VatPeriod period = VatPeriodOf(LandingOnScreen(causal));
  ANNOIVA->SetValue(period.year > 0 ? period.ANNO() : QString());
  MESEIVA->SetValue(period.year > 0 ? period.MESE() : QString());
}

// Without a valid registration date there is nothing to judge yet and the answer is yes.
// RegistrationDateAccepted calls this again once the date is given, so the check is only put off.
bool TWinVatDocument::VatLandingAccepted() {
  if (!Config->EditMode() || !DATREG->Date().isValid()) return true;
  TRecCauiva causal;
  const VatPeriodFacts facts = LandingOnScreen(causal);
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = CheckVatLanding(company, facts);
  if (r) return true;
  ShowErrorBox(r.Message());
  return false;
}

// Only warns: it returns nothing and cannot stop the entry. Payments are left out because
// SelectSettledInvoice gives them the number and date of the invoice they settle, which would look
// like a repetition.
void TWinVatDocument::CheckDuplicateDocument() {
  if (!Config->EditMode() || Flags.OKPAGAME || !DATDOC) return;
  CompanyContext company = CurrentCompanyContext();
  std::optional<QString> warning;
  // A new document is searched with id 0, a changed one with its own id, which lets the search
  // tell the document apart from itself.
  const PurchaseDocumentKey key{Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0, CODANA->Value(),
                                DATDOC->Date(), NRDOC->Value(), SERIE->Value(), register_};
  // The qualifier is required: inside the class the plain name finds this member, not the engine's
  // function of the same name.
  if (crv::CheckDuplicateDocument(company, key, &warning) && warning) ShowErrorBox(*warning);
}

// Collects the header, flags, VAT rows and journal lines into one document. Fields that a window
// may lack are tested and otherwise keep the record's default.
VatDocument TWinVatDocument::DocumentOnScreen() {
  VatDocument d;
  d.TIPOREG = register_;
  // Anything but a change counts as new and gets id 0, even if the field still shows a number.
  d.IDDOC = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
  // The version first shown is attached only if it belongs to this same document, so that a change
  // is not compared with another document's state.
  if (d.IDDOC > 0 && Shown().iddoc == d.IDDOC) d.seen = Shown();
  d.CODATT = CODATT->Value().trimmed();
  d.CODCAU = CODCAU->Value().trimmed();
  d.DESIVA = DESIVA->Value();
  d.CODANA = CODANA->Value().trimmed();
  d.DATREG = DATREG->Date();
  if (DATDOC) d.DATDOC = DATDOC->Date();
  if (NRDOC) d.NRDOC = NRDOC->Value().trimmed();
  if (SERIE) d.SERIE = SERIE->Value().trimmed();
  d.TOTFATT = TOTFATT->Value();
  if (OKVARPREC) d.OKVARPREC = OKVARPREC->Value().trimmed().toUpper();
  if (SOSPPREC) d.SOSPPREC = SOSPPREC->Value().trimmed().toUpper();
  d.flags = Flags;
  // What the withholding dialog confirmed: an open item paid at once, as
  // the due dates, is of the total less it.
  if (Flags.OKCOMPTER)
    if (auto* withholding = dynamic_cast<TWinDlgCompter*>(SideDialogs.Get(SideDialogSlot::Withholding))) {
      // Both amounts come from the dialog's record and are set only while the flag asks for
      // withholding; otherwise they stay at their defaults.
      d.TOTRIT = withholding->Record().TOTRIT;
      d.TRATTENUTE = withholding->Record().TOTTRATT;
    }
  d.vatLines = VatLinesOf(RIGIVA_MEM);
  d.entryLines = EntryLinesOnScreen();
  return d;
}

// Reads the journal rows from memory and leaves the cursor where it was, so it can be called while
// the operator stands on a row.
TEntryLines TWinVatDocument::EntryLinesOnScreen() {
  TEntryLines lines;
  if (MOVCON_MEM.State() == dsEdit || MOVCON_MEM.State() == dsInsert) {
    // A row being inserted by code is still incomplete. Posting it here would store it half
    // filled, so an empty list is returned instead.
    if (MOVCON_MEM.State() == dsInsert && rebuilding_) return lines;
    MOVCON_MEM.Post();
  }
  const int at = MOVCON_MEM.RecNo();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    TEntryLine l;
    l.KEYCONTO = MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    l.DARE = MOVCON_MEM.FieldByName(F("DARE"))->AsCurrency();
    l.AVERE = MOVCON_MEM.FieldByName(F("AVERE"))->AsCurrency();
    l.DESCONTO = MOVCON_MEM.FieldByName(F("DESCONTO"))->AsString();
    l.NOTE = MOVCON_MEM.FieldByName(F("NOTE"))->AsString();
    l.UNIPRO = MOVCON_MEM.FieldByName(F("UNIPRO"))->AsString();
    // Only a row without account and without amounts is dropped. A row with an amount but no
    // account is kept, so that validation still sees it.
    if (l.KEYCONTO.isEmpty() && l.DARE.IsZero() && l.AVERE.IsZero()) continue;
    lines.push_back(l);
  }
  // A position of zero or less means the cursor was on no row, so there is nothing to go back to.
  if (at > 0) MOVCON_MEM.SetRecNo(at);
  return lines;
}

VatRowContext TWinVatDocument::VatContext() {
  // Sales and takings rows are never ventilated and fully deductible.
  VatRowContext context;
  context.causalDET = 100;
  context.decimals = CurrentCompanyContext().Decimals().amount;
  return context;
}

bool TWinVatDocument::VatRowsMayGrowNow() {
  return VatRowsMayGrow(TOTFATT->Value(), TOTIMP->Value(), TOTIVA->Value(), RIGIVA_MEM.RecordCount());
}

// Completes the current VAT row after its code changed. The parameters are the totals of the other
// rows: with TOTFATT 1220.00 and other rows of 500.00 plus 110.00, the row has 610.00 left to
// cover.
void TWinVatDocument::CompleteVatRow(Currency rowsTaxable, Currency rowsVat) {
  LoadCurrentVatCode(RIGIVA_MEM.FieldByName(F("CODIVA"))->AsString());
  // RecIva is shared and is replaced by the next load of a code, so a copy is taken at once.
  const TReciva code = RecIva;
  TVatLine line;
  line.TIVA = code.TIVA;
  line.PERCIVA = code.PERCIVA;
  line.IMP = RIGIVA_MEM.FieldByName(F("IMP"))->AsCurrency();
  line.IVA = RIGIVA_MEM.FieldByName(F("IVA"))->AsCurrency();
  line.DET = RIGIVA_MEM.FieldByName(F("DET"))->AsCurrency();
  line.TVENT = RIGIVA_MEM.FieldByName(F("TVENT"))->AsString();
  VatRowContext context = VatContext();
  context.TOTFATT = TOTFATT->Value();
  context.rowsTaxable = rowsTaxable;
  context.rowsVat = rowsVat;
  CompleteVatRowForCode(line, context);
  // Writing IMP with the handlers active would make VatFieldChanged compute IVA again and
  // overwrite the amount just worked out.
  QuietRows quiet(ListaIva, rebuilding_);
  TField* description = RIGIVA_MEM.FieldByName(F("DESIVA"));
  // The description is locked against typing. It is unlocked for this one write and then returned
  // to its earlier state.
  const bool locked = description->ReadOnly;
  description->ReadOnly = false;
  description->SetAsString(code.DESIVA);
  description->ReadOnly = locked;
  RIGIVA_MEM.FieldByName(F("TIVA"))->SetValue(line.TIVA);
  RIGIVA_MEM.FieldByName(F("PERCIVA"))->SetAsCurrency(line.PERCIVA);
  RIGIVA_MEM.FieldByName(F("IMP"))->SetAsCurrency(line.IMP);
  RIGIVA_MEM.FieldByName(F("IVA"))->SetAsCurrency(line.IVA);
  RIGIVA_MEM.FieldByName(F("DET"))->SetAsCurrency(line.DET);
  RIGIVA_MEM.FieldByName(F("TVENT"))->SetAsString(line.TVENT);
}

// Gives the document its first VAT row from the total. It acts on an empty grid or a single row;
// with two or more rows the operator has split the total and the rows are left alone.
void TWinVatDocument::ProposeDefaultVatRow() {
  const QString code = DefaultVatCode().trimmed();
  if (code.isEmpty() || RIGIVA_MEM.RecordCount() > 1) return;
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  if (causal.TIPOOPE >= 2) return;
  {
    QuietRows quiet(ListaIva, rebuilding_);
    // A row already being typed is reused. Otherwise one is appended to an empty grid, or the
    // single row is opened for editing.
    if (RIGIVA_MEM.State() != dsEdit && RIGIVA_MEM.State() != dsInsert) {
      if (RIGIVA_MEM.RecordCount() == 0) {
        RIGIVA_MEM.Append();
      } else {
        RIGIVA_MEM.First();
        RIGIVA_MEM.Edit();
      }
    }
    RIGIVA_MEM.FieldByName(F("CODIVA"))->SetAsString(code);
    // Amounts from an earlier total are wiped, so the row is completed from nothing.
    RIGIVA_MEM.FieldByName(F("IMP"))->SetAsFloat(0);
    RIGIVA_MEM.FieldByName(F("IVA"))->SetAsFloat(0);
    RIGIVA_MEM.FieldByName(F("DET"))->SetAsFloat(0);
    RIGIVA_MEM.FieldByName(F("TVENT"))->SetAsString(QString());
  }
  // The only row: it takes the whole total.
  CompleteVatRow(Currency(), Currency());
  {
    QuietRows quiet(ListaIva, rebuilding_);
    RIGIVA_MEM.Post();
  }
  // Called after the guards have ended: UpdateVatTotals rebuilds the journal only while
  // rebuilding_ is false, so inside them the new totals would not reach it.
  UpdateVatTotals();
}

void TWinVatDocument::AddSettledInvoiceFields(RegisterFormRows& r) {
  IDDOCFATPAG = r.Digits("IDDOCFATPAG", QStringLiteral("id fatt. pagata"), 10);
  IDDOCFATPAG->setReadOnly(true);
  BSELFAT = new QPushButton(QStringLiteral("..."), IDDOCFATPAG->parentWidget());
  BSELFAT->setObjectName("BSELFAT");
  BSELFAT->setToolTip(QStringLiteral("Seleziona fattura\nda pagare .."));
  BSELFAT->setFocusPolicy(Qt::NoFocus);
  r.Add(BSELFAT);
  connect(BSELFAT, &QPushButton::clicked, this, [this] { SelectSettledInvoice(); });
  // Hidden at first; the field and its button appear only for a document that settles an invoice.
  ShowSettledInvoice(false);
}

// Shows or hides the settled invoice and locks the counterpart while an invoice is chosen, since
// it must remain that invoice's own. It does nothing in a window without the field.
void TWinVatDocument::ShowSettledInvoice(bool shown) {
  if (!IDDOCFATPAG) return;
  IDDOCFATPAG->setVisible(shown);
  // The caption is found by its object name, so it has to be called LABEL_ followed by the field's
  // name and share its parent.
  if (QWidget* label = IDDOCFATPAG->parentWidget()->findChild<QWidget*>(QStringLiteral("LABEL_IDDOCFATPAG")))
    label->setVisible(shown);
  BSELFAT->setVisible(shown);
  // Hiding the field during an edit also empties it, or the document would be saved with a link
  // the operator can no longer see.
  if (!shown && Config->EditMode() && !IDDOCFATPAG->Value().isEmpty()) IDDOCFATPAG->SetValue(QString());
  if (TMEditStr* counterpart = CounterpartField())
    counterpart->setReadOnly(shown && IDDOCFATPAG->Value().toLongLong() > 0);
}

// While browsing, the button goes to the settled invoice. While editing, it opens a list, reads
// the chosen invoice and copies its data into the payment.
void TWinVatDocument::SelectSettledInvoice() {
  if (!IDDOCFATPAG) return;
  if (!Config->EditMode()) {
    // Browsing: to the settled invoice.
    if (IDDOCFATPAG->Value().toLongLong() <= 0) return;
    SetCurrentLookupKey(IDDOCFATPAG->Value());
    GotoSelectedKey();
    return;
  }
  const QString list = register_ == QLatin1String("1") ? QStringLiteral("FATACQ3") : QStringLiteral("FATVEN3");
  // The list service is optional. Without it, or when nothing is chosen, the document stays as it
  // was.
  if (!ListServices().OpenList || !ListServices().OpenList(*this, list, QStringLiteral("DEFAULT"), QVariant(), QString()))
    return;
  CompanyContext company = CurrentCompanyContext();
  SettledInvoice invoice;
  // The list leaves the chosen key in the shared lookup key. The invoice is read in full before
  // any field is touched, so a failure changes nothing.
  if (Outcome r = ReadSettledInvoice(company, CurrentLookupKey().toLongLong(), &invoice); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  {
    QuietRows quiet(ListaMovcon, rebuilding_);
    IDDOCFATPAG->SetValue(QString::number(invoice.IDDOC));
    TakeSettledInvoice(invoice);
    if (NRDOC) NRDOC->SetValue(invoice.NRDOC);
    if (SERIE) SERIE->SetValue(invoice.SERIE);
    if (DATDOC) DATDOC->SetValue(invoice.DATDOC);
    TOTFATT->SetValue(invoice.amountDue);
  }
  // Called after the id is set, because the lock on the counterpart depends on it.
  ShowSettledInvoice(true);
  RebuildEntryLines();
}

// Collects the amounts that dialogs add to the journal. The cast gives null for an empty slot, and
// the defaults are then kept.
EntryLineInputs TWinVatDocument::DialogEntryLineInputs() const {
  EntryLineInputs inputs;
  // Only the dialogs the document has: a withholding the causal no longer
  // calls for is neither saved nor posted.
  if (auto* withholding = dynamic_cast<TWinDlgCompter*>(SideDialogs.Get(SideDialogSlot::Withholding));
      withholding && Flags.OKCOMPTER)
    inputs.withholding = withholding->Record();
  if (auto* dueDates = dynamic_cast<TWinDlgScadenze*>(SideDialogs.Get(SideDialogSlot::DueDates));
      dueDates && Flags.OKRATE)
    inputs.openItem = {dueDates->Item().ACCONTO, dueDates->Item().ABBUONO};
  return inputs;
}

// Replaces the journal with the lines that settle an invoice. It reads VatLineTotals, so the VAT
// totals must be up to date before the call.
void TWinVatDocument::BuildSettlementLines(const VatDocument& d, bool suspendedVatCausal) {
  CompanyContext company = CurrentCompanyContext();
  PaidInvoiceEntry entry;
  const Outcome r = SettlementEntryFor(company, d.IDDOCFATPAG, register_ != QLatin1String("1"), d.CODANA, d.TOTFATT,
                                       suspendedVatCausal, VatLineTotals.TOTIVADET, &entry);
  QuietRows quiet(ListaMovcon, rebuilding_);
  // Emptied before the outcome is tested: if the entry cannot be worked out, the journal is left
  // blank instead of showing lines for other data.
  MOVCON_MEM.EmptyTable();
  if (!r) return;
  for (const ProposedEntryLine& l : BuildPaidInvoiceEntryLines(entry))
    AppendEntryLine(company, MOVCON_MEM, l.KEYCONTO, l.side, d.UNIPRO, QString(), l.amount);
}

// Replaces the VAT rows with the given ones, exactly as they are. The guard prevents any
// recalculation, so the totals on screen are not refreshed and the caller has to call
// UpdateVatTotals.
void TWinVatDocument::SetVatRows(const TVatLines& lines) {
  QuietRows quiet(ListaIva, rebuilding_);
  RIGIVA_MEM.EmptyTable();
  for (const TVatLine& line : lines) {
    RIGIVA_MEM.Append();
    RIGIVA_MEM.FieldByName(F("CODIVA"))->SetAsString(line.CODIVA);
    WriteShownReadOnly(*RIGIVA_MEM.FieldByName(F("DESIVA")), line.DESIVA);
    RIGIVA_MEM.FieldByName(F("IMP"))->SetAsCurrency(line.IMP);
    RIGIVA_MEM.FieldByName(F("IVA"))->SetAsCurrency(line.IVA);
    RIGIVA_MEM.FieldByName(F("DET"))->SetAsCurrency(line.DET);
    RIGIVA_MEM.FieldByName(F("TVENT"))->SetAsString(line.TVENT);
    RIGIVA_MEM.FieldByName(F("TIVA"))->SetValue(line.TIVA);
    RIGIVA_MEM.FieldByName(F("PERCIVA"))->SetAsCurrency(line.PERCIVA);
    RIGIVA_MEM.Post();
  }
}

void TWinVatDocument::FillFromGoodsDocument() {
  if (!GoodsLink) return;
  const TGoodsDocument& goods = GoodsLink->goods;
  CompanyContext company = CurrentCompanyContext();
  TVatLines lines;
  // The VAT rows are worked out before the header is touched, so a failure leaves the window as it
  // was.
  if (Outcome r = GoodsVatLines(company, goods, &lines); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  {
    // The handlers keep quiet while the header is set.
    QuietRows quietVat(ListaIva, rebuilding_);
    QuietRows quietEntry(ListaMovcon, rebuilding_);
    CODATT->SetValue(goods.CODATT);
    if (ANNO) ANNO->SetValue(goods.ANNO);
    CODCAU->SetValue(goods.CODCAU);
    TakeGoodsHeader(goods);
    DATREG->SetValue(goods.DATREG);
    if (NRDOC) NRDOC->SetValue(goods.NRDOC);
    if (SERIE) SERIE->SetValue(goods.SERIE);
    // The document's total is built from the goods document: 100.00 taxable and 22.00 VAT give
    // 122.00.
    TOTFATT->SetValue(goods.TOTIMP + goods.TOTIVA);
    SetVatRows(lines);
  }
  // With the guards gone, everything derived is computed in order: the totals, the flags, the
  // journal that depends on both, and finally the VAT period from the new dates and causal.
  UpdateVatTotals();
  DeriveFlags();
  RebuildEntryLines();
  ComputeVatPeriod();
}

// Gives the journal lines another unit. Without onlyFrom every line changes; with it only lines
// that hold that unit, which spares units set by hand. Spaces around the codes are ignored.
void TWinVatDocument::SetEntryUnit(const QString& unit, const std::optional<QString>& onlyFrom) {
  QuietRows quiet(ListaMovcon, rebuilding_);
  const int at = MOVCON_MEM.RecNo();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    TField* field = MOVCON_MEM.FieldByName(F("UNIPRO"));
    if (onlyFrom && field->AsString().trimmed() != onlyFrom->trimmed()) continue;
    MOVCON_MEM.Edit();
    field->SetAsString(unit.trimmed());
    MOVCON_MEM.Post();
  }
  if (at > 0) MOVCON_MEM.SetRecNo(at);
}

void TWinVatDocument::VatFieldChanged(TField* field) {
  if (!Config->EditMode() || rebuilding_) return;
  const QString name = field->FieldName();
  // The code decides how the row is completed. If TOTIMP shows 300.00 and this row holds 100.00,
  // CompleteVatRow is told that the other rows make 200.00.
  if (name == F("CODIVA")) {
    // The totals before this row: this row's own amounts are left out.
    CompleteVatRow(TOTIMP->Value() - RIGIVA_MEM.FieldByName(F("IMP"))->AsCurrency(),
                   TOTIVA->Value() - RIGIVA_MEM.FieldByName(F("IVA"))->AsCurrency());
  } else if (name == F("IMP")) {
    // A typed taxable amount sets its VAT from the row's rate: 250.00 at 22 gives 55.00. The guard
    // keeps that write from running this handler again.
    QuietRows quiet(ListaIva, rebuilding_);
    RIGIVA_MEM.FieldByName(F("IVA"))->SetAsCurrency(VatOfTaxable(
        field->AsCurrency(), RIGIVA_MEM.FieldByName(F("PERCIVA"))->AsCurrency(), CurrentCompanyContext().Decimals().amount));
  }
  UpdateVatTotals();
}

void TWinVatDocument::UpdateVatTotals() {
  CompanyContext company = CurrentCompanyContext();
  const TVatLineTotals totals = SumVatLines(company, VatLinesOf(RIGIVA_MEM));
  // Compared before the fields are overwritten, otherwise the old totals would already be lost.
  const bool changed = TOTIMP->Value() != totals.TOTIMP || TOTIVA->Value() != totals.TOTIVA;
  // Stored before the rebuild below, because the journal builder reads the shared totals and not
  // the fields.
  VatLineTotals = totals;
  TOTIMP->SetValue(totals.TOTIMP);
  TOTIVA->SetValue(totals.TOTIVA);
  // The journal is rebuilt only if a total really changed, so lines typed by hand are not lost to
  // an update that alters nothing.
  if (changed && Config->EditMode() && !rebuilding_) RebuildEntryLines();
}

void TWinVatDocument::UpdateEntryTotals() {
  const EntryLineTotals totals = SumEntryLines(CurrentCompanyContext(), MOVCON_MEM);
  TOTDARE->SetValue(totals.debit);
  TOTAVERE->SetValue(totals.credit);
  // Debit less credit: 100.00 against 122.00 gives -22.00, and zero means the entry balances.
  SALDO->SetValue(totals.debit - totals.credit);
}

// Clears both grids and brings the totals to match. The guards are still in force when
// UpdateVatTotals runs, so emptying the rows does not start a rebuild of the journal.
void TWinVatDocument::EmptyRows() {
  entryBuildRefusal_.clear();
  QuietRows vat(ListaIva, rebuilding_);
  QuietRows entry(ListaMovcon, rebuilding_);
  RIGIVA_MEM.EmptyTable();
  MOVCON_MEM.EmptyTable();
  UpdateVatTotals();
  UpdateEntryTotals();
}

// Loads the rows of the header's document into the staged sets without touching the rows on
// screen. A failure therefore leaves the shown document whole.
bool TWinVatDocument::StageRecord() {
  // Stays at -1 until everything is loaded, so ReadRows cannot mistake a half-filled stage for a
  // finished one.
  stagedIddoc_ = -1;
  const qint64 iddoc = DocumentOfHeader(*Master);
  stagedVat_.EmptyTable();
  stagedEntry_.EmptyTable();
  CompanyContext company = CurrentCompanyContext();
  // Its version before its rows: a change after it shows at Varia.
  if (!KeepShownDocument(company, iddoc)) return false;
  // An id of 0 means there is no document; the staged sets stay empty and still count as ready.
  if (iddoc != 0) {
    if (Outcome r = LoadRigivaLines(company, *Master, stagedVat_); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    if (Outcome r = LoadMovconLines(company, *Master, stagedEntry_); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    // The rows keep only the account key: its description is shown again.
    for (stagedEntry_.First(); !stagedEntry_.Eof(); stagedEntry_.Next()) {
      const QString key = stagedEntry_.FieldByName(F("KEYCONTO"))->AsString().trimmed();
      stagedEntry_.Edit();
      WriteShownReadOnly(*stagedEntry_.FieldByName(F("DESCONTO")), ReadAccountDescription(company, key).description);
      stagedEntry_.Post();
    }
  }
  stagedIddoc_ = iddoc;
  return true;
}

// Brings the staged rows on screen together with the flags, the side dialogs and the totals. A
// false result aborts the read of the record.
bool TWinVatDocument::ReadRows() {
  entryBuildRefusal_.clear();
  // Read now when no move staged the rows of this record.
  if (stagedIddoc_ != DocumentOfHeader(*Master) && !StageRecord()) return false;
  // A stage is used once. Without this, reading the same document again would show the old rows
  // and not the stored ones.
  stagedIddoc_ = -1;
  CompanyContext company = CurrentCompanyContext();
  QuietRows vat(ListaIva, rebuilding_);
  QuietRows entry(ListaMovcon, rebuilding_);
  const bool row = Master->Active() && !Master->IsEmpty();
  ResetDocumentRecords();
  // Set before the side dialogs are loaded, because the slots to load are derived from Flags.
  // OldFlags keeps the links as stored.
  Flags = OldFlags = row ? FlagsOfRow(*Master) : PurchaseLinkFlags();
  ShowDocumentFlags();
  CopyLineRows(stagedVat_, RIGIVA_MEM);
  CopyLineRows(stagedEntry_, MOVCON_MEM);
  // The dialogs load by document id; without a record they are given 0.
  if (!SideDialogs.Load(row ? IDDOC->Value().toLongLong() : 0, LinkedSlots(Flags))) return false;
  const TVatLineTotals totals = SumVatLines(company, VatLinesOf(RIGIVA_MEM));
  TOTIMP->SetValue(totals.TOTIMP);
  TOTIVA->SetValue(totals.TOTIVA);
  UpdateEntryTotals();
  // Comes last, so that the derived window finds rows, flags, dialogs and totals already in place.
  RowsRead();
  return true;
}

// Decides whether the document can be saved, from the fields to the side dialogs, the journal and
// the document as a whole. Questions come at the end, so the operator is not asked about a
// document that will be refused.
bool TWinVatDocument::FormValid() {
  if (!TWinTabelle::FormValid() || !HeaderValid()) return false;
  if (!SideDialogsConfirmed()) return false;
  // Rows built without a line: built again, as the parameters may have been
  // filled in since.
  if (!entryBuildRefusal_.isEmpty()) RebuildEntryLines();
  // Still filled after the new attempt: the cause remains, and saving is refused with its reason.
  if (!entryBuildRefusal_.isEmpty()) {
    ShowErrorBox(entryBuildRefusal_);
    return false;
  }
  CompanyContext company = CurrentCompanyContext();
  // Stays at -1 when the refusal is not about one particular journal line.
  int wrongRow = -1;
  const VatDocument document = CurrentDocument();
  const Outcome r = ValidateEntryDocument(company, document, &wrongRow);
  if (r) {
    // Asked now: nobody waits on a box inside the save's transaction.
    QString question;
    if (Outcome read = SettledWithholdingQuestion(company, document.IDDOCFATPAG, document.DATREG, &question); !read) {
      ShowErrorBox(read);
      return false;
    }
    // Without a question the answer is no and no box appears. The handler that writes the document
    // picks the answer up later.
    settledWithholdingAnswer_ = !question.isEmpty() && AskConfirmation(question);
    return true;
  }
  // The index counts from 0 and record numbers from 1, so a wrong row 2 puts the cursor on record
  // 3.
  if (wrongRow >= 0) MOVCON_MEM.SetRecNo(wrongRow + 1);
  ShowErrorBox(r.Message());
  return false;
}

// Asks the engine whether the document may be changed. A notice is shown even when the answer is
// yes, and a refusal that has no text stays silent.
bool TWinVatDocument::CanModify() {
  if (!TWinTabelle::CanModify()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString notice;
  const Outcome r = CheckEntryDocumentGuards(company, register_, IDDOC->Value().toLongLong(), false, &notice);
  if (!notice.isEmpty()) ShowErrorBox(notice);
  if (!r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  return r.Ok();
}

bool TWinVatDocument::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString notice;
  // The same guards as for a change, with the flag that asks about deletion.
  const Outcome r = CheckEntryDocumentGuards(company, register_, IDDOC->Value().toLongLong(), true, &notice);
  if (!notice.isEmpty()) ShowErrorBox(notice);
  if (!r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  return r.Ok();
}

// Wraps a confirmation of either kind, with the actual save passed in as a function. Leftovers of
// an earlier attempt are cleared first, and whatever the save has to say is shown after it has
// ended.
bool TWinVatDocument::ConfirmWith(const std::function<bool()>& confirm) {
  saveFailure_.clear();
  saveMessages_.clear();
  settledWithholdingAnswer_ = false;
  // The result is thrown away on purpose: messages still waiting belong to an earlier action and
  // would otherwise be shown as part of this save.
  SideDialogs.TakeMessages();
  const bool ok = confirm();
  // What the side records had to say stands only when the save committed.
  const Notices said = SideDialogs.TakeMessages();
  // The reason of a failed save and the save's notices are shown once the
  // transaction is gone.
  if (GoodsLink) {
    // The goods window learns how its invoice went.
    GoodsLink->success = ok;
    // Number, date and causal are handed back only after a success, as they may have been settled
    // during the entry.
    if (ok) {
      GoodsLink->IDDOC = IDDOC->Value().toLongLong();
      GoodsLink->goods.DATREG = DATREG->Date();
      GoodsLink->goods.CODCAU = CODCAU->Value().trimmed();
    }
  }
  if (!ok && !saveFailure_.isEmpty()) ShowSaveRefusal(saveFailure_);
  if (ok) ShowNotices(std::exchange(saveMessages_, {}));
  if (ok) {
    ShowNotices(said);
    SideDialogs.ResetFlags();
    // The key is stored before the refresh, which can move the table to another record; the saved
    // document is then found again by its key.
    SetCurrentLookupKey(IDDOC->Value());
    TableRefresh();
    GotoSelectedKey();
    // The goods window that asked for this invoice takes over again.
    if (GoodsLink && IsModal())
      QTimer::singleShot(0, this, [this] {
        // Asked again because the timer fires after the confirmation has returned, and the window
        // may have been closed by then. Should the window be destroyed first, Qt drops the call.
        if (IsModal()) SetModalResult(mrOk);
      });
  }
  return ok;
}

bool TWinVatDocument::ConfirmNew() {
  const bool ok = ConfirmWith([this] { return TWinTabelle::ConfirmNew(); });
  // Runs after ConfirmWith has shown its notices and gone back to the saved record, so a next
  // document started from here does not get mixed up with them.
  if (ok && LastNewDone) NewDocumentConfirmed();
  return ok;
}

bool TWinVatDocument::ConfirmVar() {
  return ConfirmWith([this] { return TWinTabelle::ConfirmVar(); });
}

bool TWinVatDocument::StartDel() {
  // A deletion asked for by the goods window goes without this window's own confirmation. The
  // setting is changed only for the length of the call.
  ValueScope<bool> asked(Config->DisableConfDEL, Config->DisableConfDEL || GoodsLink != nullptr);
  return TWinDocument::StartDel();
}

bool TWinVatDocument::DeleteRecord() {
  // Drops messages of earlier actions, so that those shown after the commit concern this deletion.
  SideDialogs.TakeMessages();
  CompanyContext company = CurrentCompanyContext();
  const qint64 iddoc = IDDOC->Value().toLongLong();
  Notices messages;
  // The document goes with every side record it links, as it was shown.
  const Outcome r = DeleteEntryDocument(company, register_, iddoc, &messages, &Shown());
  // The goods window is told the result in either case, so it can react to a refusal as well.
  if (GoodsLink) GoodsLink->success = r.Ok();
  // Told once the deletion is committed (MC_EndDEL).
  saveMessages_ = r ? messages : Notices();
  // DeletionRefused is called only after a failure, and its answer then becomes the result.
  return r.Ok() || DeletionRefused(r);
}

}  // namespace crv
