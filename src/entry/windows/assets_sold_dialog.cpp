/*
 * Lets the operator split the value of a sales document over the fixed assets it sells, one row
 * per asset, and works out the gain or loss on each. Rows live in the in-memory set CESPITI_MEM,
 * filled by LoadDocument or typed in the grid, and are handed to the document's save by HandTo.
 * Editing a row goes through FieldValidate, FieldChanged and then a deferred ShowTotals, which
 * leads to DIFF, the amount still to allot. The flag loading_ silences these hooks while code
 * rather than the operator changes the rows. VatLineTotals has to be current before RefreshLimit
 * or ConfirmedFor is called.
 */
#include "entry/windows/assets_sold_dialog.h"

#include "entry/engine/vat_document.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "framework/operator_boxes.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/engine/asset_rules.h"
#include "entry/engine/asset_sales.h"
#include "framework/dataset_model.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/posting_records.h"

namespace crv {

namespace {

// One entry describes both a dataset field and its grid column; input and help are read only for
// entries that have a title.
struct Column {
  const char* name;
  TFieldType type;
  int size;
  const char* title;  // nullptr: hidden
  const char* input;
  const char* help;
};

// TypeInput and HelpOnLine are appended in this order, skipping untitled entries, so the titled
// ones stay together at the front. The hidden ones carry asset data that FieldChanged copies into
// the row.
const Column kColumns[] = {
    {"COD", ftString, 4, "Cod.", "B", "Codice cespite"},
    {"DES", ftString, 30, "Descrizione", "A", "Descrizione cespite"},
    {"RESIDUO", ftFloat, 0, "Residuo", "#,I", "Residuo ammortizzabile"},
    {"TOTVEN", ftFloat, 0, "Totale vendita", "#,I", "Totale vendita"},
    {"PLUS", ftFloat, 0, "Plusvalenza", "#,I", "Plusvalenza"},
    {"MINUS", ftFloat, 0, "Minusvalenza", "#,I", "Minusvalenza"},
    {"AMMNOR", ftString, 8, nullptr, nullptr, nullptr},
    {"CONTOPATR", ftString, 8, nullptr, nullptr, nullptr},
    {"UNIPRO", ftString, 2, nullptr, nullptr, nullptr},
    {"AMMFDONOR", ftString, 8, nullptr, nullptr, nullptr},
    {"VALBENE", ftFloat, 0, nullptr, nullptr, nullptr},
    {"QUOTEAMM", ftFloat, 0, nullptr, nullptr, nullptr},
};

QString F(const char* name) { return QString::fromLatin1(name); }

Currency Amount(TDataSet& set, const char* name) { return set.FieldByName(F(name))->AsCurrency(); }

void ShowOnly(TMEditNum* edit) {
  edit->SetReadOnlyStyle();
  edit->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// Can be called on a set already in use: it is closed and its definitions cleared before being
// rebuilt. The empty third part of the display format shows a zero amount as blank.
void DefineSoldAssetSet(TMemDataSet& set) {
  if (set.Active()) set.Close();
  set.FieldDefs().Clear();
  for (const Column& c : kColumns) set.FieldDefs().Add(F(c.name), c.type, c.size);
  set.Open();
  for (const Column& c : kColumns) {
    TField* field = set.FieldByName(F(c.name));
    if (c.title)
      field->DisplayLabel = QString::fromUtf8(c.title);
    else
      field->Visible = false;
    if (c.type == ftFloat) field->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
  set.FieldByName(F("COD"))->Required = true;
}

TWinDlgCespVen::TWinDlgCespVen(QWidget* parent) : TRowGridDialog(parent) {
  setObjectName("WinDlgCespVen");
  setWindowTitle(QStringLiteral(" Dettaglio cespiti venduti"));
  Config->DisableCaFree = true;
  DefineSoldAssetSet(CESPITI_MEM);
  DefineSoldAssetSet(CESPITI_SAVE);

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  FormRows r(this, area);
  // Set before the grid chains its own hook onto it.
  CESPITI_MEM.AfterDelete = [this](TDataSet&) {
    // Queued because ShowTotals moves the cursor and may post, which must wait until the deletion
    // has finished.
    if (!loading_ && Config->EditMode()) QMetaObject::invokeMethod(this, [this] { ShowTotals(); }, Qt::QueuedConnection);
  };
  ListaCespiti = new TMDBGrid(area, Config);
  ListaCespiti->setObjectName("ListaCespiti");
  ListaCespiti->NotReadTable = true;
  ListaCespiti->NotWriteTable = true;
  ListaCespiti->SetDataSet(&CESPITI_MEM);
  for (const Column& c : kColumns) {
    if (!c.title) continue;
    ListaCespiti->TypeInput << QString::fromLatin1(c.input);
    ListaCespiti->HelpOnLine << QString::fromUtf8(c.help);
  }
  // FieldChanged never writes DES: the description comes with the code through this link.
  ListaCespiti->LinkCol1.ColName = F("COD");
  ListaCespiti->LinkCol1.Table = F("CESPITINEW");
  ListaCespiti->LinkCol1.FieldKey = F("COD");
  ListaCespiti->LinkCol1.FieldDes = F("DES");
  ListaCespiti->LinkCol1.LibName = F("CESPITI");
  ListaCespiti->LinkCol1.ObjName = F("DEFAULT");
  ListaCespiti->LinkCol1.SyncCol1 = F("DES");
  StyleGrid(ListaCespiti);
  // The dialog fills these from the asset and the sale total.
  for (TGridColumn& c : ListaCespiti->Model()->Columns())
    for (const char* shown : {"DES", "RESIDUO", "PLUS", "MINUS"})
      if (c.FieldName.compare(F(shown), Qt::CaseInsensitive) == 0) c.ReadOnly = true;
  r.Layout()->addWidget(ListaCespiti, 1);
  r.Row();
  TOTCESPMAX = r.Number("TOTCESPMAX_", QStringLiteral("Imponibile"), 2, 12);
  TOTCESPITI = r.Number("TOTCESPITI_", QStringLiteral("Totale cespiti"), 2, 12);
  DIFF = r.Number("DIFF_", QStringLiteral("Differenza"), 2, 12);
  for (TMEditNum* total : {TOTCESPMAX, TOTCESPITI, DIFF}) ShowOnly(total);

  ListaCespiti->onFieldChange = [this](TField* field) { FieldChanged(field); };
  ListaCespiti->onFieldValidate = [this](TField* field, bool& abort) { FieldValidate(field, abort); };
  resize(760, 360);
}

// An empty code passes, so a row can be blanked. DocumentId and the year of SaleDate enter the
// check, so SetDocument has to run before rows are edited.
void TWinDlgCespVen::FieldValidate(TField* field, bool& abort) {
  if (!Config->EditMode() || loading_ || field->FieldName() != F("COD")) return;
  const QString code = field->AsString().trimmed();
  if (code.isEmpty()) return;
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = CheckAssetForSale(company, code, DocumentId, SaleDate.year()); !r) {
    ShowErrorBox(r.Message());
    abort = true;
  }
}

// Handles two fields: a new COD reloads the asset's data, while a new TOTVEN only recomputes the
// gain or loss. The flag filling_ stops the writes made here, TOTVEN among them, from running it
// again.
void TWinDlgCespVen::FieldChanged(TField* field) {
  if (!Config->EditMode() || loading_ || filling_) return;
  const QString name = field->FieldName();
  if (name != F("COD") && name != F("TOTVEN")) return;
  filling_ = true;
  TDataSet& line = CESPITI_MEM;
  const QString code = line.FieldByName(F("COD"))->AsString().trimmed();
  if (name == F("COD") && code.isEmpty()) {
    for (const char* amount : {"VALBENE", "RESIDUO", "QUOTEAMM", "TOTVEN", "PLUS", "MINUS"})
      line.FieldByName(F(amount))->SetAsCurrency(Currency());
    for (const char* text : {"AMMNOR", "CONTOPATR", "UNIPRO", "AMMFDONOR"}) line.FieldByName(F(text))->SetAsString(QString());
  } else {
    if (name == F("COD")) {
      CompanyContext company = CurrentCompanyContext();
      AssetForSale asset;
      if (ReadAssetForSale(company, code, &asset) && asset.found) {
        line.FieldByName(F("VALBENE"))->SetAsCurrency(asset.VALBENE);
        line.FieldByName(F("RESIDUO"))->SetAsCurrency(asset.RESIDUO);
        line.FieldByName(F("QUOTEAMM"))->SetAsCurrency(asset.QUOTEAMM);
        line.FieldByName(F("AMMNOR"))->SetAsString(asset.AMMNOR);
        line.FieldByName(F("CONTOPATR"))->SetAsString(asset.CONTOPATR);
        line.FieldByName(F("UNIPRO"))->SetAsString(asset.UNIPRO);
        line.FieldByName(F("AMMFDONOR"))->SetAsString(asset.AMMFDONOR);
        // Proposes what is still unallotted: with a limit of 1000.00 and 600.00 already on other
        // rows, DIFF is 400.00 and becomes this row's sale total. With nothing left, TOTVEN stays
        // as it was.
        if (DIFF->Value() > Currency()) line.FieldByName(F("TOTVEN"))->SetAsCurrency(DIFF->Value());
      }
    }
    const AssetSaleResult result = AssetGainOrLoss(Amount(line, "RESIDUO"), Amount(line, "TOTVEN"));
    line.FieldByName(F("PLUS"))->SetAsCurrency(result.PLUS);
    line.FieldByName(F("MINUS"))->SetAsCurrency(result.MINUS);
  }
  filling_ = false;
  // The totals read every line: once the line being edited is posted.
  QMetaObject::invokeMethod(this, [this] { ShowTotals(); }, Qt::QueuedConnection);
}

// The allotment is computed with no assets because only its ceiling is wanted here.
void TWinDlgCespVen::RefreshLimit() {
  TOTCESPMAX->SetValue(AllotAssets(VatLineTotals.TOTIMP, VatLineTotals.TOTIVAIND, {}).TOTCESPMAX);
  ShowDifference();
}

// Posts the open row, sums TOTVEN over the set and puts the cursor back. It does nothing while
// loading_ is set, so callers drop that flag first.
void TWinDlgCespVen::ShowTotals() {
  if (loading_) return;
  if (CESPITI_MEM.State() == dsEdit || CESPITI_MEM.State() == dsInsert) CESPITI_MEM.Post();
  // The place is remembered by code, taken after the post; the search below stops at the first row
  // with that code, or on the last row if none has it.
  const QString at = CESPITI_MEM.IsEmpty() ? QString() : CESPITI_MEM.FieldByName(F("COD"))->AsString();
  Currency total;
  for (CESPITI_MEM.First(); !CESPITI_MEM.Eof(); CESPITI_MEM.Next()) total += Amount(CESPITI_MEM, "TOTVEN");
  if (!CESPITI_MEM.IsEmpty()) {
    CESPITI_MEM.First();
    while (!CESPITI_MEM.Eof() && CESPITI_MEM.FieldByName(F("COD"))->AsString() != at) CESPITI_MEM.Next();
    if (CESPITI_MEM.Eof()) CESPITI_MEM.Last();
  }
  CompanyContext company = CurrentCompanyContext();
  TOTCESPITI->SetValue(RoundCompanyAmount(company, total));
  ShowDifference();
}

// A limit of 1000.00 against assets of 1200.00 gives -200.00, which IsValid refuses.
void TWinDlgCespVen::ShowDifference() { DIFF->SetValue(TOTCESPMAX->Value() - TOTCESPITI->Value()); }

// A positive remainder is accepted: only allotting too much blocks the confirmation.
bool TWinDlgCespVen::IsValid() {
  if (DIFF->Value() >= Currency()) return true;
  ShowErrorBox(QString::fromUtf8(kAssetAllotmentWrong));
  return false;
}

bool TWinDlgCespVen::FormValid() { return IsValid() && TRowGridDialog::FormValid(); }

// The order matters: the field being typed is committed first, then the totals are refreshed at
// once, since the queued refresh may not have run yet and FormValid judges DIFF.
bool TWinDlgCespVen::Confirm() {
  if (!CommitCurrentField()) return false;
  ShowTotals();
  return Config->CheckRequiredFields() && FormValid();
}

void TWinDlgCespVen::SetDocument(const SideDialogDocument& d) {
  DocumentId = d.IDDOC;
  SaleDate = d.DATDOC;
}

// Runs the dialog modally for viewing or changing and returns true on OK. Cancelling a change
// restores the rows from CESPITI_SAVE.
bool TWinDlgCespVen::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  if (!editing) {
    OpenForViewing();
  } else {
    OpenForChanging(CESPITI_MEM, CESPITI_SAVE);
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  RefreshLimit();
  ShowTotals();
  confirmed_ = false;
  ListaCespiti->setFocus();
  const bool ok = ShowModal() == mrOk;
  if (ok) {
    confirmed_ = true;
    // Stays set once an edit has been confirmed, even if the dialog is later only viewed or
    // cancelled; ClearDocument resets it.
    toSave_ = toSave_ || editing;
    journalAffected_ = editing && (Config->NrChangeNormal() > 0 || Config->IsChangeData());
  } else {
    if (editing) {
      // Silences the hooks while the rows are put back; it is dropped before ShowTotals, which
      // would otherwise return without refreshing.
      loading_ = true;
      PutBack(CESPITI_MEM, CESPITI_SAVE, ListaCespiti);
      loading_ = false;
      ShowTotals();
    }
    journalAffected_ = false;
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

// Returns to the state of a document being added, with DocumentId 0. SaleDate is left alone and
// comes from SetDocument.
void TWinDlgCespVen::ClearDocument() {
  confirmed_ = toSave_ = journalAffected_ = false;
  loaded_ = false;
  if (!Prepared) PrepareForm();
  loading_ = true;
  CESPITI_MEM.EmptyTable();
  for (TMEditNum* total : {TOTCESPMAX, TOTCESPITI, DIFF}) total->SetValue(Currency());
  loading_ = false;
  DocumentId = 0;
}

// A failed read clears everything, so no partly loaded rows remain, and DocumentId goes back to 0.
Outcome TWinDlgCespVen::LoadDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  DocumentId = iddoc;
  CompanyContext company = CurrentCompanyContext();
  loading_ = true;
  const Outcome read = LoadAssetsOfSale(company, iddoc, CESPITI_MEM);
  loading_ = false;
  if (!read) {
    ClearDocument();
    return Outcome::Failure(QString::fromUtf8(kAssetsReadFailed));
  }
  // Lets ConfirmedFor accept a stored document whose dialog was never opened.
  loaded_ = true;
  RefreshLimit();
  ShowTotals();
  return Outcome::Success();
}

// Hands over a pointer to the dialog's own set, not a copy, so the dialog must outlive its use.
void TWinDlgCespVen::HandTo(VatDocumentSides& sides) { sides.assetsSold = &CESPITI_MEM; }

// A newly added document gets its number here, so later code checks run against it instead of 0.
void TWinDlgCespVen::WrittenWith(qint64 iddoc, const VatDocumentSides&) { DocumentId = iddoc; }

// Sums the rows again instead of trusting DIFF, since the document's VAT totals may have changed
// after the dialog closed: assets of 1000.00 need confirming again once the limit falls to 800.00.
bool TWinDlgCespVen::ConfirmedFor(const SideDialogDocument&) const {
  if (!confirmed_ && !loaded_) return false;
  Currency total;
  auto& set = const_cast<TMemDataSet&>(CESPITI_MEM);
  // A row still open counts as unconfirmed, and the walk below would move off it.
  if (set.State() == dsEdit || set.State() == dsInsert) return false;
  // Walking the set moves its cursor, hence the const_cast above and the bookmark that restores
  // the position.
  const TBookmark mark = set.GetBookmark();
  for (set.First(); !set.Eof(); set.Next()) total += Amount(set, "TOTVEN");
  if (!set.IsEmpty()) set.GotoBookmark(mark);
  return AllotAssets(VatLineTotals.TOTIMP, VatLineTotals.TOTIVAIND, {total}).IsValid();
}

}  // namespace crv
