/*
 * Edits, converts, deletes and prints fee invoices, final or pro-forma according to the mode the
 * window is opened with. On screen an invoice is spread over the header controls and the memory
 * table PARCFATRIG_MEM; CurrentInvoice gathers both, the engine computes on the result, and
 * ShowFigures and ShowRows put it back. While the window itself writes to the controls, quiet_,
 * clearing_ and the grid's DisableEvent keep the change handlers from acting as if the operator
 * had typed. Reading goes from StageRecord to onAfterRead, saving from onAfterWrite to
 * SaveInvoice, whose messages wait until the posting is over.
 */
#include "invoicing/windows/fee_invoices_window.h"

#include <QLabel>
#include <QPushButton>
#include <utility>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/list_pickers.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "invoicing/engine/fee_invoice_posting.h"
#include "invoicing/engine/memo_cards.h"
#include "invoicing/windows/fee_invoice_print.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString Field(TDataSet& set, const char* name) { return set.FieldByName(QString::fromLatin1(name))->AsString(); }

}  // namespace

// Any mode but 1 becomes 2, so mode_ holds one of the two values used as key in PARCFAT. The order
// below matters: the memory table is opened before the grid receives it, and the controls are made
// before Config and the handlers refer to them.
TWinPARCFAT::TWinPARCFAT(int mode, QWidget* parent) : TWinTabelle(parent), mode_(mode == 1 ? 1 : 2) {
  setObjectName("WinPARCFAT");
  setWindowTitle(FinalMode() ? QStringLiteral("Parcelle definitive") : QStringLiteral("Parcelle proforma"));
  ProcedureNo = FinalMode() ? kFinalFeeInvoiceProcedure : kProformaProcedure;
  OpeningParameter = mode_;
  Master->SetTableName(QStringLiteral("PARCFAT"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  // Both kinds of invoice share the table, and this key keeps the window to its own. ShowSaved
  // seeks with the same value followed by the invoice's id.
  Master->KeyField = QStringLiteral("PROFORMA");
  Master->KeyValue = QString::number(mode_);
  // The invoice, its rows and its posting are written by the fee-invoice
  // engine inside the window's transaction.
  OwnWriting = true;
  Config->ClassView = FinalMode() ? QStringLiteral("PARCFAT") : QStringLiteral("PARCPRO");
  Config->ClassPrint = Config->ClassView;
  // A pro-forma is only a document: no question before it is saved.
  Config->DisableConfOK = !FinalMode();

  // The order of these fields is relied on further down: the titles, the grid's TypeInput and
  // HelpOnLine lists and the read-only column 0 all go by position, so a field added in the middle
  // shifts every one of them.
  PARCFATRIG_MEM.FieldDefs().Add(QStringLiteral("NRRIG"), ftInteger, 0);
  PARCFATRIG_MEM.FieldDefs().Add(QStringLiteral("CODTAR"), ftString, 4);
  PARCFATRIG_MEM.FieldDefs().Add(QStringLiteral("DES"), ftString, 50);
  PARCFATRIG_MEM.FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat, 0);
  PARCFATRIG_MEM.FieldDefs().Add(QStringLiteral("OKMEM"), ftString, 1);
  PARCFATRIG_MEM.Open();
  const QStringList titles = {QStringLiteral("Nr."), QStringLiteral("Cod."), QStringLiteral("Descrizione"),
                              QStringLiteral("Importo"), QStringLiteral("X")};
  for (int i = 0; i < titles.size(); ++i) PARCFATRIG_MEM.Fields(i)->DisplayLabel = titles[i];
  PARCFATRIG_MEM.FieldByName(QStringLiteral("CODTAR"))->Required = true;
  PARCFATRIG_MEM.FieldByName(QStringLiteral("CODTAR"))->DisplayWidth = 6;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  IDDOC = r.Text("IDDOC", QString(), 10);
  // Hidden but essential: it carries the id of the invoice shown to the reading, saving, deleting
  // and printing code. Empty text converts to 0, which they take as no saved invoice.
  IDDOC->setVisible(false);
  IDDOC->NotEnableVar = true;
  CODCLI = r.Code("CODCLI", QStringLiteral("Cliente .."), 6, QStringLiteral("CLIENTI"));
  CODCLI->Required = true;
  // Looked up by object name instead of being made here, so the client row must already have been
  // built; without such a child the pointer is null.
  CODCLI_DES = findChild<TMEditStr*>(QStringLiteral("CODCLI_DES"));
  r.Row();
  // The address the invoice is sent to: the client's, filled in here when
  // it lacks a part and then kept with the client. The save refuses a
  // client whose address stays incomplete, naming what is missing.
  CODCLI_IND = r.Text("CODCLI_IND", QStringLiteral("Indirizzo"), 30);
  CODCLI_IND->HelpOnLine = QStringLiteral("Indirizzo del cliente ( via, piazza, numero civico ... )");
  CODCLI_CAP = r.Text("CODCLI_CAP", QStringLiteral("Cap"), 5);
  CODCLI_CITTA = r.Upper("CODCLI_CITTA", QStringLiteral("Città"), 21);
  CODCLI_PR = r.Upper("CODCLI_PR", QStringLiteral("Pr"), 2, 3);
  r.Row();
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di competenza");
  SERIE = r.Upper("SERIE", QStringLiteral("Serie / Nr.doc"), 1, 2);
  NRDOC = r.Digits("NRDOC", QString(), 6);
  DATDOC = r.Date("DATDOC", QStringLiteral("Data docum."));
  DATDOC->Required = true;
  // Display only: its one value shows the window's kind, also after the
  // framework clears the controls.
  SelProforma = r.Choice("SelProforma_", QStringLiteral("Tipo docum.to"),
                         {QStringLiteral("Proforma"), QStringLiteral("Definitiva")}, FinalMode() ? 1 : 0);
  SelProforma->SetValue(0);
  SelProforma->NotEnableVar = true;
  SelProforma->setEnabled(false);
  r.Row();
  OKCLIRIT = r.YesNo("OKCLIRIT", QStringLiteral("Applica ritenuta"));
  PERCRIT = r.Number("PERCRIT", QStringLiteral("% Rit."), 2, 6);
  OKCLICPA = r.YesNo("OKCLICPA", QStringLiteral("Applica C.P.A."));
  PERCCPA = r.Number("PERCCPA", QStringLiteral("% C.p.a."), 2, 6);
  BSELPROFORMA = new QPushButton(QStringLiteral("da parcelle proforma .."), area);
  BSELPROFORMA->setObjectName("BSELPROFORMA");
  BSELPROFORMA->setToolTip(QStringLiteral("Trasforma una parcella proforma in parcella definitiva"));
  BSELPROFORMA->setFocusPolicy(Qt::NoFocus);
  BSELPROFORMA->setVisible(FinalMode());
  r.Add(BSELPROFORMA);

  Lista = new TMDBGrid(area, Config);
  Lista->TabToNextRow = true;
  Lista->setObjectName("Lista");
  // Read with the invoice, written whole by its save.
  Lista->NotReadTable = true;
  Lista->NotWriteTable = true;
  Lista->SetDataSet(&PARCFATRIG_MEM);
  Lista->TypeInput = {QString(), QStringLiteral("B"), QString(), QStringLiteral("#,2"), QStringLiteral("B")};
  Lista->HelpOnLine = {QString(), QStringLiteral("Codice voce: [F3] Lista, [F8] Nuovo"), QStringLiteral("Descrizione"),
                       QStringLiteral("Importo"), QStringLiteral("Barrare con [X] per NON cancellare dopo fatturazione")};
  // A code entered in CODTAR is looked up in PARCTAR by COD. FieldDes names DES and then IMPORTO,
  // in the same order as SyncCol1 and SyncCol2, which must be kept in step with it.
  Lista->LinkCol1.ColName = QStringLiteral("CODTAR");
  Lista->LinkCol1.Table = QStringLiteral("PARCTAR");
  Lista->LinkCol1.FieldKey = QStringLiteral("COD");
  Lista->LinkCol1.FieldDes = QStringLiteral("DES,IMPORTO");
  Lista->LinkCol1.LibName = QStringLiteral("PARCTAR");
  Lista->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  Lista->LinkCol1.SyncCol1 = QStringLiteral("DES");
  Lista->LinkCol1.SyncCol2 = QStringLiteral("IMPORTO");
  StyleGrid(Lista);
  Lista->Model()->Columns()[0].ReadOnly = true;
  Lista->setMinimumHeight(180);
  r.Layout()->addWidget(Lista, 1);

  r.Heading(QStringLiteral(" Totali"));
  {
    // Each total under its own caption, so that no caption stands between
    // two amounts; Tab follows them left to right.
    auto* totals = new QHBoxLayout;
    totals->setSpacing(10);
    // Makes a box with its caption and returns the rows object already moved to the next row, so
    // the control chained to the call lands under the caption. The order of the calls is the order
    // on screen.
    auto cell = [&](const char* caption) {
      auto* box = new QWidget(area);
      RegisterFormRows c(this, box, 0);
      c.Add(new QLabel(QString::fromUtf8(caption), box));
      c.Row();
      totals->addWidget(box);
      return c;
    };
    ONORARI = cell("Onorario").Number("ONORARI", QString(), 2);
    RIMBORSI = cell("Rimb. spese").Number("RIMBORSI", QString(), 2);
    CPA = cell("Cpa").Number("CPA", QString(), 2);
    IVA = cell("Iva").Number("IVA", QString(), 2);
    TOTFATT = cell("Parcella").Number("TOTFATT", QString(), 2);
    TOTRIT = cell("Ritenuta").Number("TOTRIT", QString(), 2);
    NETTO = cell("Netto").Number("NETTO", QString(), 2);
    PAGATA = cell("Pagata").YesNo("PAGATA", QString());
    IMPIRPEF = cell("").Number("IMPIRPEF", QString(), 2);
    // The whole box is hidden, not just the control, so that no gap is left in the line of totals.
    // ShowFigures goes on filling the value.
    IMPIRPEF->parentWidget()->setVisible(false);
    totals->addStretch(1);
    r.Layout()->addLayout(totals);
  }
  // These figures come from the engine and are shown as calculated. PAGATA is left out because it
  // is input: CurrentInvoice reads it back.
  for (TMEditNum* total : {ONORARI, RIMBORSI, CPA, IVA, TOTFATT, TOTRIT, NETTO, IMPIRPEF}) {
    total->SetColorField(cfCalc);
    total->NotEnableVar = true;
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = IDDOC;
  Config->PrimaryDes = NRDOC;
  Config->FocusNEW = CODCLI;
  Config->FocusVAR = CODCLI;
  // A pro-forma carries no number: ProposeNumber does nothing for it and CurrentInvoice passes 0,
  // so both controls stay closed.
  if (!FinalMode())
    for (TMEditStr* number : {SERIE, NRDOC}) {
      number->NotEnableVar = true;
      number->setEnabled(false);
    }

  Config->onFormNEW = [this](QObject*, bool&) { NewInvoiceDefaults(); };
  // Shows the invoice StageRecord has read, if it is the one whose id is now in IDDOC, and
  // otherwise reads it here. A failed read aborts before the rows on screen are touched.
  Config->onAfterRead = [this](QObject*, bool& abort) {
    FeeInvoice invoice;
    const qint64 id = IDDOC->Value().toLongLong();
    CompanyContext company = CurrentCompanyContext();
    // Read now when the invoice shown is not the one staged (a prefill).
    if (stagedInvoice_ && stagedId_ == id) {
      invoice = std::move(*stagedInvoice_);
    } else if (!ReadInvoice(id, &invoice)) {
      abort = true;
      return;
    }
    // Dropped in either case: it has just been moved from, or it belongs to another id, and must
    // not be taken for the next invoice.
    stagedInvoice_.reset();
    // The repair is for stored invoices only. With id 0 or no row in Master the invoice is empty,
    // and ShowRows below simply clears the grid.
    if (id > 0 && Master->Active() && !Master->IsEmpty()) {
      // Invoices saved without their switches get them back.
      LoadSetup();
      ShowOnFailure(RepairFeeInvoiceFlags(company, setup_, invoice));
      // The switches are filled in from the repaired invoice, not by the operator, so their change
      // handlers must not start a recomputation.
      quiet_ = true;
      // A yes is written as -1; reading back, CurrentInvoice takes any value but 0 as yes.
      OKCLIRIT->SetValue(invoice.figures.OKCLIRIT ? -1 : 0);
      OKCLICPA->SetValue(invoice.figures.OKCLICPA ? -1 : 0);
      PERCCPA->SetValue(Currency::FromDouble(invoice.figures.PERCCPA));
      quiet_ = false;
    }
    ShowRows(invoice.rows);
  };
  // The save decides the outcome of the window's write: a false from SaveInvoice becomes the
  // abort.
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !SaveInvoice(); };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_OnNewEditMode || event == MC_OnVarEditMode) BSELPROFORMA->setEnabled(false);
    // A conversion lasts until the new invoice is saved or given up. If convertingFrom_ were kept
    // longer, a client change in a later invoice would be treated as part of it and would leave
    // the rows alone.
    if (event == MC_EndNEW_OK || event == MC_EndVAR_OK || event == MC_CancelNEW || event == MC_CancelVAR) {
      convertingFrom_ = 0;
      BSELPROFORMA->setEnabled(true);
    }
  };

  CODCLI->OnChangeValue = [this](QObject*, const QString&, const QString&) { ClientChanged(); };
  ANNO->OnDefault = [this](QObject*) { ANNO->SetValue(YearStr(CurrentCompanyContext().Today())); };
  ANNO->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || quiet_) return;
    CompanyContext company = CurrentCompanyContext();
    if (const QString refusal = CheckFeeInvoiceYear(company, ANNO->Value().toInt()); !refusal.isEmpty()) {
      ShowErrorBox(refusal);
      abort = true;
    }
  };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!Config->EditMode() || quiet_) return;
    const QDate date = DATDOC->Value().date();
    // Year and document date must agree. With a date in 2023 and the year changed to 2024, the
    // message appears and the date is emptied, to be entered again. While StartNew clears the
    // fields no such question is raised.
    if (!clearing_ && date.isValid() && !ANNO->Value().trimmed().isEmpty() && date.year() != ANNO->Value().toInt()) {
      ShowErrorBox(QStringLiteral("Data registrazione indicata non corretta"));
      DATDOC->SetValue(QDate());
    }
    // Numbers are proposed by year, so a new year needs a new proposal, also when the date was
    // just emptied.
    ProposeNumber();
  };
  DATDOC->OnDefault = [this](QObject*) { DATDOC->SetValue(CurrentCompanyContext().Today()); };
  DATDOC->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || quiet_) return;
    LoadSetup();
    CompanyContext company = CurrentCompanyContext();
    // The check has two grades: a refusal stops the operator on the field, while warnings are
    // shown one by one and the date is accepted.
    const FeeDateCheck check = CheckFeeInvoiceDate(company, setup_, DATDOC->Value().date(), ANNO->Value().toInt());
    if (!check.refusal.isEmpty()) {
      ShowErrorBox(check.refusal);
      abort = true;
      return;
    }
    for (const QString& warning : check.warnings) ShowErrorBox(warning);
  };
  // The auto parameters let one lambda fit the change events of both the yes/no and the number
  // controls, whose values have different types.
  auto recompute = [this](QObject*, auto, auto) { Recompute(); };
  OKCLIRIT->OnChangeValue = recompute;
  OKCLICPA->OnChangeValue = recompute;
  PERCRIT->OnChangeValue = recompute;
  PERCCPA->OnChangeValue = recompute;
  Lista->onFieldValidate = [this](TField* field, bool& abort) { RowFieldValidate(field, abort); };
  // Only the amount and the code lead to new totals; editing the description or the mark does not
  // recompute.
  Lista->onFieldChange = [this](TField* field) {
    if (field->FieldName().compare(QLatin1String("IMPORTO"), Qt::CaseInsensitive) == 0 ||
        field->FieldName().compare(QLatin1String("CODTAR"), Qt::CaseInsensitive) == 0)
      Recompute();
  };
  Lista->onRigAfterDelete = [this](QObject*, bool&) { Recompute(); };
  connect(BSELPROFORMA, &QPushButton::clicked, this, [this] { ConversionClick(); });

  // This and PrintInvoice are kept as functions in members, so another can be put in their place;
  // the callers test for an empty one first. A list closed without a choice gives 0, which
  // ConversionClick takes as nothing to convert.
  ChooseProforma = [this]() -> qint64 {
    if (!OpenList(QStringLiteral("PARCPRO"), QStringLiteral("DEFAULT"), nullptr, QVariant(), QString())) return 0;
    return LookupKey.toLongLong();
  };
  // Uses setup_ as it stands, loaded when the window was shown, for the name of the model. No
  // destination is passed, so the print options are asked.
  PrintInvoice = [this](qint64 iddoc) {
    CompanyContext company = CurrentCompanyContext();
    return PrintFeeInvoice(company, setup_, !FinalMode(), iddoc);
  };
  resize(900, 680);
}

void TWinPARCFAT::InitForm() {
  TWinTabelle::InitForm();
  // Set after the base class's initialisation, so that this value is the one that stays.
  KeyState[kePrint] = true;
}

void TWinPARCFAT::FormShow() {
  // Forces a fresh read of the settings each time the window is shown, since LoadSetup otherwise
  // keeps the first ones. It comes before the base class's FormShow so that anything started there
  // finds them loaded.
  setupLoaded_ = false;
  LoadSetup();
  TWinTabelle::FormShow();
  // The company settings the proposals come from, when they are empty.
  if (const QStringList notices = FeeSetupNotices(setup_); !notices.isEmpty())
    ShowErrorBox(notices.join(QStringLiteral("\n\n")), 1);
}

// The result is emptied first, so *invoice never keeps data of an earlier one. No id, or a Master
// closed or without rows, gives that empty invoice and true, as having nothing to show is no
// error; false means a failed read, already shown to the operator.
bool TWinPARCFAT::ReadInvoice(qint64 iddoc, FeeInvoice* invoice) {
  *invoice = FeeInvoice();
  if (iddoc <= 0 || !Master->Active() || Master->IsEmpty()) return true;
  CompanyContext company = CurrentCompanyContext();
  if (Outcome r = ReadFeeInvoice(company, !FinalMode(), iddoc, invoice); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return true;
}

// Reads the invoice of Master's current row ahead of its display, so that a failure is known
// before the controls change. The id is kept beside it for onAfterRead to compare; after a failure
// nothing is staged.
bool TWinPARCFAT::StageRecord() {
  stagedInvoice_.reset();
  stagedId_ = DocumentOfHeader(*Master);
  FeeInvoice invoice;
  if (!ReadInvoice(stagedId_, &invoice)) return false;
  stagedInvoice_ = std::move(invoice);
  return true;
}

void TWinPARCFAT::LoadSetup() {
  if (setupLoaded_) return;
  CompanyContext company = CurrentCompanyContext();
  if (Outcome r = LoadFeeBillingSetup(company, &setup_); !r) ShowErrorBox(r.Message());
  // Marked as loaded even after a failure: the many callers would otherwise repeat the same error
  // box at each recomputation. The next showing of the window tries again.
  setupLoaded_ = true;
}

// Fills a new invoice with the switches and rates of the settings. They are set quietly because
// the rows of the invoice shown before are still in the grid and would be computed with them; the
// rows are then emptied and the totals replaced.
void TWinPARCFAT::NewInvoiceDefaults() {
  LoadSetup();
  CompanyContext company = CurrentCompanyContext();
  FeeInvoice invoice;
  NewFeeInvoiceDefaults(setup_, company.Today(), invoice);
  quiet_ = true;
  OKCLIRIT->SetValue(invoice.figures.OKCLIRIT ? -1 : 0);
  PERCRIT->SetValue(Currency::FromDouble(invoice.figures.PERCRIT));
  OKCLICPA->SetValue(invoice.figures.OKCLICPA ? -1 : 0);
  PERCCPA->SetValue(Currency::FromDouble(invoice.figures.PERCCPA));
  PAGATA->SetValue(0);
  quiet_ = false;
  ShowRows({});
  ShowFigures(invoice);
}

void TWinPARCFAT::ProposeNumber() {
  // A number is proposed only for a new final invoice; one already saved keeps its own even if its
  // year is changed.
  if (!FinalMode() || Config->StatusForm() != sfNEW) return;
  LoadSetup();
  CompanyContext company = CurrentCompanyContext();
  const int year = ANNO->Value().toInt();
  // An empty or unreadable year converts to 0 and leaves the number as it is.
  if (year > 0) NRDOC->SetValue(QString::number(NextFeeInvoiceNumber(company, setup_, year)));
}

bool TWinPARCFAT::StartNew(bool keepValues) {
  // The fields emptied for the new invoice are no change of the operator:
  // the rows and the date of the invoice shown before are not questioned.
  clearing_ = true;
  const bool started = TWinTabelle::StartNew(keepValues);
  clearing_ = false;
  return started;
}

// Works in two parts. The client's address is shown at each change, also outside editing; the
// client's proposals for switches, rows and totals follow only when the change is the operator's,
// or when ConvertProforma calls here on purpose.
void TWinPARCFAT::ClientChanged() {
  const QString client = CODCLI->Value().trimmed();
  {
    // The address the invoice is sent to.
    FeeClientAddress address;
    CompanyContext company = CurrentCompanyContext();
    ShowOnFailure(ReadFeeClientAddress(company, client, &address));
    CODCLI_IND->SetValue(address.INDANA);
    CODCLI_CAP->SetValue(address.CAP);
    CODCLI_CITTA->SetValue(address.CITTA);
    CODCLI_PR->SetValue(address.PR);
  }
  if (!Config->EditMode() || quiet_ || clearing_) return;
  LoadSetup();
  CompanyContext company = CurrentCompanyContext();
  FeeInvoice invoice = CurrentInvoice();
  // Kept because ApplyFeeInvoiceClient may put other rows in invoice; this copy is what the
  // operator's no brings back.
  const QList<FeeInvoiceRow> before = invoice.rows;
  if (Outcome r = ApplyFeeInvoiceClient(company, setup_, client, convertingFrom_ != 0, invoice); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  // Rows already on the invoice go only when the operator says so.
  bool replace = convertingFrom_ == 0;

  // An empty grid is filled without asking, and a conversion neither asks nor replaces. If the
  // operator has three rows and answers no, those three return to invoice and the totals are
  // computed again, since the ones in hand belong to the rows proposed for the client.
  if (replace && !before.isEmpty() &&
      !AskConfirmation(QStringLiteral("Sostituire le righe della parcella con le voci della scheda promemoria del "
                                      "cliente ?"))) {
    replace = false;
    invoice.rows = before;
    if (Outcome r = ComputeFeeInvoiceTotals(company, setup_, invoice); !r) ShowErrorBox(r.Message());
  }
  quiet_ = true;
  OKCLIRIT->SetValue(invoice.figures.OKCLIRIT ? -1 : 0);
  quiet_ = false;
  if (replace) ShowRows(invoice.rows);
  ShowFigures(invoice);
}

void TWinPARCFAT::ShowRows(const QList<FeeInvoiceRow>& rows) {
  // The former state is put back at the end instead of a plain false, so a caller that had already
  // turned the events off finds them still off.
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  {
    // The inner block ends before the events return, so whatever the grid does when its controls
    // are enabled again still happens with them off.
    DisabledControls quiet(PARCFATRIG_MEM);
    PARCFATRIG_MEM.EmptyTable();
    for (const FeeInvoiceRow& row : rows) {
      PARCFATRIG_MEM.Append();
      // A row not numbered yet leaves the field null instead of showing a 0.
      if (row.NRRIG > 0) PARCFATRIG_MEM.FieldByName(QStringLiteral("NRRIG"))->SetAsInteger(row.NRRIG);
      PARCFATRIG_MEM.FieldByName(QStringLiteral("CODTAR"))->SetAsString(row.CODTAR);
      PARCFATRIG_MEM.FieldByName(QStringLiteral("DES"))->SetAsString(row.DES);
      PARCFATRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->SetAsFloat(row.IMPORTO.ToDouble());
      PARCFATRIG_MEM.FieldByName(QStringLiteral("OKMEM"))->SetAsString(row.OKMEM);
      PARCFATRIG_MEM.Post();
    }
    if (!PARCFATRIG_MEM.IsEmpty()) PARCFATRIG_MEM.First();
  }
  Lista->DisableEvent = events;
}

// Reads the grid's rows by walking the memory table, which moves its current row; the bookmark
// taken before the walk brings it back.
QList<FeeInvoiceRow> TWinPARCFAT::Rows() {
  // A row still being typed is not in the table until posted, and would be missing from the totals
  // and from the save.
  if (PARCFATRIG_MEM.State() == dsEdit || PARCFATRIG_MEM.State() == dsInsert) PARCFATRIG_MEM.Post();
  QList<FeeInvoiceRow> rows;
  const TBookmark here = PARCFATRIG_MEM.GetBookmark();
  for (PARCFATRIG_MEM.First(); !PARCFATRIG_MEM.Eof(); PARCFATRIG_MEM.Next()) {
    const QString code = Field(PARCFATRIG_MEM, "CODTAR").trimmed();
    // A row without a code is not part of the invoice: codes A, blank and B give two rows.
    if (code.isEmpty()) continue;
    rows.append({PARCFATRIG_MEM.FieldByName(QStringLiteral("NRRIG"))->AsInteger(), code,
                 Field(PARCFATRIG_MEM, "DES").trimmed(),
                 Currency::FromDouble(PARCFATRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->AsFloat()),
                 Field(PARCFATRIG_MEM, "OKMEM").trimmed().toUpper()});
  }
  // The current row stays selected.
  if (!PARCFATRIG_MEM.IsEmpty()) PARCFATRIG_MEM.GotoBookmark(here);
  return rows;
}

// Gathers what the operator can enter, trimmed, into a new invoice. Of the figures only the
// switches and rates are filled; the amounts stay at their initial values until
// ComputeFeeInvoiceTotals is called, so a caller must compute before it shows or saves them.
FeeInvoice TWinPARCFAT::CurrentInvoice() {
  FeeInvoice invoice;
  invoice.proForma = !FinalMode();
  invoice.IDDOC = IDDOC->Value().toLongLong();
  invoice.CODCLI = CODCLI->Value().trimmed();
  invoice.ANNO = ANNO->Value().trimmed();
  invoice.SERIE = SERIE->Value().trimmed();
  invoice.NRDOC = FinalMode() ? NRDOC->Value().toInt() : 0;
  invoice.DATDOC = DATDOC->Value().date();
  invoice.PAGATA = PAGATA->Value() != 0;
  FeeInvoiceFigures& f = invoice.figures;
  f.OKCLIRIT = OKCLIRIT->Value() != 0;
  f.PERCRIT = PERCRIT->Value().ToDouble();
  f.OKCLICPA = OKCLICPA->Value() != 0;
  f.PERCCPA = PERCCPA->Value().ToDouble();
  invoice.rows = Rows();
  invoice.address = {CODCLI_IND->Value().trimmed(), CODCLI_CAP->Value().trimmed(), CODCLI_CITTA->Value().trimmed(),
                     CODCLI_PR->Value().trimmed()};
  return invoice;
}

// Leaves at once outside editing, while the window sets its own controls, and while ShowRows fills
// the grid, when totals of half the rows would be computed.
void TWinPARCFAT::Recompute() {
  if (!Config->EditMode() || quiet_ || Lista->DisableEvent) return;
  LoadSetup();
  CompanyContext company = CurrentCompanyContext();
  FeeInvoice invoice = CurrentInvoice();
  if (Outcome r = ComputeFeeInvoiceTotals(company, setup_, invoice); !r) ShowErrorBox(r.Message());
  ShowFigures(invoice);
}

void TWinPARCFAT::ShowFigures(const FeeInvoice& invoice) {
  const FeeInvoiceFigures& f = invoice.figures;
  // The flag ends as false whatever it was before, so a caller that needs quiet after this call
  // must set it again.
  quiet_ = true;
  ONORARI->SetValue(f.ONORARI);
  RIMBORSI->SetValue(f.RIMBORSI);
  CPA->SetValue(f.CPA);
  IVA->SetValue(f.IVA);
  TOTFATT->SetValue(f.TOTFATT);
  IMPIRPEF->SetValue(f.IMPIRPEF);
  TOTRIT->SetValue(f.TOTRIT);
  NETTO->SetValue(f.NETTO);
  quiet_ = false;
}

// Checks the mark column only; the other columns pass untouched. An unaccepted mark keeps the
// operator on the field.
void TWinPARCFAT::RowFieldValidate(TField* field, bool& abort) {
  if (!Config->EditMode() || field->FieldName().compare(QLatin1String("OKMEM"), Qt::CaseInsensitive) != 0) return;
  const QString mark = field->AsString().trimmed().toUpper();
  if (!IsMemoMark(mark)) {
    ShowErrorBox(QStringLiteral("Barrare con [X] per NON cancellare dopo fatturazione"));
    abort = true;
    return;
  }
  // An accepted mark is stored trimmed and in capitals, "x " becoming "X". Writing only on a
  // difference also ends the matter if the write is validated again: the second time both texts
  // are equal.
  if (mark != field->AsString()) field->SetAsString(mark);
}

// Called by onAfterWrite, inside the window's transaction. It builds the invoice from the
// controls, computes it and gives it to the engine; either failure returns false, which aborts the
// write.
bool TWinPARCFAT::SaveInvoice() {
  LoadSetup();
  CompanyContext company = CurrentCompanyContext();
  FeeInvoice invoice = CurrentInvoice();
  // The totals are the rows' own, whatever the controls showed.
  if (Outcome r = ComputeFeeInvoiceTotals(company, setup_, invoice); !r) {
    ShowWindowError(r.Message());
    return false;
  }
  // Collected here but shown by AfterNewPosted or AfterVarPosted, so that no box waits for the
  // operator while the transaction is open. Clearing first drops the messages of an attempt that
  // failed.
  saveMessages_.clear();
  if (Outcome r = SaveFeeInvoice(company, setup_, invoice, &saveMessages_); !r) {
    ShowWindowError(r.Message());
    return false;
  }
  // A new invoice has its id only now; ShowSaved and PrintRecord take it from this control.
  IDDOC->SetValue(QString::number(invoice.IDDOC));
  ShowFigures(invoice);
  return true;
}

bool TWinPARCFAT::DeleteRecord() {
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = DeleteFeeInvoice(company, !FinalMode(), IDDOC->Value().toLongLong());
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

// The base class may refuse first; then an unsaved invoice and a no from the operator each give
// false before the printer is reached. After a save this is called too, so the question appears
// there as well.
bool TWinPARCFAT::PrintRecord() {
  if (!TWinTabelle::PrintRecord()) return false;
  const qint64 id = IDDOC->Value().toLongLong();
  if (id == 0) {
    ShowErrorBox(QStringLiteral("Occorre selezionare la parcella da stampare"));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Stampa la parcella corrente?"))) return false;
  return PrintInvoice && PrintInvoice(id);
}

void TWinPARCFAT::ShowSaved() {
  // The saved invoice becomes the current row.
  try {
    Master->Requery();
    // The key's two parts, the kind and the id, in the index's order. An exception here or in the
    // requery is passed over, as the invoice is already saved and only the row selected is at
    // stake.
    Master->Seek({QString::number(mode_), IDDOC->Value().toLongLong()}, TMAdoTable::SeekMode::FirstEq);
  } catch (const std::exception&) {
  }
}

// The saved invoice is made current first, then the messages are shown, and the print is offered
// last. Without LastNewDone only the messages appear. The exchange empties saveMessages_, so none
// is shown twice.
void TWinPARCFAT::AfterNewPosted() {
  if (LastNewDone) ShowSaved();
  ShowNotices(std::exchange(saveMessages_, {}));
  if (LastNewDone) PrintRecord();
}

// The same order as after a new invoice, without a test, since the changed invoice already exists.
void TWinPARCFAT::AfterVarPosted() {
  ShowSaved();
  ShowNotices(std::exchange(saveMessages_, {}));
  PrintRecord();
}

// Starts a new invoice from a pro-forma: the pro-forma is read before anything on screen changes,
// then come the client, the switches, the rows and the totals. An id of 0 or an edit in progress
// gives false and leaves the window as it was.
bool TWinPARCFAT::ConvertProforma(qint64 proformaId) {
  if (proformaId == 0 || Config->EditMode()) return false;
  CompanyContext company = CurrentCompanyContext();
  FeeInvoice proForma;
  if (!ReadFeeInvoice(company, true, proformaId, &proForma)) return false;
  if (!StartNew(false)) return false;
  // Set once the new invoice is open and before the client: ClientChanged reads it to leave the
  // rows alone and not to ask about them.
  convertingFrom_ = proformaId;
  quiet_ = true;
  CODCLI->SetValue(proForma.CODCLI);
  // With quiet_ set, the change event of CODCLI goes no further than the address; the direct call
  // below then does the full work once, with the flag off.
  quiet_ = false;
  ClientChanged();
  quiet_ = true;
  // The pro-forma's switches replace the memo card's.
  OKCLIRIT->SetValue(proForma.figures.OKCLIRIT ? -1 : 0);
  PERCRIT->SetValue(Currency::FromDouble(proForma.figures.PERCRIT));
  OKCLICPA->SetValue(proForma.figures.OKCLICPA ? -1 : 0);
  PERCCPA->SetValue(Currency::FromDouble(proForma.figures.PERCCPA));
  quiet_ = false;
  // Goes over the pro-forma's rows against the client's memo card before they are shown, so the
  // grid receives them as the engine returns them. An error is shown and the conversion goes on.
  if (Outcome r = FindProformaRowsOnMemoCard(company, proForma.CODCLI, proForma.rows); !r) ShowErrorBox(r.Message());
  ShowRows(proForma.rows);
  // The switches and rows above were set without events, so the totals are still those from
  // ClientChanged until this call, which needs quiet_ to be off again.
  Recompute();
  return true;
}

void TWinPARCFAT::ConversionClick() {
  // Repeats what the button's visibility and enabled state already express, so a click that
  // arrives during an edit starts nothing.
  if (!FinalMode() || Config->EditMode()) return;
  const qint64 chosen = ChooseProforma ? ChooseProforma() : 0;
  if (chosen != 0) ConvertProforma(chosen);
}

}  // namespace crv
