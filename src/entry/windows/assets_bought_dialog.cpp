/*
 * Keeps the assets bought with a purchase as rows of CESPITI_MEM and compares their values with
 * the document's taxable amount and non-deductible VAT. SetDocument or LoadForDocument sets the
 * purchase the rows belong to, Execute runs the grid, and buttons and keys alike end in the add,
 * change, view and delete methods, which refresh the totals after a change. HandTo then lends the
 * rows to the document's save. Asset codes are followed beside the rows: drawn_ and released_ for
 * one run of the window, touched_ until SettleCodes compares them with the stored cards.
 */
#include "entry/windows/assets_bought_dialog.h"

#include "entry/engine/vat_document.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "books/auto_number.h"
#include "books/company_context.h"
#include "books/current_records.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/engine/asset_sales.h"
#include "framework/dataset_model.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/control_db_grid.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "framework/outcome_box.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/posting_records.h"

namespace crv {

// The card window is reached through this shared hook. While it is empty OpenCard returns false,
// so adding and changing leave the rows as they are.
std::function<bool(int, TMemDataSet&, const TRecCespiti&)> TWinDlgCespAcq::OpenAssetCard;

namespace {

const QString kGroup = QStringLiteral("CESPITI");

struct Shown {
  const char* name;
  const char* title;
  const char* input;
  const char* help;
};
// The order here is the order of the grid's columns. The input types and help texts are appended
// in the same loop as the columns, so the positions of the three lists must keep matching.
const Shown kShown[] = {
    {"COD", "Codice", "B", "Codice cespite"},
    {"DES", "Descrizione", "A", "Descrizione cespite"},
    {"TOTACQ", "Valore cespite", "#,I", "Valore totale cespite"},
    {"NOAMM", "Quota non amm.", "#,I", "Quota non ammortizzabile"},
    {"TITUTI", "Titolo", "%", "Titolo di proprietà"},
    {"UNIPRO", "U.P.", "B", "Unità produttiva"},
    {"CONTOPATR", "Conto", "B", "Conto imputazione contabile"},
};

QString F(const char* name) { return QString::fromLatin1(name); }

QString Text(TDataSet& rows, const char* name) {
  TField* f = rows.FindField(F(name));
  return f ? f->AsString().trimmed() : QString();
}

void ShowOnly(TMEditNum* edit) {
  edit->SetReadOnlyStyle();
  edit->setFocusPolicy(Qt::NoFocus);
}

// The asset rows' values, the set left where it was.
QList<Currency> AssetValues(const TMemDataSet& set) {
  // Reading the values moves the set's cursor, hence the cast; the bookmark puts it back, so the
  // operator's current row does not jump when the totals are refreshed. An empty set returns
  // before the bookmark, having no row to mark.
  auto& rows = const_cast<TMemDataSet&>(set);
  QList<Currency> values;
  if (rows.IsEmpty()) return values;
  const TBookmark at = rows.GetBookmark();
  for (rows.First(); !rows.Eof(); rows.Next()) values << rows.FieldByName(F("TOTACQ"))->AsCurrency();
  rows.GotoBookmark(at);
  return values;
}

}  // namespace

TWinDlgCespAcq::TWinDlgCespAcq(QWidget* parent) : TRowGridDialog(parent) {
  setObjectName("WinDlgCespAcq");
  setWindowTitle(QStringLiteral(" Dettaglio cespiti acquistati"));
  Config->DisableCaFree = true;
  CompanyContext company = CurrentCompanyContext();
  // Sets the company could not define stay without fields: the failure is
  // said, and the window that builds the dialog does not open.
  if (ShowOnFailure(DefineBoughtAssetSet(company, CESPITI_MEM)) &&
      ShowOnFailure(DefineBoughtAssetSet(company, CESPITI_SAVE))) {
    CESPITI_MEM.SetOrderBy(F("COD"));
    CESPITI_SAVE.SetOrderBy(F("COD"));
  }
  // All fields are hidden first and only those of kShown made visible again, so the set can carry
  // further data, such as supplier and protocol number, without showing it.
  for (int i = 0; i < CESPITI_MEM.FieldCount(); ++i) CESPITI_MEM.Fields(i)->Visible = false;
  for (const Shown& s : kShown)
    if (TField* f = CESPITI_MEM.FindField(F(s.name))) {
      f->Visible = true;
      f->DisplayLabel = QString::fromUtf8(s.title);
    }

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  FormRows r(this, area);
  auto* bar = new QWidget(area);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(caption), bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
    return b;
  };
  BNEW = button("BNEW", "Aggiungi", "Aggiungi nuova riga [INS]");
  BVAR = button("BVAR", "Varia", "Varia dettagli riga corrente [Ctrl+Invio]");
  BVIEW = button("BVIEW", "Visualizza", "Visualizza dettagli riga corrente [F4]");
  BDEL = button("BDEL", "Elimina", "Elimina riga corrente [DEL]");
  buttons->addStretch(1);
  r.Layout()->addWidget(bar);

  ListaCespiti = new TMDBGrid(area, Config);
  ListaCespiti->setObjectName("ListaCespiti");
  ListaCespiti->NotReadTable = true;
  ListaCespiti->NotWriteTable = true;
  ListaCespiti->SetDesignReadOnly(true);
  CommandBar = new TMControlDBGrid(this);
  CommandBar->buttonNEW = BNEW;
  CommandBar->buttonVAR = BVAR;
  CommandBar->buttonVIEW = BVIEW;
  CommandBar->buttonDEL = BDEL;
  // Deleting is left to DeleteAsset, which has to read the row's code before the row is gone.
  CommandBar->DisableAutoDelete = true;
  CommandBar->onControlEvent = [this](TMControlDBGrid*, TMActionControlGridEvent event) {
    if (event == CG_PressNew) AddAsset();
    else if (event == CG_PressVar) ChangeAsset();
    else if (event == CG_PressView) ViewAsset();
    else if (event == CG_PressDel) DeleteAsset();
  };
  ListaCespiti->MControlDBGrid = CommandBar;
  ListaCespiti->SetDataSet(&CESPITI_MEM);
  // The shown columns in the dialog's order, whatever the table's.
  std::vector<TGridColumn> columns;
  for (const Shown& s : kShown) {
    TGridColumn column;
    column.FieldName = F(s.name);
    column.Title = QString::fromUtf8(s.title);
    columns.push_back(column);
    ListaCespiti->TypeInput << QString::fromLatin1(s.input);
    ListaCespiti->HelpOnLine << QString::fromUtf8(s.help);
  }
  ListaCespiti->Model()->SetColumns(columns);
  ListaCespiti->LinkCol1.ColName = F("TITUTI");
  ListaCespiti->LinkCol1.PListEdit = AssetTitleChoices().join(QLatin1Char(';'));
  ListaCespiti->LinkCol1.PListVisual = ListaCespiti->LinkCol1.PListEdit;
  StyleGrid(ListaCespiti);
  ListaCespiti->installEventFilter(this);
  r.Layout()->addWidget(ListaCespiti, 1);

  r.Row();
  TOTCESPMAX = r.Number("TOTCESPMAX_", QStringLiteral("Imponibile +iva indet."), 2, 12);
  TOTCESPMAX->HelpOnLine = QStringLiteral("Totale massimo valore cespiti");
  TOTCESPITI = r.Number("TOTCESPITI_", QStringLiteral("Totale cespiti"), 2, 12);
  DIFF = r.Number("DIFF_", QStringLiteral("Differenza"), 2, 12);
  for (TMEditNum* total : {TOTCESPMAX, TOTCESPITI, DIFF}) ShowOnly(total);
  resize(820, 380);
}

TWinDlgCespAcq::~TWinDlgCespAcq() {
  // The grid is a child widget and outlives this destructor's body and the class's own members.
  // Without the filter, its late events cannot reach a half-destroyed dialog.
  ListaCespiti->removeEventFilter(this);
}

bool TWinDlgCespAcq::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListaCespiti && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    // A handled key returns true, so the grid does not act on it a second time. Ctrl+Enter changes
    // the row, while a plain Enter during editing goes on to the base class.
    switch (key->key()) {
      case Qt::Key_Insert: CommandBar->DoGridAction(CG_PressNew); return true;
      case Qt::Key_Delete: CommandBar->DoGridAction(CG_PressDel); return true;
      case Qt::Key_F4: CommandBar->DoGridAction(CG_PressView); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (control) {
          CommandBar->DoGridAction(CG_PressVar);
          return true;
        }
        // Enter moves on while editing; in view mode it does nothing.
        if (!Config->EditMode()) return true;
        break;
      default: break;
    }
  }
  return TRowGridDialog::eventFilter(watched, event);
}

// Worked out anew from the rows and VatLineTotals at each call, never cached. A change to the
// document's VAT lines after the window closed is thus seen by the next check.
AssetAllotment TWinDlgCespAcq::Allotment() const {
  return AllotAssets(VatLineTotals.TOTIMP, VatLineTotals.TOTIVAIND, AssetValues(CESPITI_MEM));
}

void TWinDlgCespAcq::UpdateTotals() {
  const AssetAllotment a = Allotment();
  TOTCESPMAX->SetValue(a.TOTCESPMAX);
  TOTCESPITI->SetValue(a.TOTCESPITI);
  DIFF->SetValue(a.DIFF);
}

void TWinDlgCespAcq::SetDocument(const SideDialogDocument& d) {
  TRecCespiti& p = document_;
  // Emptied first, so that no field of the previous purchase stays where the new document sets
  // none.
  p = TRecCespiti();
  p.CODFOR = d.CODCLIFOR;
  p.NRPROT = d.NRPROT;
  p.DATREG = d.DATREG;
  p.NRDOC = d.NRDOC;
  p.SERIE = d.SERIE;
  p.DATDOC = d.DATDOC;
  p.CODCENTRO = d.CODCENTRO;
  p.UNIPRO = d.UNIPRO;
  CompanyContext company = CurrentCompanyContext();
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  // The account and the activity's class are read once here and kept for FillRecord, which uses
  // them for each asset added.
  account_ = causal.KEYCONTO1.trimmed();
  activity_.CODGRP = company.Connection()
                         .SelectValue(QStringLiteral("SELECT CODGRP FROM CODATT WHERE COD = ?"), {d.CODATT})
                         .toString()
                         .trimmed();
  activity_.CODSET = company.Connection()
                         .SelectValue(QStringLiteral("SELECT CODSET FROM CODATT WHERE COD = ?"), {d.CODATT})
                         .toString()
                         .trimmed();
}

void TWinDlgCespAcq::FillRecord(bool newAsset) {
  // Starts from the purchase's data and not from the last card, so the proposals of one asset do
  // not carry over to the next. For a row that already exists the purchase's data are enough and
  // no proposal is made.
  card_ = document_;
  card_.newAsset = newAsset;
  if (!newAsset) return;
  // The proposal depends on the rows already present and on the class added last, so it has to be
  // made before the card appends its row.
  const NewAssetProposal proposal = ProposeNewAsset(Allotment(), !CESPITI_MEM.IsEmpty(), lastAdded_, activity_);
  card_.proposedCost = proposal.cost;
  card_.CODGRP = proposal.assetClass.CODGRP;
  card_.CODSET = proposal.assetClass.CODSET;
  card_.CODCAT = proposal.assetClass.CODCAT;
  card_.proposedAccount = account_;
}

bool TWinDlgCespAcq::OpenCard(int mode) { return OpenAssetCard && OpenAssetCard(mode, CESPITI_MEM, card_); }

void TWinDlgCespAcq::SettleCodes() {
  if (touched_.isEmpty()) return;
  CompanyContext company = CurrentCompanyContext();
  // A code stays taken only when a card holds it: the cards of a purchase
  // given up are not there, those of one saved or left as it was are. A
  // code whose cards cannot be read (a busy company) stays taken: given
  // again, it could name a second asset.
  for (int code : std::exchange(touched_, {})) {
    // Set by the query itself, so that the zero of a failed read is not taken for a code without a
    // card. The list was emptied by the exchange above, so a code is settled once and not again at
    // the next call.
    bool read = false;
    const bool held = company.Connection()
                          .SelectValue(QStringLiteral("SELECT count(*) FROM CESPITINEW WHERE COD = ?"),
                                       {QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'))}, &read)
                          .toInt() > 0;
    if (held || !read) MarkAutoNumberUsed(kGroup, code);
    else ReleaseAutoNumber(kGroup, code);
  }
}

void TWinDlgCespAcq::AddAsset() {
  if (!Config->EditMode()) return;
  FillRecord(true);
  const bool added = OpenCard(1);
  if (added) {
    // After a confirmed card the set stands on the new row, so the code and class read here are
    // the new asset's. A code that is not a positive number is not followed.
    const int code = Text(CESPITI_MEM, "COD").toInt();
    if (code > 0) {
      drawn_ << code;
      // Kept beyond this run: a confirmed row may still be lost if the purchase is never saved,
      // and SettleCodes decides that later.
      touched_ << code;
    }
    lastAdded_ = {Text(CESPITI_MEM, "CODGRP"), Text(CESPITI_MEM, "CODSET"), Text(CESPITI_MEM, "CODCAT")};
    // Changes made through the card are counted by hand; Execute derives journalAffected_ from
    // this counter.
    Config->SetNrChangeNormal(Config->NrChangeNormal() + 1);
  }
  UpdateTotals();
  ListaCespiti->setFocus();
}

void TWinDlgCespAcq::ChangeAsset() {
  // A row without a code is no asset yet and cannot be opened.
  if (!Config->EditMode() || CESPITI_MEM.IsEmpty() || Text(CESPITI_MEM, "COD").isEmpty()) return;
  FillRecord(false);
  if (OpenCard(2)) Config->SetNrChangeNormal(Config->NrChangeNormal() + 1);
  UpdateTotals();
  ListaCespiti->setFocus();
}

void TWinDlgCespAcq::ViewAsset() {
  if (CESPITI_MEM.IsEmpty() || Text(CESPITI_MEM, "COD").isEmpty()) return;
  FillRecord(false);
  // The result is ignored and the totals are left alone, since viewing changes no row.
  OpenCard(6);
  ListaCespiti->setFocus();
}

void TWinDlgCespAcq::DeleteAsset() {
  if (!Config->EditMode() || CESPITI_MEM.IsEmpty()) return;
  // Read before the deletion, after which the set no longer stands on this row.
  const int code = Text(CESPITI_MEM, "COD").toInt();
  CESPITI_MEM.Delete();
  // The code is offered to the next asset.
  if (code > 0) {
    ReleaseAutoNumber(kGroup, code);
    // Remembered so that a cancel, which brings the row back, can mark its code as used again.
    released_ << code;
    touched_ << code;
  }
  Config->SetNrChangeNormal(Config->NrChangeNormal() + 1);
  UpdateTotals();
}

bool TWinDlgCespAcq::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // Both lists cover a single run, so a cancel does not undo the codes of an earlier run that was
  // confirmed.
  drawn_.clear();
  released_.clear();
  if (!editing) {
    OpenForViewing();
  } else {
    OpenForChanging(CESPITI_MEM, CESPITI_SAVE);
    journalAffected_ = false;
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  UpdateTotals();
  ListaCespiti->setFocus();
  const bool ok = ShowModal() == mrOk;
  if (ok) {
    confirmed_ = true;
    // Once set, toSave_ survives a later run that only views the rows, so changes confirmed
    // earlier are still saved. journalAffected_ instead tells of this run alone.
    toSave_ = toSave_ || editing;
    journalAffected_ = editing && Config->NrChangeNormal() > 0;
  } else {
    if (editing) {
      PutBack(CESPITI_MEM, CESPITI_SAVE, ListaCespiti);
      // The rows as they were hold their codes again; the codes drawn for
      // rows given up are free again.
      for (int code : released_) MarkAutoNumberUsed(kGroup, code);
      for (int code : drawn_) ReleaseAutoNumber(kGroup, code);
      UpdateTotals();
    }
    journalAffected_ = false;
  }
  drawn_.clear();
  released_.clear();
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

// Tells the operator what is wrong, so it suits the confirmation of the window; ConfirmedFor
// answers without a message.
bool TWinDlgCespAcq::IsConfirmedFor(int) {
  if (Allotment().IsValid()) return true;
  ShowErrorBox(QString::fromUtf8(kAssetAllotmentWrong));
  return false;
}

bool TWinDlgCespAcq::FormValid() { return IsConfirmedFor(0) && TRowGridDialog::FormValid(); }

// The entry still open in a field is committed before the totals are judged, and a failure there
// ends the confirmation.
bool TWinDlgCespAcq::Confirm() { return CommitCurrentField() && FormValid(); }

bool TWinDlgCespAcq::ConfirmedFor(const SideDialogDocument& d) const {
  if (!confirmed_ && !loaded_) return false;
  // Rows confirmed or read for another supplier or document would carry
  // its data.
  const TRecCespiti& p = document_;
  // With no rows there is nothing that could carry another document's data, so the comparison is
  // skipped.
  if (!CESPITI_MEM.IsEmpty() && (d.CODCLIFOR != p.CODFOR || d.NRPROT != p.NRPROT || d.DATREG != p.DATREG ||
                     d.NRDOC != p.NRDOC || d.SERIE != p.SERIE || d.DATDOC != p.DATDOC))
    return false;
  // Tested against the current VAT totals even for rows confirmed earlier: if the document's
  // amounts changed since and a difference remains, the old confirmation no longer holds.
  return Allotment().DIFF.IsZero();
}

void TWinDlgCespAcq::Clear() {
  // Codes are settled against the stored cards, so the purchase has to be saved before this is
  // called; a code not yet stored would be released and could be given to another asset.
  SettleCodes();
  confirmed_ = toSave_ = journalAffected_ = false;
  loaded_ = false;
  if (!Prepared) PrepareForm();
  CESPITI_MEM.EmptyTable();
  lastAdded_ = AssetClass();
  for (TMEditNum* total : {TOTCESPMAX, TOTCESPITI, DIFF}) total->SetValue(Currency());
}

Outcome TWinDlgCespAcq::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  SettleCodes();
  CompanyContext company = CurrentCompanyContext();
  // The former state is kept and restored, so events a caller had already switched off stay off
  // after the load.
  const bool events = ListaCespiti->DisableEvent;
  ListaCespiti->DisableEvent = true;
  const Outcome read = LoadAssetsOfPurchase(company, iddoc, CESPITI_MEM);
  ListaCespiti->DisableEvent = events;
  if (!read) {
    // Rows of a partly failed read are dropped, and loaded_ goes back to false so ConfirmedFor
    // does not accept them.
    Clear();
    return Outcome::Failure(QString::fromUtf8(kAssetsReadFailed));
  }
  loaded_ = true;
  // The purchase's data as the rows carry them.
  if (!CESPITI_MEM.IsEmpty()) {
    // The first row speaks for the whole purchase. With no rows document_ keeps what SetDocument
    // gave it; otherwise ConfirmedFor compares the document with these values.
    CESPITI_MEM.First();
    document_ = TRecCespiti();
    document_.CODFOR = Text(CESPITI_MEM, "CODFOR");
    document_.NRPROT = Text(CESPITI_MEM, "NRPROT").toInt();
    document_.DATREG = CESPITI_MEM.FieldByName(F("DATREG"))->AsDate();
    document_.NRDOC = Text(CESPITI_MEM, "NRDOC");
    document_.SERIE = Text(CESPITI_MEM, "SERIE");
    document_.DATDOC = CESPITI_MEM.FieldByName(F("DATACQ"))->AsDate();
    document_.CODCENTRO = Text(CESPITI_MEM, "CODCENTRO");
  }
  UpdateTotals();
  return Outcome::Success();
}

void TWinDlgCespAcq::PrepareRows(qint64 iddoc) { PrepareBoughtAssetRows(CESPITI_MEM, iddoc, document_); }

// Hands over a pointer and no copy, so the dialog must stay alive, and its rows unchanged, until
// the save has used them.
void TWinDlgCespAcq::HandTo(VatDocumentSides& sides) { sides.assetsBought = &CESPITI_MEM; }

}  // namespace crv
