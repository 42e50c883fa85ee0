/*
 * Splits an open item's total into down payment, allowance, advance and dated instalments.
 * SetDocument or LoadForDocument fills Document; ShowForDocument then lets the operator work on
 * the figures, while PrepareForDocument derives them without showing the dialog. Both write the
 * outcome into item_ and remember its basis in last_, and HandTo passes item_ and the rows on to
 * the save. The rows live in SCADENZE_MEM, with SCADENZE_SAVE as the copy to return to on cancel.
 * While computing_ is set the change handlers stay quiet, so code can fill fields without starting
 * new calculations.
 */
#include "entry/windows/due_dates_dialog.h"

#include "entry/engine/vat_document.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/failure_reason.h"
#include "ledger/engine/posting_records.h"
#include "framework/operator_boxes.h"
#include "entry/windows/instalment_rows.h"
#include "entry/windows/settled_rows.h"
#include "framework/form_rows.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {

namespace {

const char* const kPaymentTypeItems =
    "0. Contanti;1. rim.dir;2. riba;3. tratta;4. cambiale;5. c/c posta;6. bonifico;7. contr. c/ass banc;"
    "8. contr. c/ass circ;9. rid;10. carta di cred.;11. bancomat;12. contr. contanti;13. Mav";

// The style alone would leave the field reachable, so it is also taken out of tabbing and
// clicking.
void ReadOnly(TMEdit* edit) {
  edit->SetReadOnlyStyle();
  edit->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

TWinDlgScadenze::TWinDlgScadenze(QWidget* parent) : TSideRowDialog(parent) {
  setObjectName("WinDlgScadenze");
  setWindowTitle(QStringLiteral("Dettaglio scadenze"));
  Config->DisableCaFree = true;
  // Both sets get the same definition, so rows can go from one to the other and back.
  DefineInstalmentSet(SCADENZE_MEM);
  DefineInstalmentSet(SCADENZE_SAVE);

  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area);
  inKEYCONTO = r.LinkedCode("inKEYCONTO", QStringLiteral("Conto ..."), 8,
                            CodeLink{QStringLiteral("DESCONTI"), QString(), QStringLiteral("SOTTOC"),
                                     QStringLiteral("KEYCONTO")});
  r.Row();
  inNRDOC = r.Upper("inNRDOC", QStringLiteral("Nr.doc./serie"), 8);
  inSERIE = r.Upper("inSERIE", QString(), 1, 2);
  inDATDOC = r.Date("inDATDOC", QStringLiteral("Data docum."));
  inTOTFATT = r.Number("inTOTFATT", QStringLiteral("Totale partita"), 2, 12);
  inTOTFATT->SetEnableNeg(true);
  inNRPROT = r.Upper("inNRPROT", QStringLiteral("Nr. prot."), 6);
  r.Row();
  CODPAG = r.LinkedCode("CODPAG", QStringLiteral("Codice pagamento rateizzazione"), 4,
                        CodeLink{QStringLiteral("PAGAME")});
  CODPAG->PTableNew = true;
  r.Row();
  ACCONTO = r.Number("ACCONTO", QStringLiteral("acconto contanti"), 2, 12);
  ABBUONO = r.Number("ABBUONO", QStringLiteral("abbuono"), 2, 12);
  ANTICIPO = r.Number("ANTICIPO", QStringLiteral("già anticipato"), 2, 12);
  BANTICIPO = new QPushButton(QStringLiteral("utilizza c/anticipi F8"), area);
  BANTICIPO->setObjectName("BANTICIPO");
  BANTICIPO->setFocusPolicy(Qt::NoFocus);
  r.Add(BANTICIPO);
  RESANTICIPO = r.Number("RESANTICIPO", QStringLiteral("conto anticipi"), 2, 12);
  r.Row();
  RESIDUO = r.Number("RESIDUO", QStringLiteral("da rateizzare"), 2, 12);
  BANCA = r.LinkedCode("BANCA", QStringLiteral("c/c banca di appoggio"), 8,
                       CodeLink{QStringLiteral("SOTTOC"), QString(), QStringLiteral("SOTTOC")});
  for (TMEditNum* amount : {ACCONTO, ABBUONO, ANTICIPO, RESIDUO, RESANTICIPO}) amount->SetEnableNeg(true);
  r.Row();
  LAB_INSOLUTO = new QLabel(QStringLiteral(" * I n s o l u t o * "), area);
  LAB_INSOLUTO->setObjectName("LAB_INSOLUTO");
  LAB_INSOLUTO->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  LAB_INSOLUTO->hide();
  r.Add(LAB_INSOLUTO);

  ListaScadenze = MakeRowGrid(area, "ListaScadenze", SCADENZE_MEM, kPaymentTypeItems);
  OpenColumns(*ListaScadenze, {QStringLiteral("DATSCAD"), QStringLiteral("TIPORATA"),
                                          QStringLiteral("TOTRATA"), QStringLiteral("NOTE")},
                         QStringLiteral("TOTRATA"));
  r.Layout()->addWidget(ListaScadenze, 1);
  r.Row();
  TOTRATE = r.Number("TOTRATE", QStringLiteral("Rateizzato"), 2, 12);
  TOTPART = r.Number("TOTPART", QStringLiteral("Totale partita"), 2, 12);
  NRPART = r.Upper("NRPART", QStringLiteral("gruppo partite"), 12);
  r.Row();
  KEYCONTO = r.Upper("KEYCONTO", QStringLiteral("Conto"), 8);
  DESCONTO = r.Shown("DESCONTO", QString(), 30);
  AUTORIP = r.Number("AUTORIP", QStringLiteral("importo pagato\r\nripartito in automatico"), 2, 12);
  PANEL_AUTORIP = AUTORIP;
  // Hidden until LoadForDocument finds an item with an amount other than zero here.
  AUTORIP->hide();
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_AUTORIP"))) label->hide();
  for (TMEditNum* amount : {TOTRATE, TOTPART, AUTORIP}) amount->SetEnableNeg(true);
  for (TMEdit* shown : std::initializer_list<TMEdit*>{RESIDUO, RESANTICIPO, TOTPART, NRPART, KEYCONTO, DESCONTO, AUTORIP})
    ReadOnly(shown);
  // TOTRATE is a stop on the way out: leaving it confirms or closes.
  TOTRATE->SetReadOnlyStyle();
  LAB_TOTPART = findChild<QLabel*>(QStringLiteral("LABEL_TOTPART"));
  LAB_BANCA = findChild<QLabel*>(QStringLiteral("LABEL_BANCA"));
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->FocusNEW = ACCONTO;
  Config->FocusVAR = ACCONTO;
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 800)
    resize(965, height());

  for (TMEditNum* amount : {ACCONTO, ANTICIPO, ABBUONO})
    amount->OnChangeValue = [this, amount](QObject*, double, double) {
      // While viewing, a new down payment is ignored; a change of advance or allowance still
      // refreshes the residual, but the rows stay, as ComputeInstalments stops when not editing.
      if (computing_ || (amount == ACCONTO && !Editing())) return;
      AmountChanged();
    };
  CODPAG->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (computing_ || !Editing()) return;
    ComputeInstalments();
    UpdateBankField();
  };
  ListaScadenze->onFieldChange = [this](TField* field) {
    // Of the row's fields TOTRATA alone enters the total. While SetInstalments writes the rows
    // this is skipped, and the total is taken once at the end.
    if (!computing_ && field->FieldName().compare(QLatin1String("TOTRATA"), Qt::CaseInsensitive) == 0)
      UpdateInstalmentTotal();
  };
  connect(BANTICIPO, &QPushButton::clicked, this, [this] { BANTICIPOClick(); });
  TOTRATE->OnDepart = [this](QObject*, bool&) {
    if (!showing_) return;
    // Deferred to the event loop, so that confirming or cancelling does not run inside the focus
    // change that started it. The focus goes to ACCONTO first, so TOTRATE is no longer the field
    // being left.
    QMetaObject::invokeMethod(
        this,
        [this] {
          ACCONTO->setFocus(Qt::OtherFocusReason);
          if (Editing())
            BOKClick();
          else
            BCANCELClick();
        },
        Qt::QueuedConnection);
  };
  // The journal's top panel.
  inKEYCONTO->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!JournalMode || computing_) return;
    // Document must hold the new account before AvailableAdvance is called below, since that is
    // where it reads the account from.
    Document.KEYCONTO = inKEYCONTO->Value();
    KEYCONTO->SetValue(Document.KEYCONTO);
    const QString kind = OpenItemKind(Document.KEYCONTO);
    BANTICIPO->setEnabled(kind != "S" && AvailableAdvance() > Currency());
  };
  inNRDOC->OnChangeValue = [this](QObject*, const QString&, const QString& v) {
    if (JournalMode && !computing_) Document.NRDOC = v;
  };
  inSERIE->OnChangeValue = [this](QObject*, const QString&, const QString& v) {
    if (JournalMode && !computing_) Document.SERIE = v;
  };
  inNRPROT->OnChangeValue = [this](QObject*, const QString&, const QString& v) {
    if (JournalMode && !computing_) Document.NRPROT = v;
  };
  inDATDOC->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& v) {
    if (JournalMode && !computing_) Document.DATDOC = v.date();
  };
  inTOTFATT->OnChangeValue = [this](QObject*, double, double) {
    if (!JournalMode || computing_) return;
    // The residual is computed from TOTPART and not from inTOTFATT, so the typed total has to be
    // copied before AmountChanged.
    TOTPART->SetValue(inTOTFATT->Value());
    AmountChanged();
  };
}

void TWinDlgScadenze::FormShow() {
  TRowGridDialog::FormShow();
  if (JournalMode) {
    ShowUnpaidLabels();
    inKEYCONTO->setFocus(Qt::OtherFocusReason);
  } else {
    ACCONTO->setFocus(Qt::OtherFocusReason);
  }
  UpdateBankField();
}

bool TWinDlgScadenze::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // F8 does what the button does, except on the two code fields named here, where the key goes on
  // to the base dialog.
  if (key == Qt::Key_F8 && shift == Qt::NoModifier && showing_ && BANTICIPO->isEnabled() &&
      QApplication::focusWidget() != CODPAG && QApplication::focusWidget() != inKEYCONTO) {
    BANTICIPOClick();
    return true;
  }
  return TRowGridDialog::FormKeyDown(key, shift);
}

void TWinDlgScadenze::AmountChanged() {
  // ComputeInstalments refreshes the residual too, but returns at once when not editing; this call
  // keeps the figure right while viewing.
  UpdateResidual();
  ComputeInstalments();
}

DueDateForm TWinDlgScadenze::Form() const {
  DueDateForm f;
  f.KEYCONTO = KEYCONTO->Value();
  f.NRPART = NRPART->Value();
  f.CODPAG = CODPAG->Value();
  f.BANCA = BANCA->Value();
  f.TOTPART = TOTPART->Value();
  f.ACCONTO = ACCONTO->Value();
  f.ANTICIPO = ANTICIPO->Value();
  f.ABBUONO = ABBUONO->Value();
  f.AUTORIP = AUTORIP->Value();
  return f;
}

void TWinDlgScadenze::UpdateResidual() {
  // The earlier value is put back instead of false, because these sections nest: BANTICIPOClick
  // calls AvailableAdvance with the flag already set, and clearing it there would wake the
  // handlers halfway through.
  const bool was = computing_;
  computing_ = true;
  RESIDUO->SetValue(DueDateResidual(Form()));
  computing_ = was;
}

void TWinDlgScadenze::UpdateInstalmentTotal() {
  TOTRATE->SetValue(InstalmentTotal(Instalments()));
}

TInstalments TWinDlgScadenze::Instalments() const { return ReadInstalmentSet(const_cast<TMemDataSet&>(SCADENZE_MEM)); }

void TWinDlgScadenze::SetInstalments(const TInstalments& instalments) {
  const bool was = computing_;
  computing_ = true;
  WriteInstalmentSet(SCADENZE_MEM, instalments, ListaScadenze);
  computing_ = was;
  UpdateInstalmentTotal();
}

// Derives the rows anew from the residual, the document and the payment type. Rows the operator
// changed by hand do not enter the request, so a later change of amount or payment type computes
// without them.
void TWinDlgScadenze::ComputeInstalments() {
  if (!Editing()) return;
  UpdateResidual();
  InstalmentRequest request;
  request.residual = RESIDUO->Value();
  request.TOTIVA = Document.TOTIVA;
  request.expenses = Document.expenses;
  request.DATDOC = Document.DATDOC;
  request.creditNote = Document.CreditNote;
  request.unpaidItem = Document.UnpaidItem;
  CompanyContext company = CurrentCompanyContext();
  request.accountsInEuro = company.Decimals().accountsInEuro;
  PaymentTerms terms;
  // With no payment type request.terms is left as the request was created, and the computation
  // still runs.
  if (!CODPAG->Value().isEmpty()) {
    // An unreadable type leaves the rows as they were.
    if (Outcome r = ReadPaymentTerms(company, CODPAG->Value(), &terms); !r) {
      ShowErrorBox(r.Message());
      return;
    }
    request.terms = &terms;
  }
  // The qualified name is needed: inside the class the member of the same name hides the free
  // function.
  SetInstalments(crv::ComputeInstalments(request));
}

// Besides returning the figure, this shows it in RESANTICIPO. The account and balance noted at
// loading go along, so an existing document can count on the advance it already uses.
Currency TWinDlgScadenze::AvailableAdvance() {
  CompanyContext company = CurrentCompanyContext();
  const Currency available =
      crv::AvailableAdvance(company, Document.KEYCONTO, callerStatus_ == sfNEW, loadedKey_, loadedAdvance_);
  const bool was = computing_;
  computing_ = true;
  RESANTICIPO->SetValue(available);
  computing_ = was;
  return available;
}

void TWinDlgScadenze::BANTICIPOClick() {
  if (!Editing()) return;
  const bool was = computing_;
  computing_ = true;
  ANTICIPO->SetValue(ProposedAdvance(TOTPART->Value(), AvailableAdvance()));
  // The document's payment type replaces the one in the field when it is not empty and differs
  // from the one last remembered. Its handler is held back, so AmountChanged computes once for
  // both new values.
  if (!Document.CODPAG.isEmpty() && Document.CODPAG != last_.CODPAG) CODPAG->SetValue(Document.CODPAG);
  computing_ = was;
  AmountChanged();
}

// The bank can be entered for an unpaid item, or for an item of kind "F" whose payment type has
// TIPO 2, 3, 4 or 9. With TIPO 3 and kind "F" the field opens; with TIPO 3 and another kind it is
// emptied and locked. Terms that cannot be read count as not editable. When not editing the method
// leaves at once, so a loaded bank stays on view.
void TWinDlgScadenze::UpdateBankField() {
  if (!Editing()) return;
  bool editable = Document.UnpaidItem;
  if (!editable && !CODPAG->Value().isEmpty() && tipopart_ == "F") {
    PaymentTerms terms;
    CompanyContext company = CurrentCompanyContext();
    if (ReadPaymentTerms(company, CODPAG->Value(), &terms))
      editable = terms.TIPO == 2 || terms.TIPO == 3 || terms.TIPO == 4 || terms.TIPO == 9;
  }
  if (editable) {
    BANCA->SetEditableStyle();
    BANCA->setFocusPolicy(Qt::StrongFocus);
  } else {
    BANCA->SetValue(QString());
    BANCA->SetReadOnlyStyle();
    BANCA->setFocusPolicy(Qt::NoFocus);
  }
}

void TWinDlgScadenze::ShowUnpaidLabels() {
  const bool unpaid = Document.UnpaidItem;
  LAB_INSOLUTO->setVisible(unpaid);
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_TOTPART")))
    label->setText(unpaid ? QStringLiteral("Totale insoluto") : QStringLiteral("Totale partita"));
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_BANCA")))
    label->setText(unpaid ? QStringLiteral("c/c banca insoluto") : QStringLiteral("c/c banca di appoggio"));
}

// Notes the figures that later changes are measured against, so it must run after any comparison
// with last_. The chosen payment type also goes back into Document; the two then agree, and
// BANTICIPOClick does not replace the operator's choice.
void TWinDlgScadenze::RememberValues() {
  last_.DATDOC = Document.DATDOC;
  last_.CODPAG = CODPAG->Value();
  last_.KEYCONTO = KEYCONTO->Value();
  last_.TOTPART = TOTPART->Value();
  last_.expenses = Document.expenses;
  last_.ACCONTO = ACCONTO->Value();
  last_.ABBUONO = ABBUONO->Value();
  Document.CODPAG = CODPAG->Value();
}

void TWinDlgScadenze::InitFromDocument() {
  const bool was = computing_;
  computing_ = true;
  tipopart_ = OpenItemKind(Document.KEYCONTO);
  // In journal mode the total comes from the operator's own entry, so it is not derived from the
  // document.
  if (!JournalMode) TOTPART->SetValue(DocumentItemTotal(Document));
  KEYCONTO->SetValue(Document.KEYCONTO);
  NRPART->SetValue(Document.NRPART);
  computing_ = was;
  UpdateResidual();
  if (!Editing()) return;
  const DueDateRefresh refresh = DocumentDataChanged(last_, Document, TOTPART->Value(), ACCONTO->Value());
  BANTICIPO->setEnabled(tipopart_ != "S" && AvailableAdvance() > Currency());
  if (refresh.takeCodpag) {
    // Held back so that the field's handler does not compute the rows; the recompute below does it
    // once, with the residual up to date.
    computing_ = true;
    CODPAG->SetValue(Document.CODPAG);
    computing_ = was;
  }
  UpdateResidual();
  if (refresh.recompute) ComputeInstalments();
  ShowDocumentFields();
}

void TWinDlgScadenze::ShowDocumentFields() {
  const bool was = computing_;
  // Without the flag, in journal mode these handlers would write back into Document and recompute
  // the rows while the panel is only being filled.
  computing_ = true;
  inKEYCONTO->SetValue(Document.KEYCONTO);
  inNRDOC->SetValue(Document.NRDOC);
  inSERIE->SetValue(Document.SERIE);
  inDATDOC->SetValue(Document.DATDOC);
  inTOTFATT->SetValue(TOTPART->Value());
  inNRPROT->SetValue(Document.NRPROT);
  // Read after inKEYCONTO has been set, as the description comes from the field beside it.
  if (auto* description = findChild<TMEditStr*>(QStringLiteral("inKEYCONTO_DES")))
    DESCONTO->SetValue(description->Value());
  computing_ = was;
}

void TWinDlgScadenze::SetDocumentFieldsEditable() {
  const bool editable = JournalMode && Editing();
  for (TMEdit* edit : std::initializer_list<TMEdit*>{inKEYCONTO, inNRDOC, inSERIE, inDATDOC, inTOTFATT, inNRPROT}) {
    if (editable) {
      edit->SetEditableStyle();
      edit->setFocusPolicy(Qt::StrongFocus);
    } else {
      edit->SetReadOnlyStyle();
      edit->setFocusPolicy(Qt::NoFocus);
    }
  }
  inKEYCONTO->Required = editable;
}

// Shows the dialog for viewing or changing; status is the caller's own state, which decides in
// AvailableAdvance whether the document counts as new. False means the operator gave up, and the
// flags for saving are then left as they were.
bool TWinDlgScadenze::ShowForDocument(bool editing, int status) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  callerStatus_ = status;
  editing_ = editing;
  ACCONTO->SetEditableStyle();
  CODPAG->SetEditableStyle();
  if (!editing) {
    OpenForViewing();
  } else {
    OpenForChanging(SCADENZE_MEM, SCADENZE_SAVE);
    DownPaymentChanged = false;
    InitFromDocument();
    BOK->show();
  }
  SetDocumentFieldsEditable();
  UpdateBankField();
  confirmed_ = false;
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  if (!ok) {
    if (editing) {
      const bool was = computing_;
      computing_ = true;
      // Giving up brings back the rows saved at opening. The flag stops each restored row from
      // updating the total, which is taken once afterwards.
      PutBack(SCADENZE_MEM, SCADENZE_SAVE);
      computing_ = was;
      UpdateInstalmentTotal();
    }
    DownPaymentChanged = false;
    editing_ = false;
    SetStatus(sfNORMAL);
    return false;
  }
  FillRecNewPart();
  confirmed_ = true;
  // Compared before RememberValues overwrites last_. With 100 remembered and 150 in ACCONTO this
  // gives true; after remembering, both would be 150 and the change would be lost.
  DownPaymentChanged = JournalMode ? last_.TOTPART != inTOTFATT->Value()
                                   : (ACCONTO->Value() != last_.ACCONTO || ABBUONO->Value() != last_.ABBUONO);
  RememberValues();
  toSave_ = true;
  journalAffected_ = DownPaymentChanged || Config->NrChangeNormal() > 0;
  editing_ = false;
  SetStatus(sfNORMAL);
  return true;
}

// Takes the same steps as a confirmed showing, without the operator. Editing is switched on for
// the duration because InitFromDocument and ComputeInstalments stop early without it, and the
// document counts as new for the advance.
bool TWinDlgScadenze::PrepareForDocument() {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  callerStatus_ = sfNEW;
  Config->StoreOriginalValues();
  SetStatus(sfVAR);
  editing_ = true;
  DownPaymentChanged = false;
  InitFromDocument();
  FillRecNewPart();
  confirmed_ = true;
  DownPaymentChanged = ACCONTO->Value() != last_.ACCONTO || ABBUONO->Value() != last_.ABBUONO;
  RememberValues();
  editing_ = false;
  SetStatus(sfNORMAL);
  toSave_ = true;
  // A true left by an earlier confirmation is kept here, whereas ShowForDocument sets the flag
  // afresh.
  journalAffected_ = journalAffected_ || DownPaymentChanged;
  return true;
}

bool TWinDlgScadenze::ValidateDueDates(int status) {
  callerStatus_ = status;
  bool valid = true;
  // Each problem gets its own message, so the operator sees them all and not just the first.
  for (const QString& problem :
       DueDateProblems(AvailableAdvance(), ANTICIPO->Value(), RESIDUO->Value(), Document.CreditNote)) {
    ShowErrorBox(problem);
    valid = false;
  }
  // A dialog neither on screen nor confirmed, with TIPOPART still empty in item_, has no due dates
  // to vouch for, so it fails without a message.
  if (!showing_ && !confirmed_ && item_.TIPOPART.isEmpty()) valid = false;
  return valid;
}

bool TWinDlgScadenze::ConfirmNew() { return ConfirmVar(); }

bool TWinDlgScadenze::ConfirmVar() {
  // The field and the row being edited are stored first, so that the total and the checks below
  // include what was just typed. If either is refused the dialog stays open.
  if (!CommitCurrentField() || !PostEditedRow(SCADENZE_MEM)) return false;
  UpdateInstalmentTotal();
  if (!ValidateDueDates(callerStatus_)) return false;
  // Confirmed: the dialog closes without the cancel question.
  SetStatus(sfNORMAL);
  return true;
}

void TWinDlgScadenze::FillRecNewPart() {
  crv::FillRecNewPart(item_, Form(), Document, SCADENZE_MEM.RecordCount(), VatDocumentMode, JournalMode);
}

void TWinDlgScadenze::FillRecNewPartPaidAtOnce() {
  // An item paid at once has no instalments, so the rows are emptied and HandTo passes on none.
  SCADENZE_MEM.EmptyTable();
  crv::FillRecNewPartPaidAtOnce(item_, Document, VatDocumentMode, JournalMode);
}

void TWinDlgScadenze::ClearForm() {
  const bool was = computing_;
  computing_ = true;
  Config->ClearValues();
  SCADENZE_MEM.EmptyTable();
  computing_ = was;
}

// Forgets the document, its record and the flags, ready for another one. SelfInvoice and
// UnpaidItem survive the reset, so what was set in them beforehand still holds.
void TWinDlgScadenze::Clear() {
  confirmed_ = false;
  toSave_ = false;
  journalAffected_ = false;
  loaded_ = false;
  last_ = DueDateBasis();
  loadedKey_.clear();
  loadedAdvance_ = Currency();
  const bool selfInvoice = Document.SelfInvoice, unpaid = Document.UnpaidItem;
  Document = DueDateDocument();
  Document.SelfInvoice = selfInvoice;
  Document.UnpaidItem = unpaid;
  ClearForm();
  item_ = TRecNewPart();
}

// Reads the item and its instalments, then fills both the fields and Document from them. The
// second read is tried only if the first succeeds, and a failure in either clears form and record
// so that no half-read item remains.
Outcome TWinDlgScadenze::LoadForDocument(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  TInstalments instalments;
  Outcome read = LoadNewPart(company, iddoc, item_);
  if (read) read = LoadNewscadLines(company, iddoc, instalments);
  if (!read) {
    ClearForm();
    item_ = TRecNewPart();
    loadedKey_.clear();
    loadedAdvance_ = Currency();
    return FailureWithReason(QStringLiteral("Errore durante lettura dati partita ed eventuali scadenze"), read,
                             QStringLiteral("\r"));
  }
  const TRecNewPart& p = item_;
  const bool was = computing_;
  computing_ = true;
  ACCONTO->SetValue(p.ACCONTO);
  ANTICIPO->SetValue(p.ANTICIPO);
  ABBUONO->SetValue(p.ABBUONO);
  AUTORIP->SetValue(p.AUTORIP);
  TOTPART->SetValue(p.TOTPART);
  CODPAG->SetValue(p.CODPAG);
  KEYCONTO->SetValue(p.KEYCONTO);
  NRPART->SetValue(p.NRPART);
  BANCA->SetValue(p.BANCA);
  AUTORIP->setVisible(!p.AUTORIP.IsZero());
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_AUTORIP"))) label->setVisible(!p.AUTORIP.IsZero());
  Document.KEYCONTO = p.KEYCONTO;
  Document.NRPART = p.NRPART;
  Document.DATDOC = p.DATDOC;
  Document.NRDOC = p.NRDOC;
  Document.SERIE = p.SERIE;
  Document.NRPROT = p.NRPROT;
  Document.CODAG = p.CODAG;
  Document.CODATT = p.CODATT;
  Document.NRSEZ = p.NRSEZ;
  Document.CODCENTRO = p.CODCENTRO;
  Document.TOTFATT = p.TOTFATT;
  Document.TOTIMP = p.TOTIMP;
  Document.TOTIVA = p.TOTIVA;
  Document.TOTRIT = p.TOTRIT;
  Document.TRATTENUTE = p.TRATTENUTE;
  Document.expenses = {p.SPESEBOLLI, p.SPESEINCASSO, p.SPESETRASPORTO, p.SPESEVARIE, p.SPESEIMBALLO,
                       p.SPESECONTRASSEGNO};
  Document.CreditNote = p.OKNOTACRED;
  Document.UnpaidItem = p.OKINSOLUTO;
  tipopart_ = OpenItemKind(p.KEYCONTO);
  loaded_ = true;
  // Runs once the fields and Document are filled, as it copies from both; the loaded figures
  // become the basis for spotting later changes.
  RememberValues();
  computing_ = was;
  SetInstalments(instalments);
  loadedKey_ = p.KEYCONTO;
  // The item's own advance is added back to the account's balance: with 300 left on the account
  // and 200 used by this item, 500 counts as available when the item is changed.
  loadedAdvance_ = AccountAdvanceBalance(company, p.KEYCONTO) + p.ANTICIPO;
  UpdateResidual();
  ShowDocumentFields();
  return Outcome::Success();
}

void TWinDlgScadenze::HandTo(VatDocumentSides& sides) {
  // The record is filled before the rows are read, because the paid-at-once path empties them.
  if (Document.PaidAtOnce)
    FillRecNewPartPaidAtOnce();
  else
    FillRecNewPart();
  sides.openItem = VatDocumentSides::OpenItem{item_, Instalments()};
}

void TWinDlgScadenze::SetDocument(const SideDialogDocument& d) {
  Document = SideRecordDocumentOf(d, Document);
  // The counterpart's payment type.
  CompanyContext company = CurrentCompanyContext();
  DocumentDueDateTerms terms;
  // If the terms cannot be read, the payment type stays as SideRecordDocumentOf left it.
  if (ReadDocumentDueDateTerms(company, Document.KEYCONTO, d.CODCAU, &terms)) Document.CODPAG = terms.CODPAG;
}

// Tells whether the confirmed record still fits the document. One differing field is enough for
// false: confirmed at a TOTFATT of 1220, a document now at 1000 no longer matches. Account and
// protocol number are compared as SideRecordDocumentOf gives them, not as they stand in d, and the
// cost centre without surrounding blanks.
bool TWinDlgScadenze::ConfirmedFor(const SideDialogDocument& d) const {
  const TRecNewPart& p = item_;
  const DueDateDocument document = SideRecordDocumentOf(d, Document);
  return confirmed_ && p.NRPART == d.NRPART && p.DATDOC == d.DATDOC && p.NRDOC == d.NRDOC &&
         p.NRPROT == document.NRPROT && p.SERIE == d.SERIE && p.CODATT == d.CODATT && p.NRSEZ == d.NRSEZ &&
         p.KEYCONTO == document.KEYCONTO && p.TOTFATT == d.TOTFATT && p.TOTIMP == d.TOTIMP &&
         p.TOTIVA == d.TOTIVA && p.CODCENTRO.trimmed() == d.CODCENTRO.trimmed() && p.TOTRIT == d.TOTRIT &&
         p.TRATTENUTE == d.TRATTENUTE && p.OKNOTACRED == d.creditNote && p.TOTPART == DocumentItemTotal(document);
}

}  // namespace crv
