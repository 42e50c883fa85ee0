/*
 * Edits the instalments in which an invoice is paid or collected, held as rows of the in-memory
 * set SCADENZE_MEM. SetDocument and LoadForDocument fill the form, Execute runs it and puts the
 * old values back on cancel, and HandTo passes header and rows to the save, after which
 * WrittenWith takes back the table's id. Changing the number of instalments or the interval
 * rebuilds the rows; changing an amount just refreshes the total. The flag filling_ keeps the
 * form's own writes from setting off these reactions, and the total may not exceed the net amount
 * of the invoice.
 */
#include "entry/windows/payment_table_dialog.h"

#include "entry/engine/vat_document.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/disabled_controls.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinDlgTabPag::TWinDlgTabPag(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgTabPag");
  setWindowTitle(QStringLiteral(" Distinta pagamenti fattura"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  SCADENZE_MEM.FieldDefs().Add(QStringLiteral("NRIG"), ftInteger);
  SCADENZE_MEM.FieldDefs().Add(QStringLiteral("DATREG"), ftDate);
  SCADENZE_MEM.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 20);
  SCADENZE_MEM.FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat);
  SCADENZE_MEM.Open();
  SCADENZE_MEM.FieldByName(QStringLiteral("NRIG"))->Visible = false;
  SCADENZE_MEM.FieldByName(QStringLiteral("DATREG"))->DisplayLabel = QStringLiteral("Data");
  SCADENZE_MEM.FieldByName(QStringLiteral("NOTE"))->DisplayLabel = QStringLiteral("Note");
  SCADENZE_MEM.FieldByName(QStringLiteral("IMPORTO"))->DisplayLabel = QStringLiteral("Importo");

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  KEYCONTO = r.Code("KEYCONTO", QStringLiteral("Conto ..."), 8, QStringLiteral("DESCONTI"), QString(),
                    QStringLiteral("SOTTOC"), QStringLiteral("KEYCONTO"));
  KEYCONTO->HelpOnLine = QStringLiteral("Cliente o fornitore ( C per cliente, F per fornitore )");
  KEYCONTO->Required = true;
  r.Row();
  NRDOC = r.Digits("NRDOC", QStringLiteral("Nr.doc./serie"), 8);
  NRDOC->Required = true;
  SERIE = r.Upper("SERIE", QString(), 1);
  DATDOC = r.Date("DATDOC", QStringLiteral("Data docum."));
  DATDOC->Required = true;
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Netto da pagare"), 2, 12);
  TOTFATT->HelpOnLine = QStringLiteral("Totale documento");
  r.Row();
  NRPROT = r.Digits("NRPROT", QStringLiteral("Nr. prot."), 6);
  NRPROT->Required = true;
  NRSEZ = r.Upper("NRSEZ", QStringLiteral("Sezionale"), 1);
  NRSEZ->Required = true;
  r.Row();
  DESMOV = r.Text("DESMOV", QStringLiteral("Descrizione"), 75, 60);
  DESMOV->HelpOnLine = QStringLiteral("Descrizione operazione");
  DESMOV->Required = true;
  r.Row();
  NRRATE = r.Number("NRRATE", QStringLiteral("Rate/gg"), 0, 2);
  NRRATE->HelpOnLine = QStringLiteral("Numero rate");
  NRRATE->MaxValue = Currency::FromUnits(9);
  NRGG = r.Number("NRGG", QString(), 0, 4);
  NRGG->HelpOnLine = QStringLiteral("Numero giorni intervallo tra due rate ( 30, 60, ..)");
  NRGG->MaxValue = Currency::FromUnits(999);
  TOTRATE = r.Number("TOTRATE", QStringLiteral("importo rateizzato"), 2, 12);
  TOTRATE->HelpOnLine = QStringLiteral("totale rate");
  TOTRATE->NotEnableVar = true;
  r.Row();
  CONTOPAG = r.Account("CONTOPAG", QStringLiteral("contropartita pagamento ( cassa / banca )"));
  CONTOPAG->HelpOnLine = QStringLiteral("Sottoconto mezzo di pagamento cassa/banca");
  CONTOPAG->Required = true;
  ListaScadenze = new TMDBGrid(LayoutArea(), Config);
  ListaScadenze->setObjectName("ListaScadenze");
  ListaScadenze->NotReadTable = true;
  ListaScadenze->NotWriteTable = true;
  ListaScadenze->DisableInsert = true;
  ListaScadenze->DisableDelete = true;
  ListaScadenze->SetDataSet(&SCADENZE_MEM);
  // The entries follow the visible columns, NRIG being hidden above: date, note, amount.
  // HelpOnLine below uses the same order, so showing or moving a column means changing both lists.
  ListaScadenze->TypeInput = {QString(), QString(), QStringLiteral("A,I")};
  ListaScadenze->HelpOnLine = {QStringLiteral("Data scadenza"), QStringLiteral("Note"), QStringLiteral("Importo pagato")};
  StyleGrid(ListaScadenze);
  ListaScadenze->OnCellLook = [](const TField& field, const TRecordBuffer&, TDBGrid::TCellLook& look) {
    if (field.FieldName().compare(QLatin1String("IMPORTO"), Qt::CaseInsensitive) == 0) look.font.setBold(true);
  };
  box->addWidget(ListaScadenze, 1);

  // Rebuilds when the value changes in edit mode. BuildRows writes NRRATE and NRGG itself, and
  // without the filling_ test that write could start another rebuild.
  NRRATE->OnChangeValue = [this](QObject*, double, double) {
    if (Config->EditMode() && !filling_) BuildRows();
  };
  NRGG->OnChangeValue = [this](QObject*, double, double) {
    if (Config->EditMode() && !filling_) BuildRows();
  };
  ListaScadenze->onFieldChange = [this](TField* field) {
    if (!Config->EditMode() || filling_ ||
        field->FieldName().compare(QLatin1String("IMPORTO"), Qt::CaseInsensitive) != 0)
      return;
    // Queued until the field change has finished: UpdateTotal reads the rows through Instalments,
    // which posts the row being edited, and that must not happen in the middle of the change.
    QMetaObject::invokeMethod(this, [this] { UpdateTotal(); }, Qt::QueuedConnection);
  };
  // Leaving the total with Enter closes the dialog, by OK when editing and by cancel when viewing.
  // The work is queued so that the key's own handling ends first, and focus moves to DESMOV before
  // the button's action runs.
  TOTRATE->OnExitEnter = [this](QObject*, bool&) {
    QMetaObject::invokeMethod(this, [this] {
      DESMOV->setFocus(Qt::OtherFocusReason);
      DESMOV->selectAll();
      if (editing_) BOKClick(); else BCANCELClick();
    }, Qt::QueuedConnection);
  };
  Config->FocusNEW = ListaScadenze;
  Config->FocusVAR = ListaScadenze;
  resize(760, 480);
}

// An exception that leaves a destructor ends the program, so a std::exception from emptying or
// closing the set is dropped.
TWinDlgTabPag::~TWinDlgTabPag() {
  try {
    SCADENZE_MEM.EmptyTable();
    SCADENZE_MEM.Close();
  } catch (const std::exception&) {
  }
}

QString TWinDlgTabPag::Kind() const { return PaymentTableKind(KEYCONTO->Value()); }

// Gathers the header from the controls, with texts trimmed and the two counts cut to whole
// numbers. The account's description sits in a separate control found by name; if there is none,
// it stays empty.
PaymentTableHeader TWinDlgTabPag::Header() const {
  PaymentTableHeader h;
  h.KEYCONTO = KEYCONTO->Value().trimmed();
  h.KEYCONTO_DES = findChild<TMEditStr*>(QStringLiteral("KEYCONTO_DES")) ?
                       findChild<TMEditStr*>(QStringLiteral("KEYCONTO_DES"))->Value().trimmed() : QString();
  h.NRDOC = NRDOC->Value().trimmed();
  h.SERIE = SERIE->Value().trimmed();
  h.NRSEZ = NRSEZ->Value().trimmed();
  h.NRPROT = NRPROT->Value().trimmed();
  h.DATDOC = DATDOC->Value().date();
  h.TOTFATT = TOTFATT->Value();
  h.DESMOV = DESMOV->Value().trimmed();
  h.NRRATE = int(NRRATE->Value().ToDouble());
  h.NRGG = int(NRGG->Value().ToDouble());
  h.CONTOPAG = CONTOPAG->Value().trimmed();
  return h;
}

// Returns the rows in the set's order, amounts of zero included. It can't be const because it may
// post a row, and callers should expect that side effect.
QList<PaymentInstalment> TWinDlgTabPag::Instalments() {
  // An amount still being typed in the current row is posted first, so that the scan below reads
  // it.
  if (SCADENZE_MEM.State() == dsEdit || SCADENZE_MEM.State() == dsInsert) SCADENZE_MEM.Post();
  QList<PaymentInstalment> rows;
  // The scan moves the set's cursor; this guard puts the operator's row back when it goes out of
  // scope.
  DisabledControls quiet(SCADENZE_MEM, DisabledControls::RestorePosition);
  for (SCADENZE_MEM.First(); !SCADENZE_MEM.Eof(); SCADENZE_MEM.Next()) {
    PaymentInstalment r;
    r.DATREG = SCADENZE_MEM.FieldByName(QStringLiteral("DATREG"))->AsDateTime().date();
    r.NOTE = SCADENZE_MEM.FieldByName(QStringLiteral("NOTE"))->AsString().trimmed();
    r.IMPORTO = Currency::FromDouble(SCADENZE_MEM.FieldByName(QStringLiteral("IMPORTO"))->AsFloat());
    rows.append(r);
  }
  return rows;
}

// Replaces the whole set with the given rows; an empty list leaves it empty. filling_ silences the
// amount handler during the loop, so the total is worked out once at the end instead of at each
// row.
void TWinDlgTabPag::FillRows(const QList<PaymentInstalment>& rows) {
  filling_ = true;
  // The rows are the dialog's own: the grid's row checks stay out of it.
  const bool events = ListaScadenze->DisableEvent;
  ListaScadenze->DisableEvent = true;
  {
    DisabledControls quiet(SCADENZE_MEM);
    SCADENZE_MEM.EmptyTable();
    int nrig = 0;
    for (const PaymentInstalment& r : rows) {
      SCADENZE_MEM.Append();
      // NRIG is numbered afresh on each fill: three rows get 1, 2 and 3, whatever they had before.
      SCADENZE_MEM.FieldByName(QStringLiteral("NRIG"))->SetAsInteger(++nrig);
      if (r.DATREG.isValid()) SCADENZE_MEM.FieldByName(QStringLiteral("DATREG"))->SetAsDateTime(r.DATREG.startOfDay());
      SCADENZE_MEM.FieldByName(QStringLiteral("NOTE"))->SetAsString(r.NOTE);
      SCADENZE_MEM.FieldByName(QStringLiteral("IMPORTO"))->SetAsFloat(r.IMPORTO.ToDouble());
      SCADENZE_MEM.Post();
    }
    if (!SCADENZE_MEM.IsEmpty()) SCADENZE_MEM.First();
  }
  // Puts back the earlier setting, not a fixed false, so a caller that had already disabled the
  // grid's events keeps them disabled.
  ListaScadenze->DisableEvent = events;
  filling_ = false;
  UpdateTotal();
}

// TOTRATE is derived from the rows and must be refreshed after they change. Through Instalments
// this also posts a row in edit.
void TWinDlgTabPag::UpdateTotal() {
  CompanyContext company = CurrentCompanyContext();
  SilentScope silent(Config);
  TOTRATE->SetValue(InstalmentsTotal(company, Instalments()));
}

// Computes new rows from the header and replaces the old ones, so amounts and notes typed by hand
// are lost. NRRATE and NRGG are written back from h, so that the fields show the values the rows
// were built with.
void TWinDlgTabPag::BuildRows() {
  PaymentTableHeader h = Header();
  const QList<PaymentInstalment> rows = BuildInstalments(h);
  filling_ = true;
  {
    SilentScope silent(Config);
    NRRATE->SetValue(Currency::FromUnits(h.NRRATE));
    NRGG->SetValue(Currency::FromUnits(h.NRGG));
  }
  // Cleared before the call because FillRows raises and clears the flag on its own.
  filling_ = false;
  FillRows(rows);
}

// A zero NRRATE marks a table not yet set up: it gets one instalment at 30 days. The test is taken
// first, as NRRATE is 1 afterwards, and rows are built last, when the description and cash account
// are in the header too. With NRRATE at 3, the existing rows stay.
void TWinDlgTabPag::ApplyDefaults() {
  const bool build = NRRATE->Value().IsZero();
  SilentScope silent(Config);
  if (build) {
    NRRATE->SetValue(Currency::FromUnits(1));
    NRGG->SetValue(Currency::FromUnits(30));
  }
  if (DESMOV->Value().trimmed().isEmpty()) DESMOV->SetValue(DefaultPaymentDescription(Header()));
  if (CONTOPAG->Value().trimmed().isEmpty()) CONTOPAG->SetValue(CurrentCompanyContext().Paracon().CASSA);
  if (build) BuildRows();
}

// Copies the invoice into the header fields and leaves the rows alone. TIPOREG "1" gives a
// supplier key, so code 00012 becomes F-00012, otherwise C-00012; an empty code leaves KEYCONTO as
// it was. NRSEZ falls back to a dot because the field is required.
void TWinDlgTabPag::SetDocument(const SideDialogDocument& d) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SilentScope silent(Config);
  if (!d.CODCLIFOR.isEmpty()) KEYCONTO->SetValue((d.TIPOREG == QLatin1String("1") ? "F-" : "C-") + d.CODCLIFOR);
  NRSEZ->SetValue(d.NRSEZ.isEmpty() ? QStringLiteral(".") : d.NRSEZ);
  NRPROT->SetValue(d.NRPROT > 0 ? QString::number(d.NRPROT) : QString());
  NRDOC->SetValue(d.NRDOC);
  SERIE->SetValue(d.SERIE);
  DATDOC->SetValue(d.DATDOC);
  // What is paid to the supplier: the withholding goes to the treasury.
  TOTFATT->SetValue(d.TOTFATT - d.TOTRIT - d.TRATTENUTE);
}

bool TWinDlgTabPag::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  editing_ = editing;
  // The copy is taken before ApplyDefaults, so cancelling also undoes defaults that were just
  // filled in.
  PaymentTableHeader undoHeader = Header();
  const QList<PaymentInstalment> undoRows = Instalments();
  const QString undoDes = DESMOV->Value();
  if (!editing) {
    SetStatus(sfNORMAL);
    Config->SetControlsViewMode();
    BOK->setVisible(false);
  } else {
    SetStatus(sfVAR);
    Config->SetControlsVarMode();
    ApplyDefaults();
    // Stored after the defaults, which therefore count as the starting values and not as changes
    // by the operator.
    Config->StoreOriginalValues();
    Config->SetNrChangeNormal(0);
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  if (ok) {
    confirmed_ = toSave_ = journalAffected_ = true;
  } else if (editing) {
    // Puts back the entries that can change here. DESMOV comes from its own copy since Header
    // trims it, and the rows come last so that they replace anything rebuilt from NRRATE or NRGG.
    SilentScope silent(Config);
    NRRATE->SetValue(Currency::FromUnits(undoHeader.NRRATE));
    NRGG->SetValue(Currency::FromUnits(undoHeader.NRGG));
    CONTOPAG->SetValue(undoHeader.CONTOPAG);
    DESMOV->SetValue(undoDes);
    FillRows(undoRows);
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

void TWinDlgTabPag::FormShow() {
  TWinDialog::FormShow();
  // Queued so that the grid takes the focus after the base class has finished its own work on
  // showing.
  QMetaObject::invokeMethod(this, [this] { ListaScadenze->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// Recomputes the total, then refuses it if it's above the net amount: with 1000 to pay, 600 + 500
// is refused and 600 + 400 passes. A zero total is accepted while the dialog is open or once it
// was confirmed.
bool TWinDlgTabPag::IsConfirmedFor(int) {
  UpdateTotal();
  if (TOTRATE->Value() > TOTFATT->Value()) {
    ShowErrorBox(QString::fromUtf8(kPaymentTableOverTotal));
    return false;
  }
  if (showing_ || confirmed_) return true;
  return !TOTRATE->Value().IsZero();
}

// Silent counterpart of IsConfirmedFor, measured against the document passed in and not the
// TOTFATT field: 1220 less 200 withheld less 20 retained allows up to 1000.
bool TWinDlgTabPag::ConfirmedFor(const SideDialogDocument& d) const {
  if (!confirmed_ && TOTRATE->Value().IsZero()) return false;
  return TOTRATE->Value() <= d.TOTFATT - d.TOTRIT - d.TRATTENUTE;
}

bool TWinDlgTabPag::FormValid() { return IsConfirmedFor(0) && TWinDialog::FormValid(); }

// The order matters: the field is committed, then the row posted, so that the required-field check
// and the total see what was typed last. The first failure stops the rest.
bool TWinDlgTabPag::Confirm() {
  if (!CommitCurrentField()) return false;
  if (SCADENZE_MEM.State() == dsEdit || SCADENZE_MEM.State() == dsInsert) SCADENZE_MEM.Post();
  return Config->CheckRequiredFields() && FormValid();
}

// Besides fields and rows, the ids return to 0; otherwise HandTo would pass the previous
// document's table id with the next document.
void TWinDlgTabPag::Clear() {
  confirmed_ = toSave_ = journalAffected_ = false;
  loaded_ = false;
  iddoc_ = idtabpag_ = 0;
  if (!Prepared) PrepareForm();
  SilentScope silent(Config);
  Config->ClearValues();
  FillRows({});
}

Outcome TWinDlgTabPag::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  CompanyContext company = CurrentCompanyContext();
  QList<PaymentInstalment> rows;
  QString description;
  qint64 id = 0;
  Outcome read = DocumentPaymentTableId(company, iddoc, &id);
  // The second read needs the id found by the first, and is skipped if that one failed. Either
  // failure clears the form and gives the same message.
  if (read) read = LoadPaymentTable(company, id, &rows, &description);
  if (!read) {
    Clear();
    return Outcome::Failure(QString::fromUtf8(kPaymentTableReadFailed));
  }
  iddoc_ = iddoc;
  idtabpag_ = id;
  {
    SilentScope silent(Config);
    DESMOV->SetValue(description);
    // The count is taken from the rows read. Without rows it is 0, which makes ApplyDefaults build
    // a first table on the next edit.
    NRRATE->SetValue(Currency::FromUnits(rows.size()));
  }
  FillRows(rows);
  loaded_ = true;
  return Outcome::Success();
}

void TWinDlgTabPag::HandTo(VatDocumentSides& sides) {
  // The table keeps the id the document holds; the writer gives a first
  // table one.
  sides.paymentTable = VatDocumentSides::PaymentTable{idtabpag_, Header(), Instalments()};
}

// Keeps the id that came back with the save, so a second save hands over the same table. With no
// payment table in sides the id stays unchanged.
void TWinDlgTabPag::WrittenWith(qint64 iddoc, const VatDocumentSides& sides) {
  iddoc_ = iddoc;
  if (sides.paymentTable) idtabpag_ = sides.paymentTable->IDTABPAG;
}

}  // namespace crv
