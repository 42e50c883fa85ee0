/*
 * Runs the modal dialog in which the operator splits the amount to reverse over open instalments
 * of one account. The rows live in STORNI_MEM; the totals are recomputed from them and from
 * TOTDASTORNARE after each change, and the engine functions decide what may be picked, proposed or
 * confirmed. A document reaches the dialog through SetDocument or LoadForDocument, ShowForDocument
 * lets the operator edit it, and a successful run refreshes record_, which ConfirmedFor later
 * compares with the document. HandTo passes document and rows on for saving. The flag computing_
 * is shared by the methods that write rows or totals, so that their own writes don't count as
 * operator edits.
 */
#include "entry/windows/reversals_dialog.h"

#include "entry/engine/vat_document.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/failure_reason.h"
#include "framework/operator_boxes.h"
#include "entry/engine/due_dates.h"
#include "framework/form_rows.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lookups/link_condition.h"
#include "framework/medit_num.h"

namespace crv {

namespace {

// Each item carries its code before the dot, so 2 reads as "riba"; the codes run from 0 to 12
// without gaps.
const char* const kReversalTypeItems =
    "0. Contanti;1. rim.dir;2. riba;3. tratta;4. cambiale;5. c/c posta;6. bonifico;7. contr. c/ass banc;"
    "8. contr. c/ass circ;9. rid;10. carta di cred.;11. bancomat;12. contr. contanti";

// Starts with a space because it is appended to other message texts.
const QString kWord = QStringLiteral(" da stornare");

}  // namespace

// One layout serves defining both row sets, reading, writing and appending, so a field added here
// reaches them all. It is built on the first call and then shared. Entries with nullptr have no
// caption.
const SettledLayout& TWinDlgStorni::Layout() {
  static const SettledLayout layout{{{"NRPART", "Gruppo partite"},
                                     {"DATDOC", "Data doc."},
                                     {"NRDOC", "Nr.doc"},
                                     {"SERIE", "S"},
                                     {"NRRATA", "Rata"},
                                     {"DATSCAD", "Data scad."},
                                     {"TIPORATA", "Tipo scadenza"},
                                     {"SALDORATA", "Saldo scad."},
                                     {"STORNI", "Importo"},
                                     {"ABBUONI", "Abbuono"},
                                     {"NOTE", "Note"},
                                     {"PAGAMENTI", "Pagato"},
                                     {"INSOLUTI", "Insoluti"},
                                     {"NRIG", nullptr},
                                     {"IDDOC", nullptr},
                                     {"KEYCONTO", nullptr},
                                     {"OKSTP", nullptr},
                                     {"OKRAG", nullptr},
                                     {"FOUND", nullptr}},
                                    QStringLiteral("STORNI"),
                                    QStringLiteral("PAGAMENTI")};
  return layout;
}

TWinDlgStorni::TWinDlgStorni(QWidget* parent) : TSideRowDialog(parent) {
  setObjectName("WinDlgStorni");
  setWindowTitle(QStringLiteral(" Dettaglio scadenze da stornare"));
  Config->DisableCaFree = true;
  Config->SetNrChangeNormal(1);
  // Both sets need the same fields: STORNI_SAVE accompanies STORNI_MEM whenever the rows are
  // opened for changing and the dialog is run.
  DefineSettledSet(STORNI_MEM, Layout());
  DefineSettledSet(STORNI_SAVE, Layout());

  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area);
  TOTDASTORNARE = r.Number("TOTDASTORNARE", QStringLiteral(" Totale da stornare"), 2, 12);
  TOTSTORNI = r.Number("TOTSTORNI", QStringLiteral(" totale stornato"), 2, 12);
  TOTABBUONI = r.Number("TOTABBUONI", QStringLiteral("totale abbuoni"), 2, 12);
  RESIDUO = r.Number("RESIDUO", QStringLiteral(" residuo da stornare"), 2, 12);
  RESIDUO->HelpOnLine = QStringLiteral("residuo da stornare o da inputare a c/anticipi");
  for (TMEditNum* amount : {TOTDASTORNARE, TOTSTORNI, TOTABBUONI, RESIDUO}) {
    amount->SetEnableNeg(true);
    amount->SetReadOnlyStyle();
    amount->setFocusPolicy(Qt::NoFocus);
  }
  r.Row();
  AddRowButtons(r, area, &BNEW, &BDEL);
  ListaStorni = MakeRowGrid(area, "ListaStorni", STORNI_MEM, kReversalTypeItems);
  OpenColumns(*ListaStorni, {QStringLiteral("STORNI"), QStringLiteral("NOTE")}, QStringLiteral("STORNI"));
  r.Layout()->addWidget(ListaStorni, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusNEW = ListaStorni;
  Config->FocusVAR = ListaStorni;
  // A screen exactly 800 wide keeps the default size; only wider ones get the 1040 width.
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 800)
    resize(1040, height());

  connect(BNEW, &QPushButton::clicked, this, [this] { AddInstalment(); });
  connect(BDEL, &QPushButton::clicked, this, [this] {
    if (editing_ && !STORNI_MEM.IsEmpty() && AskConfirmation(QStringLiteral("Cancella la riga corrente?")))
      DeleteLine();
  });
  ListaStorni->onFieldChange = [this](TField* field) {
    if (computing_ || !editing_) return;
    const QString name = field->FieldName().toUpper();
    // The recomputation is queued, so it runs after the grid has finished its own change handling
    // and not in the middle of it.
    if (name == QLatin1String("STORNI") || name == QLatin1String("ABBUONI"))
      QMetaObject::invokeMethod(this, [this] { UpdateTotals(); }, Qt::QueuedConnection);
  };
}

void TWinDlgStorni::FormShow() {
  TRowGridDialog::FormShow();
  ListaStorni->setFocus(Qt::OtherFocusReason);
}

bool TWinDlgStorni::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Insert and Delete go through the buttons, so a disabled button ignores them and Delete still
  // asks for confirmation. With a modifier held, such as Shift+Insert, the key goes to the base
  // class.
  if (showing_ && editing_ && shift == Qt::NoModifier && (key == Qt::Key_Insert || key == Qt::Key_Delete)) {
    (key == Qt::Key_Insert ? BNEW : BDEL)->click();
    return true;
  }
  return TRowGridDialog::FormKeyDown(key, shift);
}

// Reads the amount to reverse from the TOTDASTORNARE field and not from Document, so that field
// must be set before totals are asked for.
ReversalTotals TWinDlgStorni::Totals() const {
  CompanyContext company = CurrentCompanyContext();
  return ComputeReversalTotals(Lines(), TOTDASTORNARE->Value(), company.Decimals().amount,
                               company.Decimals().accountsInEuro);
}

SettledInstalments TWinDlgStorni::Lines() const {
  return ReadSettledSet(const_cast<TMemDataSet&>(STORNI_MEM), Layout());
}

void TWinDlgStorni::UpdateTotals() {
  const ReversalTotals t = Totals();
  // The previous value is restored instead of false, so a call made while a caller has the flag
  // set doesn't lift the caller's guard.
  const bool was = computing_;
  computing_ = true;
  TOTSTORNI->SetValue(t.TOTSTORNI);
  TOTABBUONI->SetValue(t.TOTABBUONI);
  RESIDUO->SetValue(t.RESIDUO);
  computing_ = was;
}

void TWinDlgStorni::AddInstalment() {
  if (!editing_) return;
  // A recomputation queued by the last edit may still be pending; the residual has to be current
  // before it decides anything.
  UpdateTotals();
  const Currency residual = RESIDUO->Value();
  // A residual of exactly zero is refused too: 0.00 stops here, 0.01 goes on to the list.
  if (residual <= Currency()) {
    ShowErrorBox(QStringLiteral("Residuo ") + kWord + QStringLiteral("<=0"));
    return;
  }
  qint64 iddoc = 0;
  int nrrata = 0;
  // The list is limited to instalments of the document's own account.
  const QString condition = ConditionWithLiterals(QStringLiteral("NEWSCAD.KEYCONTO=%1"), {Document.KEYCONTO});
  if (!PickInstalment()(condition, QString(), &iddoc, &nrrata)) return;
  CompanyContext company = CurrentCompanyContext();
  SettledInstalment picked;
  // Document id and instalment number are the key from which ReadSettledInstalment completes the
  // row.
  picked.IDDOC = iddoc;
  picked.NRRATA = nrrata;
  if (Outcome r = ReadSettledInstalment(company, picked); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  const SettledInstalments lines = Lines();
  if (const QString refusal = ReversalPickRefusal(lines, residual, picked); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return;
  }
  picked.amount = ProposedReversal(picked, residual);
  // The grid refuses rows the operator would add; this one comes from the list.
  computing_ = true;
  // The exception is caught inside the lambda, so a failed append still reaches the line that
  // clears computing_; otherwise later edits would no longer update the totals.
  Quietly(ListaStorni, [&] {
    try {
      AppendSettledRow(STORNI_MEM, Layout(), picked);
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()));
    }
  });
  computing_ = false;
  account_ = Document.KEYCONTO;
  UpdateTotals();
}

void TWinDlgStorni::DeleteLine() {
  if (STORNI_MEM.IsEmpty()) return;
  computing_ = true;
  Quietly(ListaStorni, [this] { STORNI_MEM.Delete(); });
  computing_ = false;
  UpdateTotals();
}

// Resets rows, fields, flags and record_ but leaves Document as it is. The guard keeps the
// clearing from queuing a recomputation.
void TWinDlgStorni::Clear() {
  confirmed_ = false;
  toSave_ = false;
  journalAffected_ = false;
  loaded_ = false;
  computing_ = true;
  Config->ClearValues();
  STORNI_MEM.EmptyTable();
  computing_ = false;
  account_.clear();
  record_ = TRecNewPag();
}

// On failure the dialog is left cleared, since record_ was handed to the read and can't be relied
// on; loaded_ turns true only once the rows are written.
Outcome TWinDlgStorni::LoadForDocument(qint64 iddoc) {
  loaded_ = false;
  CompanyContext company = CurrentCompanyContext();
  SettledInstalments lines;
  Outcome read = LoadReversal(company, iddoc, &lines, record_);
  if (!read) {
    Clear();
    return FailureWithReason(QStringLiteral("Errore durante lettura dati scadenze ") + kWord, read,
                             QStringLiteral("\r"));
  }
  computing_ = true;
  WriteSettledSet(STORNI_MEM, Layout(), lines, ListaStorni);
  loaded_ = true;
  const TRecNewPag& h = record_;
  Document.DATPAG = h.DATPAG;
  Document.NRPROT = h.NRPROT;
  Document.DATDOC = h.DATDOC;
  Document.NRDOC = h.NRDOC;
  Document.SERIE = h.SERIE;
  Document.CODCENTRO = h.CODCENTRO;
  Document.CODATT = h.CODATT;
  Document.NRSEZ = h.NRSEZ;
  Document.TOTDOC = h.TOTDOC;
  // A stored record without an account keeps the one already in Document.
  if (!h.KEYCONTO.isEmpty()) Document.KEYCONTO = h.KEYCONTO;
  // Must precede UpdateTotals, which takes the residual from this field.
  TOTDASTORNARE->SetValue(h.TOTDOC);
  computing_ = false;
  UpdateTotals();
  return Outcome::Success();
}

bool TWinDlgStorni::ShowForDocument(bool editing, int status) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  callerStatus_ = status;
  editing_ = editing;
  if (!editing) {
    OpenForViewing();
  } else {
    OpenForChanging(STORNI_MEM, STORNI_SAVE);
    journalAffected_ = false;
    computing_ = true;
    // When editing, the amount comes from Document, so a total changed since the load shows up in
    // the residual at once.
    TOTDASTORNARE->SetValue(Document.TOTDOC);
    computing_ = false;
    UpdateTotals();
    BOK->show();
  }
  BNEW->setEnabled(editing);
  BDEL->setEnabled(editing);
  confirmed_ = false;
  // If the run is not accepted, record_ and account_ keep their earlier values.
  if (!RunModal(editing, STORNI_MEM, STORNI_SAVE, [this] { UpdateTotals(); })) return false;
  FillRecNewPag();
  account_ = Document.KEYCONTO;
  return true;
}

// A refusal ends the check, while a notice is only shown and the check continues. When a residual
// would go to advances, the operator's answer is the result.
bool TWinDlgStorni::ValidateReversal(int status) {
  callerStatus_ = status;
  const ReversalCheck check = CheckReversal(Totals(), showing_, confirmed_);
  if (!check.refusal) {
    ShowErrorBox(check.refusal);
    return false;
  }
  if (!check.notice.isEmpty()) ShowErrorBox(check.notice);
  if (check.askAdvance) return AskConfirmation(QStringLiteral("Conferma inputazione residuo a c/anticipi?"));
  return check.valid();
}

bool TWinDlgStorni::ConfirmNew() { return ConfirmVar(); }

bool TWinDlgStorni::ConfirmVar() {
  // The field is committed before the row is posted, so an amount still being typed is in the rows
  // when the totals are checked. If either step fails, the dialog stays open.
  if (!CommitCurrentField() || !PostEditedRow(STORNI_MEM)) return false;
  UpdateTotals();
  if (!ValidateReversal(callerStatus_)) return false;
  // Confirmed: the dialog closes without the cancel question.
  SetStatus(sfNORMAL);
  return true;
}

// Takes header and totals as they stand now, so it has to run after the last row change.
void TWinDlgStorni::FillRecNewPag() {
  FillReversalRecNewPag(record_, Document, Totals(), VatDocumentMode, JournalMode, CustomerReversal);
}

void TWinDlgStorni::HandTo(VatDocumentSides& sides) {
  sides.reversal = VatDocumentSides::Reversal{Document, Lines()};
}

void TWinDlgStorni::SetDocument(const SideDialogDocument& d) {
  Document = ReversalDocumentOf(d, Document);
}

// Centre and total are compared with Document, not with d, so they reflect d only after
// SetDocument. The account counts only when part went to advances: with ANTICIPO 0 a changed
// account still matches, with 50.00 it doesn't.
bool TWinDlgStorni::ConfirmedFor(const SideDialogDocument& d) const {
  const TRecNewPag& h = record_;
  const DueDateDocument document = SideRecordDocumentOf(d);
  return confirmed_ && h.DATPAG == d.DATREG && h.NRPROT == document.NRPROT && h.DATDOC == d.DATDOC &&
         h.NRDOC == d.NRDOC && h.SERIE == d.SERIE && h.CODATT == d.CODATT && h.NRSEZ == d.NRSEZ &&
         h.CODCENTRO == Document.CODCENTRO && h.TOTDOC == Document.TOTDOC &&
         (h.ANTICIPO.IsZero() || h.KEYCONTO == document.KEYCONTO);
}

}  // namespace crv
