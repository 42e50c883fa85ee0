/*
 * Shows and edits goods movements for purchases, sales or invoice issue, and leaves their writing
 * to the VAT entry window. Reading ends in ShowDocument, which fills the header and the rows of
 * RIGMAG_MEM. Edits run from the field handlers to ComputeCurrentRow and then UpdateTotals. A
 * confirmation runs through LinkToEntryWindow, which hands over header, rows and totals and keeps
 * the saved id in linkedIddoc_ for ShowLinkedMovement. causalSign_ has to be current before rows
 * are computed, because Rules passes it on, and rowsBusy_ stops the row handler from answering the
 * window's own writes.
 */
#include "invoicing/windows/goods_movements_window.h"

#include <QMenu>
#include <QVBoxLayout>
#include <utility>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "entry/engine/goods_document.h"
#include "entry/windows/document_links.h"
#include "entry/windows/purchase_invoices_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/list_pickers.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/window_list_services.h"
#include "invoicing/windows/goods_invoice_print.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/register_services.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString Upper(const QString& name) { return name.toUpper(); }

// The grid's columns in the order shown, with their input kinds.
struct RowColumn {
  // Has to name a field of the set built by DefineWarehouseLineSet: the constructor looks it up
  // and uses the result directly.
  const char* field;
  // Read as UTF-8, because of titles such as "Q.tà".
  const char* title;
  const char* input;
  int width;
};
// The order matters beyond the display: TypeInput is filled from this table and HelpOnLine lists
// nine texts in the same sequence, so a column added or moved here needs its help text added or
// moved there.
const RowColumn kRowColumns[] = {
    {"CODART", "Cod. Articolo", "B", 14}, {"DES", "Descrizione", "", 28}, {"PREZZO", "Prezzo", "#,2", 11},
    {"UM", "Um", "B", 3},                  {"QTA", "Q.tà", "#,2", 8},      {"CODIVA", "CI", "B", 3},
    {"SCONTO", "% Sc", "#,2", 6},          {"SCONTATO", "Scontato", "#,2", 11},
    {"TOTALE", "Totale", "#,2", 12},
};

}  // namespace

// Accepts modes 1 (sales) and 3 (invoice issue); any other number becomes 2, purchases, so mode 0
// opens as purchases. mode_ is settled before the body runs, as register, title, links and visible
// party depend on it.
TWinRIGMAG::TWinRIGMAG(int mode, QWidget* parent) : TWinTabelle(parent), mode_(mode == 1 || mode == 3 ? mode : 2) {
  setObjectName("WinRIGMAG");
  // Sales and invoice issue share register "2"; they differ in title, procedure number and
  // printing.
  register_ = mode_ == 2 ? GoodsRegister{QStringLiteral("1"), QStringLiteral("ACQ")}
                         : GoodsRegister{QStringLiteral("2"), QStringLiteral("VEN")};
  setWindowTitle(mode_ == 2   ? QStringLiteral("Gestione magazzino ( acquisti )")
                 : mode_ == 1 ? QStringLiteral("Gestione magazzino ( vendite )")
                              : QStringLiteral("Emissione fatture"));
  setToolTip(QStringLiteral("Inserimento movimenti di magazzino"));
  ProcedureNo = mode_ == 2 ? kGoodsPurchasesProcedure : mode_ == 1 ? kGoodsSalesProcedure : kInvoiceIssueProcedure;
  OpeningParameter = mode_;
  Master->SetTableName(QStringLiteral("TMAG"));
  Master->SetIndexName(QStringLiteral("DATREG"));
  Master->KeyField = QStringLiteral("TIPOREG");
  Master->KeyValue = register_.code;
  // The movement is written whole by the entry window it opens.
  OwnWriting = true;
  // Once the entry window has saved, there is nothing left to confirm.
  Config->DisableConfOK = true;
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->ClassView = Purchases() ? QStringLiteral("TMAGACQ") : QStringLiteral("TMAGVEN");
  Config->ClassPrint = Config->ClassView;

  // The set is defined before the grid is attached to it. All fields are hidden first and those of
  // kRowColumns shown again, so fields such as VALMAG and QTACAR stay in the rows and are computed
  // without being seen.
  DefineWarehouseLineSet(RIGMAG_MEM);
  for (int i = 0; i < RIGMAG_MEM.FieldCount(); ++i) RIGMAG_MEM.Fields(i)->Visible = false;
  for (const RowColumn& c : kRowColumns) {
    TField* f = RIGMAG_MEM.FieldByName(QLatin1String(c.field));
    f->Visible = true;
    f->DisplayLabel = QString::fromUtf8(c.title);
    f->DisplayWidth = c.width;
  }

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  // Hidden but essential: it is the window's primary field, and reading the document, the lock
  // check, printing and the link to the entry window all take the id from it.
  IDDOC = r.Text("IDDOC", QString(), 10);
  IDDOC->setVisible(false);
  IDDOC->NotEnableVar = true;
  TIPOREG = r.Text("TIPOREG", QString(), 1);
  TIPOREG->setVisible(false);
  TIPOREG->NotEnableVar = true;
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(),
                 QStringLiteral("SEZIONALI"), QStringLiteral("SEZ"));
  NRSEZ->Link.ObjName = Purchases() ? QStringLiteral("SEZACQ") : QStringLiteral("SEZVEN");
  // The %1 is the activity held in Link.WhereP1. The places that set CODATT keep WhereP1 in step,
  // otherwise the list would offer the sections of another activity.
  NRSEZ->Link.WhereSubsel = Purchases() ? QStringLiteral("CODATT = %1 AND TIPOREG = '1'")
                                        : QStringLiteral("CODATT = %1 AND TIPOREG = '2'");
  NRSEZ->Required = true;
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->Required = true;
  r.Row();
  DATREG = r.Date("DATREG", QStringLiteral("Data fattura"));
  DATREG->Required = true;
  CODCAU = r.Code("CODCAU", QStringLiteral("Codice causale"), 5, QStringLiteral("CAUIVA"), QString(), QString(),
                  QStringLiteral("COD"));
  CODCAU->Link.ObjName = Purchases() ? QStringLiteral("ACQ") : QStringLiteral("VEN");
  CODCAU->Required = true;
  DESIVA = r.Shown("DESIVA_", QString(), 16);
  r.Row();
  CODCLI = r.Code("CODCLI", QStringLiteral("Codice cliente"), 6, QStringLiteral("CLIENTI"));
  CODFOR = r.Code("CODFOR", QStringLiteral("Codice fornitore"), 6, QStringLiteral("FORNITO"));
  // The same two controls serve all modes: purchases show the supplier, the others the customer.
  // Only the visible one is required, since the operator could not fill a hidden one.
  TMEditStr* shownParty = Purchases() ? CODFOR : CODCLI;
  TMEditStr* hiddenParty = Purchases() ? CODCLI : CODFOR;
  shownParty->Required = true;
  // The other party's code, caption and description are hidden.
  for (const QString& name : {hiddenParty->objectName(), QStringLiteral("LABEL_") + hiddenParty->objectName(),
                              hiddenParty->objectName() + QStringLiteral("_DES")})
    if (QWidget* w = findChild<QWidget*>(name)) w->setVisible(false);
  hiddenParty->NotEnableVar = true;
  r.Row();
  SERIE = r.Upper("SERIE", QStringLiteral("Serie / Nr.doc"), 1, 2);
  NRDOC = r.Digits("NRDOC", QString(), 8);
  OKIVATI = r.YesNo("OKIVATI", QStringLiteral("Pr. Ivati"));
  OKIVATI->HelpOnLine = QStringLiteral("Prezzi iva compresa Si / No ?");
  // The header of the document shows the VAT document's own row.
  for (TMEditStr* shown : {CODATT, NRSEZ, CODCAU, CODCLI, CODFOR, SERIE, NRDOC}) shown->NotReadTable = true;

  ListaMovmag = new TMDBGrid(area, Config);
  ListaMovmag->setObjectName("ListaMovmag");
  // Read with the movement, written by the entry window.
  ListaMovmag->NotReadTable = true;
  ListaMovmag->NotWriteTable = true;
  ListaMovmag->SetDataSet(&RIGMAG_MEM);
  for (const RowColumn& c : kRowColumns) ListaMovmag->TypeInput << QString::fromLatin1(c.input);
  ListaMovmag->HelpOnLine = {
      QStringLiteral("Codice Articolo, [F3] Lista - [F4] Consulta - [F8] Inserisci - [F9] - Collegamenti"),
      QStringLiteral("Descrizione"), QStringLiteral("Prezzo"), QStringLiteral("Unità di misura"),
      QStringLiteral("Quantità"), QStringLiteral("Codice iva, [F3] Lista"), QStringLiteral("% Sconto"),
      QStringLiteral("Prezzo scontato"), QStringLiteral("Totale riga")};
  ListaMovmag->LinkCol1.ColName = QStringLiteral("CODART");
  ListaMovmag->LinkCol1.Table = QStringLiteral("PRODOTTI");
  ListaMovmag->LinkCol1.FieldKey = QStringLiteral("COD");
  ListaMovmag->LinkCol1.LibName = QStringLiteral("PRODOTTI");
  ListaMovmag->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaMovmag->LinkCol1.PTableNew = true;
  ListaMovmag->LinkCol2.ColName = QStringLiteral("CODIVA");
  ListaMovmag->LinkCol2.Table = QStringLiteral("CODIVA");
  ListaMovmag->LinkCol2.FieldKey = QStringLiteral("COD");
  ListaMovmag->LinkCol2.LibName = QStringLiteral("CODIVA");
  ListaMovmag->LinkCol2.ObjName = QStringLiteral("DEFAULT");
  StyleGrid(ListaMovmag);
  // The discounted price and the total are computed.
  for (const char* computed : {"SCONTATO", "TOTALE"})
    ListaMovmag->Model()->Columns()[ListaMovmag->ColumnOfField(QLatin1String(computed))].ReadOnly = true;
  ListaMovmag->setMinimumHeight(200);
  r.Layout()->addWidget(ListaMovmag, 1);

  r.Row();
  TOTMERCE = r.Number("TOTMERCE", QStringLiteral("Tot. imponib. merce"), 2, 14);
  TOTIVA = r.Number("TOTIVA", QStringLiteral("Totale iva"), 2, 14);
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Totale documento"), 2, 14);
  // These boxes are output: ShowTotals fills them from totals_, and they are neither read from nor
  // written to the table, nor reached with the keyboard.
  for (TMEditNum* total : {TOTMERCE, TOTIVA, TOTFATT}) {
    total->SetColorField(cfCalc);
    total->NotEnableVar = true;
    total->NotReadTable = true;
    total->NotWriteTable = true;
    total->setFocusPolicy(Qt::NoFocus);
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = IDDOC;
  Config->PrimaryDes = NRDOC;
  Config->FocusNEW = CODATT;
  Config->FocusVAR = CODCAU;

  Config->onFormNEW = [this](QObject*, bool&) { NewMovement(); };
  // The entry window does the saving, so a link that fails aborts the confirmation here. The
  // operation is 0 for new, 1 for change and 3 for delete.
  Config->onFormNEWOK = [this](QObject*, bool& abort) { abort = !LinkToEntryWindow(0); };
  Config->onFormVAROK = [this](QObject*, bool& abort) { abort = !LinkToEntryWindow(1); };
  Config->onFormDELOK = [this](QObject*, bool& abort) { abort = !LinkToEntryWindow(3); };
  Config->onAfterRead = [this](QObject*, bool&) { ShowDocument(); };

  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    // Set before anything else, so that the section list is already filtered by the new activity.
    NRSEZ->Link.WhereP1 = now.trimmed();
    ProposeNumber();
  };
  NRSEZ->OnChangeValue = [this](QObject*, const QString&, const QString&) { ProposeNumber(); };
  ANNO->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    if (const QString refusal = CheckGoodsYear(company, ANNO->Value().toInt()); !refusal.isEmpty()) {
      ShowErrorBox(refusal);
      abort = true;
    }
  };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (!Config->EditMode()) return;
    // Only a year given against a date already there is checked: the form
    // emptied for a new movement, its year first, gave none.
    const QDate date = DATREG->Date();
    // With a date in 2023 and 2024 typed as the year, the message appears and the date is emptied;
    // being required, it has to be given again.
    if (!Config->InClear && !now.trimmed().isEmpty() && date.isValid() &&
        QString::number(date.year()) != now.trimmed()) {
      ShowErrorBox(QStringLiteral("Data registrazione indicata non corretta"));
      DATREG->SetValue(QDate());
    }
    ProposeNumber();
  };
  CODCAU->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || CODCAU->Value().trimmed().isEmpty()) return;
    CompanyContext company = CurrentCompanyContext();
    if (Outcome r = CheckGoodsCausal(company, register_, CODCAU->Value(), &causalSign_); !r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    // The sign comes first: the rows are recomputed with the rules that contain it. Outside
    // editing the sign is still updated, but the saved rows are left as they are.
    CausalSignOf(now);
    if (Config->EditMode()) RecomputeRows();
  };
  DATREG->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    const GoodsDateCheck check =
        CheckGoodsDate(company, register_, {DATREG->Date(), ANNO->Value(), CODATT->Value(), NRSEZ->Value()});
    // A refusal holds the operator on the date, whereas the warnings further down are shown one by
    // one and let it pass.
    if (!check.refusal.isEmpty()) {
      ShowErrorBox(check.refusal);
      abort = true;
      return;
    }
    for (const QString& warning : check.warnings) ShowErrorBox(warning);
  };
  // Whether prices include VAT changes how each row is computed, so a switch goes through all the
  // rows and not just the sums.
  OKIVATI->OnChangeValue = [this](QObject*, int, int) {
    if (Config->EditMode()) RecomputeRows();
  };
  ListaMovmag->onFieldChange = [this](TField* field) { RowFieldChanged(field); };
  ListaMovmag->onRigAfterDelete = [this](QObject*, bool&) {
    // Removing a row doesn't alter the others, so summing again is enough.
    if (Config->EditMode()) UpdateTotals();
  };
  ListaMovmag->onPressF9 = [this](TMDBGrid*, TField* field) {
    // F9 opens the links of a product, so it answers on the CODART column alone and needs a code
    // there.
    if (!field || Upper(field->FieldName()) != QLatin1String("CODART")) return;
    const QString code = field->AsString().trimmed();
    if (code.isEmpty()) return;
    OpenObjLinkList(QString(), QStringLiteral("LKPRODOTTI"), QString(),
                    RIGMAG_MEM.FieldByName(QStringLiteral("DES"))->AsString().trimmed(), code, HelpText,
                    RASTER_MASTER);
  };

  // Kept as a replaceable function; its callers test that it is set before using it. The company
  // is fetched at each call, not when the window is built.
  PrintInvoice = [](qint64 iddoc) {
    CompanyContext company = CurrentCompanyContext();
    return PrintGoodsInvoice(company, iddoc);
  };
  if (InvoiceMode()) AddMenuItem(PRINTMNU, QStringLiteral("Stampa documento corrente"), QStringLiteral("mnuPrintDoc"),
                                 [this] { PrintRecord(); });
  resize(940, 640);
}

void TWinRIGMAG::InitForm() {
  TWinTabelle::InitForm();
  // Set after the base class has initialised, so that this value is the one that stays.
  KeyState[kePrint] = InvoiceMode();
}

// Built anew at each call from the VAT switch, the causal's sign and the company's decimals, so a
// computation can't run on rules from before a change.
GoodsRowRules TWinRIGMAG::Rules() const {
  CompanyContext company = CurrentCompanyContext();
  return {OKIVATI->Value() != 0, causalSign_, company.Decimals().amount, company.Decimals().accountsInEuro};
}

void TWinRIGMAG::NewMovement() {
  TIPOREG->SetValue(register_.code);
  OKIVATI->SetValue(0);
  {
    const bool events = ListaMovmag->DisableEvent;
    // The grid's events are off while the rows go, and afterwards return to their earlier state,
    // not simply to on, in case they were already off.
    ListaMovmag->DisableEvent = true;
    RIGMAG_MEM.EmptyTable();
    ListaMovmag->DisableEvent = events;
  }
  totals_ = GoodsTotals();
  ShowTotals();
  CompanyContext company = CurrentCompanyContext();
  QString activity, section, year;
  // Without the operator's defaults nothing is proposed.
  if (!LoadOperatorRegisterDefaults(company, register_.prefix, &activity, &section, &year)) return;
  CODATT->SetValue(activity);
  NRSEZ->Link.WhereP1 = activity.trimmed();
  NRSEZ->SetValue(section);
  ANNO->SetValue(year);
  // Proposes the date of the last movement saved from this window, or today if there is none yet.
  // The causal below follows the same idea, which suits entering several documents in a row.
  DATREG->SetValue(lastDate_.isValid() ? lastDate_ : company.Today());
  CODCAU->SetValue(lastCausal_);
  CausalSignOf(lastCausal_);
  // Called last, when activity, section and year, on which the number depends, are all in place.
  ProposeNumber();
}

void TWinRIGMAG::ProposeNumber() {
  // A saved document keeps its number: changing section or year during a modification proposes
  // nothing. When no number can be proposed, NRDOC keeps what it shows.
  if (Config->StatusForm() != sfNEW) return;
  CompanyContext company = CurrentCompanyContext();
  if (const std::optional<int> number =
          ProposeGoodsNumber(company, register_, CODATT->Value(), NRSEZ->Value(), ANNO->Value()))
    NRDOC->SetValue(QString::number(*number));
}

void TWinRIGMAG::CausalSignOf(const QString& code) {
  causalSign_ = 0;
  CompanyContext company = CurrentCompanyContext();
  // Only the sign is wanted here: a causal it refuses keeps sign 0 and is
  // refused where the operator leaves its field.
  (void)CheckGoodsCausal(company, register_, code, &causalSign_);
}

// Completes each read: the header controls marked NotReadTable and the rows don't come from the
// master table, so both are loaded here by IDDOC. An empty id counts as 0 and leaves the grid
// empty.
void TWinRIGMAG::ShowDocument() {
  const qint64 iddoc = IDDOC->Value().toLongLong();
  CompanyContext company = CurrentCompanyContext();
  {
    SilentScope silent(Config);
    const GoodsDocumentHeader h = ReadGoodsDocumentHeader(company, iddoc);
    CODATT->SetValue(h.CODATT);
    NRSEZ->Link.WhereP1 = h.CODATT;
    NRSEZ->SetValue(h.NRSEZ);
    CODCAU->SetValue(h.CODCAU);
    DESIVA->SetValue(h.DESIVA);
    CODCLI->SetValue(h.CODCLI);
    CODFOR->SetValue(h.CODFOR);
    NRDOC->SetValue(h.NRDOC);
    SERIE->SetValue(h.SERIE);
  }
  // Needed before UpdateTotals below, whose rules use the sign of this document's causal.
  CausalSignOf(CODCAU->Value());
  // The rows as saved: the totals follow without the row handlers.
  const bool events = ListaMovmag->DisableEvent;
  ListaMovmag->DisableEvent = true;
  // Makes RowFieldChanged return at once, so loading doesn't recompute the amounts: the operator
  // sees those that were saved.
  rowsBusy_ = true;
  if (iddoc > 0)
    LoadRigmagLines(company, iddoc, RIGMAG_MEM);
  else
    RIGMAG_MEM.EmptyTable();
  rowsBusy_ = false;
  ListaMovmag->DisableEvent = events;
  UpdateTotals();
}

// Reacts to the operator's edits. Product, price, quantity, discount and VAT code affect the
// amounts; a new description or unit doesn't, and ends here.
void TWinRIGMAG::RowFieldChanged(TField* field) {
  if (!Config->EditMode() || rowsBusy_) return;
  const QString name = Upper(field->FieldName());
  // The product goes first, because it brings the price, VAT code and quantity that the
  // computation below then uses.
  if (name == QLatin1String("CODART")) ProductChosen();
  if (name == QLatin1String("CODART") || name == QLatin1String("PREZZO") || name == QLatin1String("QTA") ||
      name == QLatin1String("SCONTO") || name == QLatin1String("CODIVA")) {
    ComputeCurrentRow();
    UpdateTotals();
  }
}

void TWinRIGMAG::ProductChosen() {
  const QString code = RIGMAG_MEM.FieldByName(QStringLiteral("CODART"))->AsString().trimmed();
  CompanyContext company = CurrentCompanyContext();
  const std::optional<GoodsProduct> product = ReadGoodsProduct(company, code);
  // An unknown code leaves the rest of the row as typed.
  if (!product) return;
  const bool withVat = OKIVATI->Value() != 0;
  // Without the flag the writes to CODIVA, PREZZO and QTA could come back through RowFieldChanged
  // and compute a half-filled row.
  rowsBusy_ = true;
  auto set = [this](const char* name, const QVariant& v) { RIGMAG_MEM.FieldByName(QLatin1String(name))->SetValue(v); };
  // The row starts again from the product.
  set("DES", product->DES);
  set("CODIVA", product->CODIVA);
  set("UM", product->UM);
  set("OKIVATO", withVat ? -1 : 0);
  set("PREZZO", (withVat ? product->PREZZOIVATO : product->PREZZO).ToDouble());
  set("QTA", 1.0);
  // The discount of the previous product must not carry over. The two computed amounts are filled
  // again by ComputeCurrentRow, which RowFieldChanged calls next.
  for (const char* zero : {"SCONTO", "SCONTATO", "TOTALE"}) set(zero, 0.0);
  rowsBusy_ = false;
}

// Takes the inputs from the current row, lets ComputeGoodsRow work out the amounts and writes them
// back, hidden ones included. It doesn't touch the totals, so callers follow it with UpdateTotals.
void TWinRIGMAG::ComputeCurrentRow() {
  // An empty set being browsed has no current row. An empty set in insert does have one, the first
  // row being typed, and goes on.
  if (RIGMAG_MEM.IsEmpty() && RIGMAG_MEM.State() == dsBrowse) return;
  // A row the operator is already editing stays open for him. When the set is only being browsed,
  // as in the loop of RecomputeRows, the method opens the row and posts it itself.
  const bool own = RIGMAG_MEM.State() == dsBrowse;
  if (own) RIGMAG_MEM.Edit();
  auto field = [this](const char* name) { return RIGMAG_MEM.FieldByName(QLatin1String(name)); };
  GoodsRow row;
  row.CODIVA = field("CODIVA")->AsString().trimmed();
  row.PREZZO = Currency::FromDouble(field("PREZZO")->AsFloat());
  row.QTA = field("QTA")->AsFloat();
  row.SCONTO = field("SCONTO")->AsFloat();
  CompanyContext company = CurrentCompanyContext();
  const std::optional<GoodsVatCode> code = CompanyVatCodes(company)(row.CODIVA);
  // A VAT code not found counts as 0 percent here; a row with no code at all is stopped later by
  // ReadyToLink.
  ComputeGoodsRow(Rules(), code ? code->PERCIVA : 0, row);
  rowsBusy_ = true;
  // The quantity is written back as well, because ComputeGoodsRow receives the row by reference
  // and may adjust it.
  field("QTA")->SetAsFloat(row.QTA);
  field("OKIVATO")->SetAsInteger(OKIVATI->Value() != 0 ? -1 : 0);
  field("SCONTATO")->SetAsFloat(row.SCONTATO.ToDouble());
  field("TOTALE")->SetAsFloat(row.TOTALE.ToDouble());
  field("VALMAG")->SetAsFloat(row.VALMAG.ToDouble());
  field("VALTOT")->SetAsFloat(row.VALTOT.ToDouble());
  field("QTACAR")->SetAsFloat(row.QTACAR);
  field("QTASCA")->SetAsFloat(row.QTASCA);
  rowsBusy_ = false;
  if (own) RIGMAG_MEM.Post();
}

void TWinRIGMAG::RecomputeRows() {
  // Closes the row being typed before the loop moves away from it, so its values are kept and
  // included.
  if (RIGMAG_MEM.State() == dsEdit || RIGMAG_MEM.State() == dsInsert) RIGMAG_MEM.Post();
  const int at = RIGMAG_MEM.RecNo();
  const bool events = ListaMovmag->DisableEvent;
  ListaMovmag->DisableEvent = true;
  for (RIGMAG_MEM.First(); !RIGMAG_MEM.Eof(); RIGMAG_MEM.Next()) ComputeCurrentRow();
  // Returns to the row where the operator was: from row 3 of 5 the loop visits all five and comes
  // back to 3. Without a current row there is nothing to return to.
  if (at > 0) RIGMAG_MEM.SetRecNo(at);
  ListaMovmag->DisableEvent = events;
  UpdateTotals();
}

void TWinRIGMAG::UpdateTotals() {
  CompanyContext company = CurrentCompanyContext();
  // Summed into a local, so a refused sum can't leave totals_ half filled.
  GoodsTotals totals;
  if (Outcome r = SumGoodsRates(GoodsRowsOf(RIGMAG_MEM), Rules(), CompanyVatCodes(company), &totals); !r) {
    // The totals stay as they were, without rates.
    ShowErrorBox(r.Message());
    totals_.rates.clear();
    return;
  }
  totals_ = totals;
  ShowTotals();
}

void TWinRIGMAG::ShowTotals() {
  SilentScope silent(Config);
  TOTMERCE->SetValue(totals_.TOTMERCE);
  TOTIVA->SetValue(totals_.TOTIVA);
  TOTFATT->SetValue(totals_.TOTFATT);
}

// Last check before the entry window opens: rows posted, a VAT code on each, and rates that can be
// summed. On success totals_ is fresh, and LinkToEntryWindow copies from it.
bool TWinRIGMAG::ReadyToLink() {
  if (RIGMAG_MEM.State() == dsEdit || RIGMAG_MEM.State() == dsInsert) RIGMAG_MEM.Post();
  const QList<GoodsRow> rows = GoodsRowsOf(RIGMAG_MEM);
  if (const std::optional<int> missing = RowWithoutVatCode(rows)) {
    ShowErrorBox(QStringLiteral("Indicare il codice iva"));
    // The index found counts from 0 and RecNo from 1: index 2 is record 3, while the grid's model
    // further down takes the 2 as it is.
    RIGMAG_MEM.SetRecNo(*missing + 1);
    ListaMovmag->setFocus(Qt::OtherFocusReason);
    const int column = ListaMovmag->ColumnOfField(QStringLiteral("CODIVA"));
    if (column >= 0) ListaMovmag->setCurrentIndex(ListaMovmag->model()->index(*missing, column));
    return false;
  }
  // More rates than an invoice's goods header keeps: the entry window
  // would get none.
  CompanyContext company = CurrentCompanyContext();
  // Summed again here because UpdateTotals merely warns and goes on; at this point a failure has
  // to stop the confirmation.
  GoodsTotals totals;
  if (Outcome r = SumGoodsRates(rows, Rules(), CompanyVatCodes(company), &totals); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  totals_ = totals;
  ShowTotals();
  return true;
}

// Returns true when the entry window reports the operation done. `link` carries data both ways:
// the goods go out in it, and success and IDDOC come back, read as soon as the opening call
// returns.
bool TWinRIGMAG::LinkToEntryWindow(int operation) {
  // Cleared first, so an attempt that fails can't leave an earlier id for ShowLinkedMovement.
  linkedIddoc_ = 0;
  // A deletion needs no valid rows, so it skips the checks and further down sends no goods.
  if (operation != 3 && !ReadyToLink()) return false;
  if (!OpenArchiveHandingOver) return false;
  GoodsInvoiceLink link;
  TGoodsDocument& goods = link.goods;
  if (operation != 3) {
    goods.CODATT = CODATT->Value().trimmed();
    goods.NRSEZ = NRSEZ->Value().trimmed();
    goods.ANNO = ANNO->Value().trimmed();
    goods.CODCAU = CODCAU->Value().trimmed();
    goods.CODCLIFOR = (Purchases() ? CODFOR : CODCLI)->Value().trimmed();
    goods.DATREG = DATREG->Date();
    goods.NRDOC = NRDOC->Value().trimmed();
    goods.SERIE = SERIE->Value().trimmed();
    goods.TOTIMP = totals_.TOTMERCE;
    goods.TOTIVA = totals_.TOTIVA;
    goods.OKIVATI = OKIVATI->Value() != 0;
    for (const GoodsRate& rate : totals_.rates) goods.rates.push_back({rate.CODIVA, rate.IMP, rate.IVA});
    // The rows are lent, not copied: the entry window works on this window's own set, which must
    // stay as it is until the call returns.
    goods.lines = &RIGMAG_MEM;
  }
  const int procedure = Purchases() ? kPurchaseInvoicesProcedure : kSalesInvoicesProcedure;
  {
    // The entry window stays open for other documents: the link ends here.
    HandedLink<TWinVatDocument, GoodsInvoiceLink> handed(&TWinVatDocument::GoodsLink);
    const auto handOver = [&](TBaseform& opened) { handed.HandTo(opened, &link); };
    if (operation == 0) {
      // The opening mode is numbered differently from the operation: 0 becomes 1, 1 becomes 2, and
      // 3 stays 3.
      OpenArchiveHandingOver(procedure, 1, handOver);
    } else {
      // The entry window finds the document by the shared lookup key.
      const QString remembered = CurrentLookupKey();
      SetCurrentLookupKey(IDDOC->Value());
      OpenArchiveHandingOver(procedure, operation == 1 ? 2 : 3, handOver);
      // The key is shared with other windows, so the earlier one is put back once the entry window
      // has used it.
      SetCurrentLookupKey(remembered);
    }
  }
  // A save must also bring back a document id above zero; a deletion has none to give.
  const bool ok = link.success && (operation == 3 || link.IDDOC > 0);
  if (ok && operation != 3) {
    linkedIddoc_ = link.IDDOC;
    // Date and causal are remembered after a successful save alone, as proposals for the next new
    // movement.
    lastDate_ = goods.DATREG;
    lastCausal_ = goods.CODCAU;
    IDDOC->SetValue(QString::number(linkedIddoc_));
  }
  // A deletion doesn't pass through ShowLinkedMovement, which reloads the table after a save, so
  // it is reloaded here.
  if (ok && operation == 3) TableRefresh();
  return ok;
}

// The key is set first, then the table is reloaded, since another window wrote the row, and the
// move to the selected row comes last.
void TWinRIGMAG::ShowMovement(qint64 iddoc) {
  SetCurrentLookupKey(QString::number(iddoc));
  TableRefresh();
  GotoSelectedKey();
}

void TWinRIGMAG::ShowLinkedMovement() {
  // Takes the id and clears it in one step, so a second call finds 0 and doesn't print the invoice
  // again.
  const qint64 saved = std::exchange(linkedIddoc_, 0);
  if (saved <= 0) return;
  ShowMovement(saved);
  // Every invoice issued here prints once it is saved.
  if (InvoiceMode() && PrintInvoice) PrintInvoice(saved);
}

void TWinRIGMAG::AfterNewPosted() { ShowLinkedMovement(); }

// A change takes the same path as a new movement, so in invoice mode a modified invoice is printed
// again.
void TWinRIGMAG::AfterVarPosted() { ShowLinkedMovement(); }

// Prints the invoice on screen at the operator's request. Other modes, a refusal by the base
// class, a missing id or a declined question all give false before anything is printed.
bool TWinRIGMAG::PrintRecord() {
  if (!InvoiceMode() || !TWinTabelle::PrintRecord()) return false;
  const qint64 iddoc = IDDOC->Value().toLongLong();
  if (iddoc <= 0) return false;
  if (!AskConfirmation(QStringLiteral("Stampa la fattura corrente"))) return false;
  return PrintInvoice && PrintInvoice(iddoc);
}

bool TWinRIGMAG::MovementMayChange() {
  CompanyContext company = CurrentCompanyContext();
  const GoodsMovementLock lock = GoodsMovementRefusal(company, register_, IDDOC->Value().toLongLong());
  // Message and permission are independent: a message can be shown as a mere notice while the
  // change is still allowed.
  if (!lock.message.isEmpty()) ShowErrorBox(lock.message);
  return lock.allowed;
}

// The base class is asked first; if it refuses, the lock isn't read and its message doesn't
// appear.
bool TWinRIGMAG::CanModify() { return TWinTabelle::CanModify() && MovementMayChange(); }

bool TWinRIGMAG::CanDelete() { return TWinTabelle::CanDelete() && MovementMayChange(); }

}  // namespace crv
