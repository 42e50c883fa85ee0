/*
 * Edits the Intrastat data of one document: header fields on a goods tab and a services tab, above
 * a grid of lines held in memory. A caller passes the document with SetDocument or reads a stored
 * one with LoadForDocument, runs the dialog with Execute, tests with ConfirmedFor whether the
 * confirmation still fits, and collects the result with HandTo. OKSERVIZI decides which group of
 * fields counts in editing, loading and handing over. MOVINTRA_SAVE holds the lines to put back on
 * cancel, and loading_ keeps the change hooks quiet while code fills the form.
 */
#include "entry/windows/intrastat_dialog.h"

#include "entry/engine/vat_document.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QFileInfo>

#include "books/company_context.h"
#include "books/company_values.h"
#include "data/ado_connection.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "entry/engine/intrastat_rules.h"
#include "entry/windows/documentation_viewer.h"
#include "framework/dataset_model.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/posting_records.h"

namespace crv {

namespace {
// Kind "2" selects the customer table and the sales lines; any other value falls to the supplier
// table and the purchase lines.
bool IsSale(const QString& kind) { return kind == QLatin1String("2"); }
const QColor kIntraNomenclatureTint(0xE2, 0xE4, 0xDA);
}  // namespace

TWinDlgIntra::TWinDlgIntra(const QString& kind, QWidget* parent) : TRowGridDialog(parent), Kind(kind) {
  setObjectName("WinDlgIntra");
  Config->DisableCaFree = true;
  // Both sets get the same structure, because Execute saves the lines in the second and puts them
  // back from it.
  DefineIntraLineSet(MOVINTRA_MEM);
  DefineIntraLineSet(MOVINTRA_SAVE);

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  FormRows r(this, area);
  // The kind is fixed for the dialog's life: the captions follow it once.
  const IntraKind labels = IntraKindOf(kind);
  CODDITTA = r.Shown("CODDITTA", labels.counterpartLabel, 6);
  STATO = r.Shown("STATO", QStringLiteral("Stato ..."), 2);
  STATO->HelpOnLine = QStringLiteral("Codice stato ( IT = Italia )");
  DATREG = r.Date("DATREG", QStringLiteral("Data registraz."));
  DATREG->HelpOnLine = QStringLiteral("Data documento");
  TOTIMP = r.Number("TOTIMP_", QStringLiteral("Totale imponibile"), 2, 12);
  TOTIMP->HelpOnLine = QStringLiteral("Totale imponibile documento");
  // These two repeat the document's own values, so they are read-only and the Tab key skips them.
  for (TMEdit* shown : std::initializer_list<TMEdit*>{DATREG, TOTIMP}) {
    shown->SetReadOnlyStyle();
    shown->setFocusPolicy(Qt::NoFocus);
  }
  r.Row();
  OKSERVIZI = r.Check("OKSERVIZI", QStringLiteral("Barrare in caso di servizi"));
  OKSERVIZI->HelpOnLine = QStringLiteral("Barrare la casella in caso di servizi");
  // The nomenclature and service-code documents of the tax package, when
  // they are installed.
  DocumentationFolder = crv::DocumentationFolder(DataRoot, QString::fromLatin1(ProgramYear));
  BHELP = new QPushButton(QStringLiteral("Consulta documentaz."), area);
  BHELP->setObjectName("BHELP");
  BHELP->setToolTip(QStringLiteral("Consulta documentazione\nnomenclature, e codici servizio"));
  BHELP->setFocusPolicy(Qt::NoFocus);
  // The folder is looked for once, when the dialog is built.
  BHELP->setEnabled(QFileInfo(DocumentationFolder).isDir());
  r.Add(BHELP);
  connect(BHELP, &QPushButton::clicked, this, [this] {
    TWinViewDoc viewer(this);
    viewer.ShowFolder(DocumentationFolder, QString::fromLatin1(ProgramYear));
  });

  TabControl = new QTabWidget(area);
  TabControl->setObjectName("TabControl");
  auto* goods = new QWidget(TabControl);
  auto* services = new QWidget(TabControl);
  // The order of the tabs matters: Execute opens index 0 for goods and index 1 for services.
  TabControl->addTab(goods, QStringLiteral("&1 Beni"));
  TabControl->addTab(services, QStringLiteral("&2 Servizi"));
  r.Layout()->addWidget(TabControl);

  FormRows g(this, goods);
  PROV = g.Upper("PROV", labels.provLabel, 2);
  ORIG = g.Upper("ORIG", labels.origLabel, 2);
  DEST = g.Upper("DEST", labels.destLabel, 2);
  g.Row();
  NAT = g.Choice("NAT", QStringLiteral(" Natura della transizione ..."), IntraNatureChoices());
  NAT->HelpOnLine = QStringLiteral("Natura della transizione");
  g.Row();
  TRASPORTO = g.Choice("TRASPORTO", QStringLiteral("Trasporto ..."), IntraTransportChoices());
  TRASPORTO->HelpOnLine = QStringLiteral("Modalità di trasporto");
  COD = g.Choice("COD", QStringLiteral("Condizioni di consegna ..."), IntraDeliveryChoices());
  COD->HelpOnLine = QStringLiteral("Condizioni di consegna");
  g.Stretch();

  FormRows s(this, services);
  // The number and series are only shown here; SetServiceMode composes the editable NRFATT from
  // them.
  NRDOC = s.Shown("NRDOC", QStringLiteral("Num.doc /serie"), 8);
  NRDOC->HelpOnLine = QStringLiteral("Numero documento del fornitore ( ultime 8 cifre )");
  SERIE = s.Shown("SERIE", QString(), 1);
  SERIE->HelpOnLine = QStringLiteral("Serie documento");
  DATDOC = s.Date("DATDOC", QStringLiteral("Data fattura"));
  DATDOC->HelpOnLine = QStringLiteral("Data documento");
  DATDOC->SetReadOnlyStyle();
  DATDOC->setFocusPolicy(Qt::NoFocus);
  NRFATT = s.Upper("NRFATT", QStringLiteral("Numero fattura"), 15);
  NRFATT->HelpOnLine = QStringLiteral("Numero fattura completo da riportare sul modello intrastat");
  s.Row();
  MODEROG = s.Choice("MODEROG", QStringLiteral("Modalità di erogazione"), IntraSupplyModeChoices());
  MODEROG->HelpOnLine = QStringLiteral("Modalità di erogazione del servizio");
  MODINC = s.Choice("MODINC", QStringLiteral("Modalità incasso"), IntraPaymentModeChoices());
  MODINC->HelpOnLine = QStringLiteral("Modalità di incasso o pagamento");
  PP = s.Upper("PP", QStringLiteral("paese di pagamento"), 2);
  PP->HelpOnLine = QStringLiteral("Codice paese di pagamento");
  s.Stretch();

  ListaIntra = new TMDBGrid(area, Config);
  ListaIntra->setObjectName("ListaIntra");
  ListaIntra->NotReadTable = true;
  ListaIntra->NotWriteTable = true;
  ListaIntra->SetDataSet(&MOVINTRA_MEM);
  // TypeInput and HelpOnLine are plain lists filled by position, one entry for each row of this
  // table. The order of the rows therefore decides which grid column gets which input rule and
  // help text.
  struct Column {
    const char* name;
    const char* title;
    const char* input;
    const char* help;
  };
  static const Column columns[] = {
      {"TOT", "Totale", "#,I", "Totale merce"},
      {"TOTVAL", "Totale in valuta", "#,2", "Totale in valuta"},
      {"NOMENC", "Nomenclatura", "B", "Sigla nomeclatura combinata"},
      {"MASSA", "Massa netta", "!,2", "Massa netta"},
      {"UNIT", "Unità suppl.", "!,2", "Unità supplementare"},
      {"VALSTAT", "Valore statist.", "#,2", "Valore statistico"},
  };
  for (const Column& c : columns) {
    for (TMemDataSet* set : {&MOVINTRA_MEM, &MOVINTRA_SAVE})
      set->FieldByName(QString::fromLatin1(c.name))->DisplayLabel = QString::fromUtf8(c.title);
    ListaIntra->TypeInput << QString::fromLatin1(c.input);
    ListaIntra->HelpOnLine << QString::fromUtf8(c.help);
  }
  StyleGrid(ListaIntra);
  // The first column in bold, the nomenclature tinted.
  for (TGridColumn& c : ListaIntra->Model()->Columns()) {
    // These looks are applied after StyleGrid so that they have the last word. The bold font
    // starts from the column's own font, or from the grid's when the column has none, and so keeps
    // family and size.
    if (c.FieldName.compare(QStringLiteral("TOT"), Qt::CaseInsensitive) == 0) {
      QFont font = c.Font.value_or(ListaIntra->font());
      font.setBold(true);
      c.Font = font;
    }
    if (c.FieldName.compare(QStringLiteral("NOMENC"), Qt::CaseInsensitive) == 0) c.Color = kIntraNomenclatureTint;
  }
  r.Layout()->addWidget(ListaIntra, 1);
  r.Row();
  TOTIMPRIP = r.Number("TOTIMPRIP_", QStringLiteral("Totale valori ripartiti ->"), 2, 12);
  TOTIMPRIP->HelpOnLine = QStringLiteral("Totale imponibile ripartito");
  TOTVALRIP = r.Number("TOTVALRIP_", QString(), 2, 12);
  TOTVALRIP->HelpOnLine = QStringLiteral("Totale in valuta ripartito");
  for (TMEditNum* total : {TOTIMPRIP, TOTVALRIP}) {
    total->SetReadOnlyStyle();
    total->setFocusPolicy(Qt::NoFocus);
  }

  // Only a change outside loading switches the mode. The loading code sets the fields of both
  // groups itself, and clearing them from here would undo part of that.
  OKSERVIZI->OnChangeValue = [this](QObject*, bool, bool services) {
    if (!loading_) SetServiceMode(services);
  };
  // ShowTotals walks through the whole set and moves the current record, which must not happen in
  // the middle of a field change. The queued call runs it once control is back in the event loop,
  // and Qt drops the call if the dialog is gone by then.
  ListaIntra->onFieldChange = [this](TField* field) {
    const QString name = field->FieldName().toUpper();
    if (!loading_ && (name == QLatin1String("TOT") || name == QLatin1String("TOTVAL")))
      QMetaObject::invokeMethod(this, [this] { ShowTotals(); }, Qt::QueuedConnection);
  };
  SetOperationKind();
  resize(760, 460);
}

// Called by the constructor and again by each Execute. PROV is emptied before it is disabled, so
// no value stays behind in a field the operator cannot reach.
void TWinDlgIntra::SetOperationKind() {
  const IntraKind k = IntraKindOf(Kind);
  setWindowTitle(k.caption);
  PROV->HelpOnLine = k.provHelp;
  ORIG->HelpOnLine = k.origHelp;
  DEST->HelpOnLine = k.destHelp;
  if (!k.provEnabled) PROV->SetValue(QString());
  PROV->setEnabled(k.provEnabled);
}

// The table name is one of two fixed words, while the counterpart's code travels as a query
// parameter. A null STATO becomes empty text.
QString TWinDlgIntra::CounterpartCountry() const {
  CompanyContext company = CurrentCompanyContext();
  const QString table = IsSale(Kind) ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
  return company.Connection()
      .SelectValue(QStringLiteral("SELECT STATO FROM %1 WHERE COD = ?").arg(table), {CounterpartCode})
      .toString()
      .trimmed();
}

// The counterpart, registration date and total are only kept in members; InitDefaults copies them
// into the fields at the next editing run. Until then CODDITTA and DATREG still hold the values
// ConfirmedFor has to compare with the document. The number, series and document date go straight
// into their fields.
void TWinDlgIntra::SetDocument(const SideDialogDocument& d) {
  CounterpartCode = d.CODCLIFOR;
  DocRegistrationDate = d.DATREG;
  DocTaxableTotal = d.TOTIMP;
  if (!Prepared) PrepareForm();
  loading_ = true;
  NRDOC->SetValue(d.NRDOC);
  SERIE->SetValue(d.SERIE);
  DATDOC->SetValue(d.DATDOC);
  loading_ = false;
}

void TWinDlgIntra::AppendLine(Currency total, const QString& nomenclature) {
  MOVINTRA_MEM.Append();
  MOVINTRA_MEM.FieldByName("TOT")->SetValue(total.ToDouble());
  // Without a nomenclature the field is not written at all, rather than being set to empty text.
  if (!nomenclature.isEmpty()) MOVINTRA_MEM.FieldByName("NOMENC")->SetValue(nomenclature);
  MOVINTRA_MEM.Post();
}

// Fills the header from the members set by SetDocument and, for a document without lines, proposes
// the goods fields and a first line. It acts in edit mode only, so Execute calls it after
// OpenForChanging.
void TWinDlgIntra::InitDefaults() {
  if (!Config->EditMode()) return;
  CODDITTA->SetValue(CounterpartCode);
  STATO->SetValue(CounterpartCountry());
  DATREG->SetValue(DocRegistrationDate);
  TOTIMP->SetValue(DocTaxableTotal);
  // Existing lines mean the fields were filled before, so the proposals below must not replace
  // them.
  if (!MOVINTRA_MEM.IsEmpty()) return;
  const IntraDefaults d = IntraDefaultsFor(Kind, STATO->Value(), CompanyProvince, DocTaxableTotal);
  PROV->SetValue(d.PROV);
  ORIG->SetValue(d.ORIG);
  DEST->SetValue(d.DEST);
  NAT->SetValue(d.NAT);
  AppendLine(d.lineTotal, QString());
}

// Recalls the choices remembered for this counterpart. It needs CODDITTA filled and replaces the
// NAT proposed by InitDefaults, so it has to run after it.
void TWinDlgIntra::LoadLastValues() {
  CompanyContext company = CurrentCompanyContext();
  const IntraLastValues v = LoadIntraLastValues(company, Kind, CODDITTA->Value());
  OKSERVIZI->SetValue(v.services);
  NAT->SetValue(v.NAT);
  TRASPORTO->SetValue(v.TRASPORTO);
  MODEROG->SetValue(v.MODEROG);
  COD->SetValue(v.COD);
  MODINC->SetValue(v.MODINC);
  PP->SetValue(v.PP);
  // The nomenclature belongs to a line and not to the header, so it is kept for Execute to write.
  // An empty one leaves the earlier value in place.
  if (!v.NOMENCL.isEmpty()) lastNomenclature_ = v.NOMENCL;
}

// Opens one group of fields and clears and closes the other, so that no value of the unused mode
// remains. Ticking OKSERVIZI sets NAT, TRASPORTO and COD to 0 and empties PROV, ORIG and DEST;
// unticking it opens them again but does not bring the old values back. NRFATT is composed again
// at each call with services on.
void TWinDlgIntra::SetServiceMode(bool services) {
  NRFATT->setEnabled(services);
  NRFATT->SetValue(services ? IntraInvoiceNumber(NRDOC->Value(), SERIE->Value()) : QString());
  for (TMComboBox* c : {MODEROG, MODINC}) {
    c->setEnabled(services);
    if (!services) c->SetValue(0);
  }
  PP->setEnabled(services);
  if (!services) PP->SetValue(QString());
  for (TMComboBox* c : {NAT, TRASPORTO, COD}) {
    c->setEnabled(!services);
    if (services) c->SetValue(0);
  }
  for (TMEditStr* e : {PROV, ORIG, DEST}) {
    e->setEnabled(!services);
    if (services) e->SetValue(QString());
  }
  // The loop above enables PROV together with ORIG and DEST, so a kind without that field has to
  // close it again.
  if (!services && !IntraKindOf(Kind).provEnabled) PROV->setEnabled(false);
}

// Adds up TOT and TOTVAL over the lines and shows both sums. Rounding is applied once to each sum
// and not to each line: 100.10 and 49.90 make 150.00, which then goes through the company's
// rounding. During loading it does nothing, so callers run it after lowering loading_.
void TWinDlgIntra::ShowTotals() {
  if (loading_) return;
  Currency tot, val;
  const int at = MOVINTRA_MEM.RecNo();
  for (MOVINTRA_MEM.First(); !MOVINTRA_MEM.Eof(); MOVINTRA_MEM.Next()) {
    tot += Currency::FromDouble(MOVINTRA_MEM.FieldByName("TOT")->AsFloat());
    val += Currency::FromDouble(MOVINTRA_MEM.FieldByName("TOTVAL")->AsFloat());
  }
  // The walk ends past the last line, so the operator's line is made current again; an empty set
  // has no position to return to.
  if (at > 0) MOVINTRA_MEM.SetRecNo(at);
  CompanyContext company = CurrentCompanyContext();
  TOTIMPRIP->SetValue(RoundCompanyAmount(company, tot));
  TOTVALRIP->SetValue(RoundCompanyAmount(company, val));
}

// Runs the dialog for viewing or for editing and returns true on OK. The totals and the starting
// tab are set after the fields are filled, because both depend on the lines and on OKSERVIZI.
bool TWinDlgIntra::Execute(bool editing, int callerState) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetOperationKind();
  if (!editing) {
    OpenForViewing();
    TOTIMP->setVisible(false);
  } else {
    // The lines are saved before InitDefaults may add one, so a cancel also takes the proposed
    // line away.
    OpenForChanging(MOVINTRA_MEM, MOVINTRA_SAVE);
    Config->SetIsChangeData(false);
    loading_ = true;
    InitDefaults();
    // Remembered choices are recalled for a new document only; the nomenclature goes into the
    // current line, which for a fresh document is the one InitDefaults has just added.
    if (callerState == sfNEW) {
      LoadLastValues();
      if (!lastNomenclature_.isEmpty() && !MOVINTRA_MEM.IsEmpty()) {
        MOVINTRA_MEM.Edit();
        MOVINTRA_MEM.FieldByName("NOMENC")->SetValue(lastNomenclature_);
        MOVINTRA_MEM.Post();
      }
    }
    loading_ = false;
    // The OKSERVIZI hook was quiet during the filling, so the mode has to be applied here by hand.
    SetServiceMode(OKSERVIZI->Value());
    BOK->setVisible(true);
    TOTIMP->setVisible(true);
  }
  ShowTotals();
  TabControl->setCurrentIndex(OKSERVIZI->Value() ? 1 : 0);
  const bool ok = ShowModal() == mrOk;
  if (ok) {
    confirmed_ = toSave_ = true;
    journalAffected_ = false;
  } else if (editing) {
    // Putting the lines back would otherwise set off the field hooks; the totals are computed once
    // afterwards.
    loading_ = true;
    PutBack(MOVINTRA_MEM, MOVINTRA_SAVE);
    loading_ = false;
    ShowTotals();
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

// Empties the dialog and drops the confirmation, so ConfirmedFor returns false until the next OK.
// LoadForDocument also uses it when a read fails.
void TWinDlgIntra::ClearDocument() {
  confirmed_ = toSave_ = journalAffected_ = false;
  if (!Prepared) PrepareForm();
  loading_ = true;
  for (TMEditStr* e : {CODDITTA, STATO, PROV, ORIG, DEST, NRFATT, PP}) e->SetValue(QString());
  for (TMComboBox* c : {NAT, TRASPORTO, COD, MODEROG, MODINC}) c->SetValue(0);
  OKSERVIZI->SetValue(false);
  DATREG->SetValue(QDate());
  MOVINTRA_MEM.EmptyTable();
  loading_ = false;
  ShowTotals();
}

// Reads the stored header and lines of a document into the dialog. The kind chooses between the
// sales and the purchase reader, and both fill MOVINTRA_MEM directly.
Outcome TWinDlgIntra::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  CompanyContext company = CurrentCompanyContext();
  loading_ = true;
  TRecIntra h;
  const Outcome read = IsSale(Kind) ? LoadIntraVenLines(company, iddoc, h, MOVINTRA_MEM)
                                    : LoadIntraAcqLines(company, iddoc, h, MOVINTRA_MEM);
  loading_ = false;
  // A failed read may leave part of the lines in the set, so everything is cleared before the
  // failure is returned with its fixed text.
  if (!read) {
    ClearDocument();
    return Outcome::Failure(QString::fromUtf8(kIntraReadFailed));
  }
  loading_ = true;
  CODDITTA->SetValue(h.CODANA);
  DATREG->SetValue(h.DATREG);
  // The stored flag decides which group is taken from the record; the other group is set to 0 or
  // empty whatever the record holds. The choice lists' sizes are passed along for decoding the
  // indexes.
  const bool services = DecodeIntraServices(h.OKSERVIZI);
  OKSERVIZI->SetValue(services);
  NAT->SetValue(services ? 0 : DecodeIntraIndex(h.NAT, IntraNatureChoices().size()));
  TRASPORTO->SetValue(services ? 0 : DecodeIntraIndex(h.TRASP, IntraTransportChoices().size()));
  COD->SetValue(services ? 0 : DecodeIntraIndex(h.COD, IntraDeliveryChoices().size()));
  PROV->SetValue(services ? QString() : h.PROV);
  ORIG->SetValue(services ? QString() : h.ORIG);
  DEST->SetValue(services ? QString() : h.DEST);
  NRFATT->SetValue(services ? h.NRFATT : QString());
  // Only a service record supplies this date; for goods the field keeps what SetDocument put
  // there.
  if (services) DATDOC->SetValue(h.DATFATT);
  PP->SetValue(services ? h.PP : QString());
  MODEROG->SetValue(services ? DecodeIntraSupplyMode(h.ME) : 0);
  MODINC->SetValue(services ? DecodeIntraPaymentMode(h.MI) : 0);
  loading_ = false;
  ShowTotals();
  return Outcome::Success();
}

// Packs the header, the lines and the choices to remember into sides. Only the active group is
// written to the header, so the fields of the other one keep the initial values of TRecIntra.
void TWinDlgIntra::HandTo(VatDocumentSides& sides) {
  VatDocumentSides::Intrastat side;
  TRecIntra& h = side.header;
  h.CODANA = CODDITTA->Value();
  h.DATREG = DATREG->Value().date();
  const bool services = OKSERVIZI->Value();
  h.OKSERVIZI = EncodeIntraServices(services);
  if (services) {
    h.NRFATT = NRFATT->Value();
    h.DATFATT = DATDOC->Value().date();
    h.PP = PP->Value();
    h.ME = EncodeIntraSupplyMode(MODEROG->Value());
    h.MI = EncodeIntraPaymentMode(MODINC->Value());
  } else {
    h.PROV = PROV->Value();
    h.ORIG = ORIG->Value();
    h.DEST = DEST->Value();
    h.NAT = EncodeIntraIndex(NAT->Value(), IntraNatureChoices().size());
    h.TRASP = EncodeIntraIndex(TRASPORTO->Value(), IntraTransportChoices().size());
    h.COD = EncodeIntraIndex(COD->Value(), IntraDeliveryChoices().size());
  }
  // This is a pointer to the dialog's own set and not a copy. The lines must be used while the
  // dialog exists and before ClearDocument or another load changes them.
  side.lines = &MOVINTRA_MEM;
  // The choices remembered for the counterpart's next document.
  IntraLastValues v;
  v.services = services;
  v.NAT = NAT->Value();
  v.TRASPORTO = TRASPORTO->Value();
  v.MODEROG = MODEROG->Value();
  v.COD = COD->Value();
  v.MODINC = MODINC->Value();
  v.PP = PP->Value();
  // The first line stands for the whole document when the nomenclature is remembered; it also
  // stays the current line afterwards.
  if (!MOVINTRA_MEM.IsEmpty()) {
    MOVINTRA_MEM.First();
    v.NOMENCL = MOVINTRA_MEM.FieldByName("NOMENC")->AsString().trimmed();
  }
  side.remembered = v;
  sides.intrastat = std::move(side);
}

// Tells whether the last OK still fits the document. Changing the counterpart from 100 to 200
// makes it false. For services the invoice number and date count too, so renumbering the document
// from 12 to 13 calls for a new confirmation, while for goods it does not.
bool TWinDlgIntra::ConfirmedFor(const SideDialogDocument& d) const {
  if (!confirmed_) return false;
  if (CODDITTA->Value() != d.CODCLIFOR || DATREG->Value().date() != d.DATREG) return false;
  if (OKSERVIZI->Value() &&
      (NRFATT->Value() != IntraInvoiceNumber(d.NRDOC, d.SERIE) || DATDOC->Value().date() != d.DATDOC))
    return false;
  return true;
}

QString TWinDlgIntra::RevalidateMessage() const { return QString::fromUtf8(kIntraToConfirm); }

}  // namespace crv
