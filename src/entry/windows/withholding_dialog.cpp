/*
 * Collects, recomputes and confirms the withholding data of one document, either handed over by a
 * window or typed as a journal entry. figures_ is the working copy that the number fields only
 * mirror; record_ is the copy last loaded or confirmed, and changes on OK, not while typing. The
 * usual path is LoadForDocument or Clear, then SetDocument, then Execute, which applies defaults,
 * shows the dialog and stores the result; HandTo passes that to the writer and WrittenWith takes
 * back what was written. Two guards keep handlers quiet while code fills the fields: SilentScope
 * on Config, and applying_, which the handlers that recompute test themselves.
 */
#include "entry/windows/withholding_dialog.h"

#include "entry/engine/vat_document.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "entry/windows/withholding_payment_dialog.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "entry/engine/tax_payment_rules.h"
#include "entry/engine/withholding_document_fit.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/withholding_records.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

// An empty date field gives an invalid QDate, which the callers here test or store as "no date".
QDate DateOf(TMEditDate* edit) { return edit->Value().date(); }

// The taxable amount of a document's excluded VAT rows (kind 4): the
// expenses not subject to withholding.
Currency ExcludedTaxable(const TMemDataSet* vatRows) {
  // Without rows the total is zero. With rows of kind 4 for 100 and 50 and one of another kind for
  // 1000, the result is 150.
  Currency excluded;
  if (!vatRows) return excluded;
  // Walking the rows moves the dataset's cursor, hence the cast. The values are not changed, and
  // the guard below puts the cursor back where the owner had it.
  auto& rows = const_cast<TMemDataSet&>(*vatRows);
  DisabledControls quiet(rows, DisabledControls::RestorePosition);
  for (rows.First(); !rows.Eof(); rows.Next())
    if (rows.FieldByName(QStringLiteral("TIVA"))->AsInteger() == 4)
      excluded += Currency::FromDouble(rows.FieldByName(QStringLiteral("IMP"))->AsFloat());
  return excluded;
}

// No counterpart gives an empty key rather than a bare prefix, so that ConfirmedFor never compares
// the record with half a key.
QString PercipientKey(const SideDialogDocument& d) {
  return d.CODCLIFOR.isEmpty() ? QString() : SideRecordDocumentOf(d).KEYCONTO;
}

// The view the program shows of an F24 until the tax forms install theirs:
// the key and the payments it holds.
void ShowF24Plainly(const QString& year, const QString& form, const QString& key) {
  // When the payments can't be read, the failure message takes their place in the box, so the key
  // is shown in either case.
  CompanyContext company = CurrentCompanyContext();
  QString payments;
  if (Outcome r = DescribeF24Payments(company, key, &payments); !r) payments = r.Message();
  ShowErrorBox(QStringLiteral("Modello %1 anno %2, riferimento %3\r%4").arg(form, year, key, payments));
}

}  // namespace

// One hook shared by all instances of the dialog: installing another viewer changes what
// F24Clicked opens everywhere.
std::function<void(const QString&, const QString&, const QString&)> TWinDlgCompter::ShowF24Form = ShowF24Plainly;

// Builds the fields and ties them to the computing methods. Handlers are attached after all fields
// exist, because each of them may repaint or read fields other than its own.
TWinDlgCompter::TWinDlgCompter(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgCompter");
  setWindowTitle(QStringLiteral("Documento soggetto a ritenuta"));
  BOK->setText(QStringLiteral("salva"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;

  auto* box = new QVBoxLayout(LayoutArea());
  PANEL_TOP = new QFrame(LayoutArea());
  PANEL_TOP->setObjectName("PANEL_TOP");
  box->addWidget(PANEL_TOP);
  // The second row is the journal's own: a document gives its account.
  auto* topBox = new QVBoxLayout(PANEL_TOP);
  topBox->setContentsMargins(0, 0, 0, 0);
  auto* firstRow = new QWidget(PANEL_TOP);
  // Kept as a member because FormShow shows or hides the whole row according to OKGIOCON.
  journalRow_ = new QWidget(PANEL_TOP);
  topBox->addWidget(firstRow);
  topBox->addWidget(journalRow_);
  topBox->addStretch(1);
  RegisterFormRows top(this, firstRow, 2);
  CODFOR = top.Code("CODFOR", QStringLiteral("Percipiente ..."), 6, QStringLiteral("FORNITO"));
  CODFOR->HelpOnLine = QStringLiteral("Codice fornitore");
  CODFOR->PTableNew = true;
  CODFOR->Required = true;
  DATDOC = top.Date("DATDOC", QStringLiteral("Data docum."));
  DATDOC->Required = true;
  TOTFATT = top.Number("TOTFATT", QStringLiteral("Totale documento"), 2, 12);
  RegisterFormRows second(this, journalRow_, 2);
  NOSOGG = second.Number("NOSOGG", QStringLiteral("di cui non sogg."), 2, 12);
  NOSOGG->HelpOnLine = QStringLiteral("di cui non soggette ( ad. es. rimborsi spese )");
  CONTOECO = second.Account("CONTOECO", QStringLiteral("Contropartita imputazione economica"));

  auto* area = new QWidget(LayoutArea());
  box->addWidget(area, 1);
  RegisterFormRows r(this, area);
  CODRIT = r.Code("CODRIT", QStringLiteral("Codice ritenuta"), 6, QStringLiteral("CODRIT"));
  CODRIT->PTableNew = true;
  CODRIT->Required = true;
  TIPOPREV = r.Choice("TIPOPREV", QStringLiteral("Trattamento previdenziale"), SocialSecurityChoices());
  r.Row();
  DES = r.Upper("DES", QStringLiteral("Descrizione causale"), 30);
  r.Row();
  ONORARI = r.Number("ONORARI", QStringLiteral("onorario/provvigioni"), 2, 12);
  RIMBORSI = r.Number("RIMBORSI", QStringLiteral("spese non sogg."), 2, 12);
  IVA = r.Number("IVA", QStringLiteral("iva"), 2, 12);
  r.Row();
  PERCIMP = r.Number("PERCIMP", QStringLiteral("% Imp.le"), 2, 6);
  PERCIMP->HelpOnLine = QStringLiteral("Percentuale imponibile soggetto a ritenuta");
  IMPCPA = r.Number("IMPCPA", QStringLiteral("imponibile cpa"), 2, 12);
  PERCCPA = r.Number("PERCCPA", QStringLiteral("% cpa"), 2, 6);
  CPA = r.Number("CPA", QStringLiteral("importo cpa"), 2, 12);
  r.Row();
  r.Heading(QStringLiteral("ritenuta / trattenuta"));
  IMPIRPEF = r.Number("IMPIRPEF", QStringLiteral("imponibile"), 2, 12);
  IMPIRPEF->HelpOnLine = QStringLiteral("Imponibile irpef soggetto a ritenuta");
  PERCRIT = r.Number("PERCRIT", QStringLiteral("% rit."), 2, 6);
  TOTRIT = r.Number("TOTRIT", QStringLiteral("IRPEF"), 2, 12);
  r.Row();
  IMPENASARCO = r.Number("IMPENASARCO", QStringLiteral("ENASARCO"), 2, 12);
  PERCENASARCO = r.Number("PERCENASARCO", QString(), 2, 6);
  ENASARCO = r.Number("ENASARCO", QString(), 2, 12);
  MESEENASARCO = r.Text("MESEENASARCO", QStringLiteral("Mese / Anno "), 3);
  ANNOENASARCO = r.Text("ANNOENASARCO", QString(), 4);
  r.Row();
  PERCINPS = r.Number("PERCINPS", QStringLiteral("INPS gest. straord."), 2, 6);
  INPS = r.Number("INPS", QString(), 2, 12);
  INPSAZ = r.Number("INPSAZ", QStringLiteral("carico ditta"), 2, 12);
  r.Row();
  IMPENPALS = r.Number("IMPENPALS", QStringLiteral("ENPALS"), 2, 12);
  PERCENPALS = r.Number("PERCENPALS", QString(), 2, 6);
  ENPALS = r.Number("ENPALS", QString(), 2, 12);
  ENPALSDITTA = r.Number("ENPALSDITTA", QStringLiteral("carico ditta"), 2, 12);
  r.Row();
  SALDO = r.Number("SALDO", QStringLiteral("Saldo ( Totdoc - Trattenute )"), 2, 12);
  r.Row();
  DATPAG = r.Date("DATPAG", QStringLiteral("Data pag.to\r\nfattura / prestaz."));
  DATVER = r.Date("DATVER", QStringLiteral("Data vers. rit."));
  TOTRITVER = r.Number("TOTRITVER", QStringLiteral("Importo versato"), 2, 12);
  r.Row();
  BVERSRIT = new QPushButton(QStringLiteral("Estremi versamento"), area);
  BVERSRIT->setObjectName("BVERSRIT");
  BVERSRIT->setToolTip(QStringLiteral("Inserisci / modifica\r\ndata pagamento ed\r\nestremi versamento ritenuta"));
  r.Add(BVERSRIT);
  BFISC_F24 = new QPushButton(QStringLiteral("Visualizza mod. F24"), area);
  BFISC_F24->setObjectName("BFISC_F24");
  BFISC_F24->setToolTip(QStringLiteral("Visualizza modello F24 relativo \r\nal versamento della ritenuta .."));
  r.Add(BFISC_F24);
  r.Stretch();

  // These four are results of the chain or totals of the document: they take no focus and can't be
  // typed, yet they still belong to the list below so that ShowFigures can fill them.
  for (TMEditNum* shown : {ONORARI, RIMBORSI, IVA, IMPCPA}) {
    shown->NotEnableVar = true;
    shown->setFocusPolicy(Qt::NoFocus);
  }
  // This list and the table in ShowFigures must hold the same names. ShowFigures looks each name
  // up in numbers_ and uses the pointer at once, so a field present there and absent here would be
  // a null pointer. TOTRITVER stays out because it is payment data, not one of the figures.
  for (TMEditNum* edit : {TOTFATT, NOSOGG, ONORARI, RIMBORSI, IVA, PERCIMP, IMPCPA, PERCCPA, CPA, IMPIRPEF, PERCRIT,
                          TOTRIT, IMPENASARCO, PERCENASARCO, ENASARCO, PERCINPS, INPS, INPSAZ, IMPENPALS, PERCENPALS,
                          ENPALS, ENPALSDITTA, SALDO}) {
    const QString name = edit->objectName();
    numbers_.insert(name, edit);
    edit->OnChangeValue = [this, name, edit](QObject*, double, double) { NumberChanged(name, edit); };
  }
  // Outside edit mode, or while the code itself is filling fields, a changed value must not start
  // a new computation.
  CODRIT->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode() && !applying_) CodritChanged();
  };
  TIPOPREV->OnChangeValue = [this](QObject*, int, int) {
    if (Config->EditMode() && !applying_) TipoprevChanged();
  };
  // The supplier is typed only in journal mode; in a document it comes with CODANA, and
  // ApplyDefaults takes care of its defaults.
  CODFOR->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode() && !applying_ && OKGIOCON) CodforChanged();
  };
  DATVER->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { UpdateButtons(); };
  // Queued because TotritverLeft closes the dialog: the field must first finish its own exit
  // handling.
  TOTRITVER->OnExitEnter = [this](QObject*, bool&) {
    QMetaObject::invokeMethod(this, [this] { TotritverLeft(); }, Qt::QueuedConnection);
  };
  connect(BVERSRIT, &QPushButton::clicked, this, [this] { PaymentDataClicked(); });
  connect(BFISC_F24, &QPushButton::clicked, this, [this] { F24Clicked(); });
  // Replaceable from outside. When the payment dialog is cancelled it returns false and leaves
  // saved untouched, so PaymentDataClicked changes nothing.
  OpenPaymentData = [this](qint64 iddoc, WithholdingPaymentData* saved) {
    TWinDlgVersRit dialog(this);
    if (!dialog.Execute(iddoc)) return false;
    *saved = dialog.Saved();
    return true;
  };
  Config->FocusNEW = CODRIT;
  Config->FocusVAR = CODRIT;
  resize(1000, 560);
}

// ---------------------------------------------------------------- values

TWinDlgCompter::Snapshot TWinDlgCompter::Take() const {
  // Copies all that the operator can change, for Put to restore after a cancel. The numbers and
  // TIPOPREV travel inside figures; only the other fields are read from the screen.
  Snapshot s;
  s.figures = figures_;
  s.CODFOR = CODFOR->Value();
  s.CONTOECO = CONTOECO->Value();
  s.CODRIT = CODRIT->Value();
  s.DES = DES->Value();
  s.MESEENASARCO = MESEENASARCO->Value();
  s.ANNOENASARCO = ANNOENASARCO->Value();
  s.DATDOC = DateOf(DATDOC);
  s.DATPAG = DateOf(DATPAG);
  s.DATVER = DateOf(DATVER);
  s.TOTRITVER = TOTRITVER->Value();
  return s;
}

// Counterpart of Take: a field added to one must be added to the other, or a cancel would leave it
// changed. Handlers stay silent, since the restored figures already agree with each other.
void TWinDlgCompter::Put(const Snapshot& s) {
  SilentScope silent(Config);
  figures_ = s.figures;
  CODFOR->SetValue(s.CODFOR);
  CONTOECO->SetValue(s.CONTOECO);
  CODRIT->SetValue(s.CODRIT);
  DES->SetValue(s.DES);
  MESEENASARCO->SetValue(s.MESEENASARCO);
  ANNOENASARCO->SetValue(s.ANNOENASARCO);
  DATDOC->SetValue(s.DATDOC);
  DATPAG->SetValue(s.DATPAG);
  DATVER->SetValue(s.DATVER);
  TOTRITVER->SetValue(s.TOTRITVER);
  ShowFigures();
}

// Copies figures_ to the screen, one way only. Anything typed must therefore be in figures_ before
// this runs, or it is overwritten with the old value.
void TWinDlgCompter::ShowFigures() {
  // The computed values are shown without setting their handlers off: the
  // chain already ran every step that follows.
  const bool was = applying_;
  // The earlier value is put back at the end instead of false, since callers such as NumberChanged
  // and ShowRecord are still inside their own applying section when this returns.
  applying_ = true;
  {
    SilentScope silent(Config);
    static const QHash<QString, Currency WithholdingFigures::*> fields = {
        {"TOTFATT", &WithholdingFigures::TOTFATT},         {"NOSOGG", &WithholdingFigures::NOSOGG},
        {"ONORARI", &WithholdingFigures::ONORARI},         {"RIMBORSI", &WithholdingFigures::RIMBORSI},
        {"IVA", &WithholdingFigures::IVA},                 {"PERCIMP", &WithholdingFigures::PERCIMP},
        {"IMPCPA", &WithholdingFigures::IMPCPA},           {"PERCCPA", &WithholdingFigures::PERCCPA},
        {"CPA", &WithholdingFigures::CPA},                 {"IMPIRPEF", &WithholdingFigures::IMPIRPEF},
        {"PERCRIT", &WithholdingFigures::PERCRIT},         {"TOTRIT", &WithholdingFigures::TOTRIT},
        {"IMPENASARCO", &WithholdingFigures::IMPENASARCO}, {"PERCENASARCO", &WithholdingFigures::PERCENASARCO},
        {"ENASARCO", &WithholdingFigures::ENASARCO},       {"PERCINPS", &WithholdingFigures::PERCINPS},
        {"INPS", &WithholdingFigures::INPS},               {"INPSAZ", &WithholdingFigures::INPSAZ},
        {"IMPENPALS", &WithholdingFigures::IMPENPALS},     {"PERCENPALS", &WithholdingFigures::PERCENPALS},
        {"ENPALS", &WithholdingFigures::ENPALS},           {"ENPALSDITTA", &WithholdingFigures::ENPALSDITTA},
        {"SALDO", &WithholdingFigures::SALDO},
    };
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
      numbers_.value(it.key())->SetValue(figures_.*(it.value()));
    // The choice is repainted too, so figures_.TIPOPREV has to be current before any call, not
    // just the amounts.
    TIPOPREV->SetValue(figures_.TIPOPREV);
  }
  applying_ = was;
}

// Takes one typed number into figures_, runs the steps that depend on it and repaints all the
// fields. With applying_ set, the repainting can't come back here for the computed ones.
void TWinDlgCompter::NumberChanged(const QString& field, TMEditNum* edit) {
  if (!Config->EditMode() || applying_) return;
  applying_ = true;
  const Currency value = edit->Value();
  if (field == QLatin1String("TOTFATT") || field == QLatin1String("NOSOGG")) {
    (field == QLatin1String("TOTFATT") ? figures_.TOTFATT : figures_.NOSOGG) = value;
    // In a document the fees come from its own totals, so a new TOTFATT moves just the balance. In
    // journal mode the total and NOSOGG are the source of the fees, so the whole split is taken
    // again.
    if (OKGIOCON || field == QLatin1String("NOSOGG")) TakeJournalTotals(figures_, OKGIOCON, settings_);
    else RunWithholdingSteps(figures_, kStepSaldo, settings_);
  } else {
    ChangeWithholdingField(figures_, field, value, settings_);
    // The fields without a computation of their own keep what was typed.
    if (field == QLatin1String("INPSAZ")) figures_.INPSAZ = value;
    if (field == QLatin1String("ENPALSDITTA")) figures_.ENPALSDITTA = value;
    if (field == QLatin1String("SALDO")) figures_.SALDO = value;
  }
  ShowFigures();
  applying_ = false;
}

// Puts the rates of the chosen code in place of those in figures_. An unknown code or a failed
// read leaves the figures as they are. It ends with applying_ false whatever it was before, so it
// must be called outside an applying section.
void TWinDlgCompter::CodritChanged() {
  CompanyContext company = CurrentCompanyContext();
  WithholdingCodeRates rates;
  if (Outcome r = ReadWithholdingCodeRates(company, CODRIT->Value(), &rates); !r || !rates.found) return;
  applying_ = true;
  figures_.PERCRIT = rates.PERCRIT;
  figures_.PERCIMP = rates.PERCIMP;
  // The two sets of steps are joined and run once, after both rates are in, so no step works on
  // one new rate and one old.
  RunWithholdingSteps(figures_, StepsAfterChangeOf("PERCIMP") | StepsAfterChangeOf("PERCRIT"), settings_);
  ShowFigures();
  applying_ = false;
}

// Applies the chosen social-security handling to the figures. Like CodritChanged, it clears
// applying_ at the end and must be called outside an applying section.
void TWinDlgCompter::TipoprevChanged() {
  CompanyContext company = CurrentCompanyContext();
  SupplierWithholding supplier;
  // Only a supplier has a CPA rate of its own to read. For a customer, or no percipient, the rate
  // passed below is that of an empty SupplierWithholding.
  if (kind_ == QLatin1String("F")) ShowOnFailure(ReadSupplierWithholding(company, CODFOR->Value(), &supplier));
  applying_ = true;
  const QString description =
      ApplySocialSecurity(figures_, TIPOPREV->Value(), company.Paracon(), supplier.PERCCPA, settings_);
  ShowFigures();
  // The proposed description fills a blank field and never replaces one already there.
  if (DES->Value().trimmed().isEmpty() && !description.isEmpty()) {
    SilentScope silent(Config);
    DES->SetValue(description);
  }
  applying_ = false;
}

// Brings in the key, code and handling of the supplier typed in a journal entry. The fields are
// set silently and the two handlers then called by hand, so each runs once and in a known order.
void TWinDlgCompter::CodforChanged() {
  CompanyContext company = CurrentCompanyContext();
  SupplierWithholding supplier;
  if (Outcome r = ReadSupplierWithholding(company, CODFOR->Value(), &supplier); !r || !supplier.found) return;
  CODANA = supplier.KEYCONTO;
  {
    SilentScope silent(Config);
    CODRIT->SetValue(supplier.CODRIT);
    // Needed before CodritChanged: its ShowFigures repaints TIPOPREV from figures_, and would
    // otherwise put the previous handling back before TipoprevChanged reads the field.
    figures_.TIPOPREV = supplier.TIPOPREV;
    TIPOPREV->SetValue(supplier.TIPOPREV);
  }
  CodritChanged();
  TipoprevChanged();
}

// The settings depend on CODANA, so ApplyDefaults calls this once the percipient is known and
// before any step of the chain uses them.
void TWinDlgCompter::ReadSettings() {
  CompanyContext company = CurrentCompanyContext();
  if (Outcome r = ReadWithholdingChainSettings(company, CODANA, &settings_); !r) ShowErrorBox(r.Message());
}

// Fills in what the document, the supplier or the company suggests, in a fixed order: percipient,
// settings, code, handling, fees, payment date. Later steps compute with what earlier ones set.
// callerState matters only for blanks, which are filled when adding.
void TWinDlgCompter::ApplyDefaults(int callerState) {
  CompanyContext company = CurrentCompanyContext();
  const bool adding = callerState == sfNEW;
  // 1. the percipient
  if (OKGIOCON) {
    kind_ = QStringLiteral("F");
  } else if (CODANA.startsWith(QLatin1String("F-"), Qt::CaseInsensitive)) {
    kind_ = QStringLiteral("F");
    SilentScope silent(Config);
    // The key is the kind, a dash and the code: "F-0012" gives "0012" in the field.
    CODFOR->SetValue(CODANA.mid(2));
  } else if (CODANA.startsWith(QLatin1String("C-"), Qt::CaseInsensitive)) {
    kind_ = QStringLiteral("C");
    SilentScope silent(Config);
    // The field holds supplier codes, so for a customer it stays empty and CODANA alone identifies
    // the percipient.
    CODFOR->SetValue(QString());
  } else {
    kind_.clear();
  }
  ReadSettings();
  // 2. and 3. the withholding code and the social-security handling
  QString code = CODRIT->Value().trimmed();
  // Held in a local because CodritChanged, below, repaints the TIPOPREV field from figures_.
  int tipoprev = TIPOPREV->Value();
  if (kind_ == QLatin1String("F")) {
    SupplierWithholding supplier;
    ShowOnFailure(ReadSupplierWithholding(company, CODFOR->Value(), &supplier));
    // Another supplier than the one last loaded or confirmed replaces both code and handling, even
    // if they were filled. With the same supplier, what is there stays, and only blanks are filled
    // when adding.
    if (CODFOR->Value() != rememberedSupplier_) {
      code = supplier.CODRIT;
      tipoprev = supplier.TIPOPREV;
    } else if (adding) {
      if (code.isEmpty()) code = supplier.CODRIT;
      if (tipoprev == 0) tipoprev = supplier.TIPOPREV;
    }
  } else if (kind_ == QLatin1String("C") && adding) {
    // A customer has no withholding code of its own here; the company's parameters supply it.
    if (code.isEmpty()) code = company.Paracon().CODRIT.trimmed();
    if (tipoprev == 0) tipoprev = company.Paracon().TIPOPREV;
  }
  // The rates are read again only if the code really changes. Reopening a document with the same
  // code therefore keeps a percentage the operator typed over the code's.
  if (code != CODRIT->Value().trimmed()) {
    {
      SilentScope silent(Config);
      CODRIT->SetValue(code);
    }
    CodritChanged();
  }
  if (tipoprev != figures_.TIPOPREV) {
    {
      SilentScope silent(Config);
      TIPOPREV->SetValue(tipoprev);
    }
    TipoprevChanged();
  }
  // 4. and 5. the fees
  applying_ = true;
  // SetDocument takes no fee totals for a journal entry, so its figures are recomputed from what
  // they already hold. A document's fees are taken afresh from the totals at each showing.
  if (OKGIOCON) {
    if (!DATDOC->Value().isValid()) {
      SilentScope silent(Config);
      // A date already typed is kept; the registration date is just the first proposal.
      DATDOC->SetValue(DATREG);
    }
    RunWithholdingSteps(figures_, StepClosure(kStepImpCpa | kStepCpa | kStepImpIrpef | kStepSaldo), settings_);
  } else {
    TakeDocumentFees(figures_, taxableTotal_, excludedTotal_, vatTotal_, settings_);
    SilentScope silent(Config);
    CONTOECO->SetValue(QString());
  }
  ShowFigures();
  applying_ = false;
  // 6. paid at once
  if (PaidAtOnce && !DATPAG->Value().isValid()) {
    SilentScope silent(Config);
    DATPAG->SetValue(DateOf(DATDOC));
  }
}

// Updates the given record in place from figures_ and the fields. Numbers come from figures_, not
// from the screen, and texts are trimmed so that blanks typed alone count as empty.
void TWinDlgCompter::StoreIntoRecord(TRecCompter& r) const {
  r.OKMOVIVA = OKMOVIVA;
  r.OKGIOCON = OKGIOCON;
  r.TIPOMOV = kind_;
  r.CODANA = CODANA;
  r.DATREG = DATREG;
  r.DES = DES->Value().trimmed();
  StoreWithholdingFigures(figures_, r);
  r.DATDOC = DateOf(DATDOC);
  r.NRDOC = NRDOC;
  r.SERIE = SERIE;
  r.NRPROT = NRPROT;
  r.CODRIT = CODRIT->Value().trimmed();
  r.MESEENASARCO = MESEENASARCO->Value().trimmed();
  r.ANNOENASARCO = ANNOENASARCO->Value().trimmed();
  r.CONTOECO = CONTOECO->Value().trimmed();
  r.DATPAG = DateOf(DATPAG);
  r.DATVERS = DateOf(DATVER);
  r.TOTRITVER = TOTRITVER->Value();
}

// Fills figures_, the members and the fields from a stored row without computing anything, so the
// amounts appear as they were saved even if today's rates differ. The journal or document mode is
// not read from the row: it stays as the caller set it.
void TWinDlgCompter::ShowRecord(const TRecCompter& r) {
  SilentScope silent(Config);
  const bool was = applying_;
  applying_ = true;
  figures_ = LoadWithholdingFigures(r);
  kind_ = r.TIPOMOV;
  CODANA = r.CODANA;
  DATREG = r.DATREG;
  NRDOC = r.NRDOC;
  SERIE = r.SERIE;
  NRPROT = r.NRPROT;
  CODFOR->SetValue(r.CODANA.startsWith(QLatin1String("F-"), Qt::CaseInsensitive) ? r.CODANA.mid(2) : QString());
  DATDOC->SetValue(r.DATDOC);
  CODRIT->SetValue(r.CODRIT);
  DES->SetValue(r.DES);
  MESEENASARCO->SetValue(r.MESEENASARCO);
  ANNOENASARCO->SetValue(r.ANNOENASARCO);
  CONTOECO->SetValue(OKGIOCON ? r.CONTOECO : QString());
  DATPAG->SetValue(r.DATPAG);
  DATVER->SetValue(r.DATVERS);
  TOTRITVER->SetValue(r.TOTRITVER);
  ShowFigures();
  applying_ = was;
}

// ---------------------------------------------------------------- protocol

void TWinDlgCompter::SetDocument(const SideDialogDocument& d) {
  // A document without a register type is a journal entry. The mode is settled first, since the
  // rest of this method, ApplyDefaults and FormShow all branch on it.
  iddoc_ = d.IDDOC;
  OKGIOCON = d.TIPOREG.isEmpty();
  OKMOVIVA = !OKGIOCON;
  // An entry without a counterpart keeps the percipient already loaded or typed.
  if (!d.CODCLIFOR.isEmpty()) CODANA = PercipientKey(d);
  DATREG = d.DATREG;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // A journal entry's operator types the document, its date and total in
  // the dialog itself: shown again, they stay as typed.
  if (OKGIOCON) return;
  NRDOC = d.NRDOC;
  SERIE = d.SERIE;
  NRPROT = SideRecordDocumentOf(d).NRPROT;
  // A document paid at once proposes its date as the payment's.
  PaidAtOnce = d.paidAtOnce;
  taxableTotal_ = d.TOTIMP;
  vatTotal_ = d.TOTIVA;
  excludedTotal_ = ExcludedTaxable(d.vatRows);
  SilentScope silent(Config);
  // Set in figures_ as well as in the field: the silent scope keeps NumberChanged from doing it.
  // Nothing is recomputed here; ApplyDefaults does that when the dialog is shown or prepared.
  figures_.TOTFATT = d.TOTFATT;
  TOTFATT->SetValue(d.TOTFATT);
  DATDOC->SetValue(d.DATDOC);
}

// Reads the row of a document and makes it the current state. On failure the dialog is emptied, so
// data of the document loaded before can't be taken for this one's.
Outcome TWinDlgCompter::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  CompanyContext company = CurrentCompanyContext();
  const Outcome read = LoadCompter(company, iddoc, record_);
  // A successful read is not enough: the row must carry the requested id, and the id must be
  // positive.
  if (!read || record_.IDDOC != iddoc || iddoc <= 0) {
    Clear();
    return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  }
  iddoc_ = iddoc;
  // Taken from the row before anything can be edited, as the basis for telling later whether
  // payment data was changed here.
  seen_ = WithholdingSeenIn(record_);
  ShowRecord(record_);
  loaded_ = true;
  // Marks the row's supplier as known, so that ApplyDefaults keeps the code and handling saved in
  // the row.
  rememberedSupplier_ = CODFOR->Value();
  return Outcome::Success();
}

void TWinDlgCompter::HandTo(VatDocumentSides& sides) {
  // What was confirmed, as the journal lines were built from it: the
  // fields keep what a cancelled showing left there.
  // The row as it was shown goes with it: payment data left as shown
  // never overwrite what another station recorded since.
  sides.withholding = VatDocumentSides::Withholding{record_, createPaymentConfirmed_, seen_};
}

// Brings the dialog in line with the row just written. With seen_ renewed too, the next save
// compares against this state and not against the one before it.
void TWinDlgCompter::WrittenWith(qint64 iddoc, const VatDocumentSides& sides) {
  Messages.clear();
  iddoc_ = iddoc;
  confirmed_ = false;
  createPaymentConfirmed_ = false;
  if (!sides.withholding) return;
  // What the row now holds, payment data kept from the company included.
  record_ = sides.withholding->record;
  seen_ = WithholdingSeenIn(record_);
  SilentScope silent(Config);
  DATPAG->SetValue(record_.DATPAG);
  DATVER->SetValue(record_.DATVERS);
  TOTRITVER->SetValue(record_.TOTRITVER);
}

// showing_ counts because FormValid asks this while the dialog is still open, before confirmed_ is
// set. A loaded row counts through its CODANA.
bool TWinDlgCompter::IsConfirmedFor(int) const {
  return showing_ || confirmed_ || !record_.CODANA.trimmed().isEmpty();
}

// Tells whether the data still suits the document as it stands now. In document mode a changed
// date, number or total can make an earlier confirmation lapse.
bool TWinDlgCompter::ConfirmedFor(const SideDialogDocument& d) const {
  if (!IsConfirmedFor(0)) return false;
  // Data confirmed for another counterpart must be seen again.
  if (!d.CODCLIFOR.isEmpty() && !CODANA.isEmpty() && CODANA.mid(2) != d.CODCLIFOR) return false;
  if (OKGIOCON || showing_) return true;
  // A document's withholding is of its fees as they now stand.
  WithholdingDocumentFacts facts;
  // Built from the same parts of the document that SetDocument takes over, excluded rows included;
  // a value treated differently in the two places would make a fresh confirmation look outdated.
  facts.CODANA = PercipientKey(d);
  facts.DATREG = d.DATREG;
  facts.DATDOC = d.DATDOC;
  facts.NRDOC = d.NRDOC;
  facts.SERIE = d.SERIE;
  facts.NRPROT = SideRecordDocumentOf(d).NRPROT;
  facts.TOTFATT = d.TOTFATT;
  facts.taxable = d.TOTIMP;
  facts.excluded = ExcludedTaxable(d.vatRows);
  facts.vat = d.TOTIVA;
  facts.paidAtOnce = d.paidAtOnce;
  return WithholdingDescribesDocument(record_, facts);
}

// Returns to the state with no row loaded. figures_ is reset through Put with an empty snapshot,
// which clears the fields along with it.
void TWinDlgCompter::Clear() {
  confirmed_ = toSave_ = journalAffected_ = false;
  loaded_ = false;
  rememberedSupplier_.clear();
  f24Code_.clear();
  iddoc_ = 0;
  createPaymentConfirmed_ = false;
  Messages.clear();
  record_ = TRecCompter();
  seen_ = WithholdingAsSeen();
  Snapshot empty;
  if (!Prepared) PrepareForm();
  Put(empty);
  kind_.clear();
}

// ---------------------------------------------------------------- showing

bool TWinDlgCompter::Execute(bool editing, int callerState) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  editing_ = editing;
  // Looked up again at each showing. If there is no payment record or it can't be read, the code
  // stays empty and UpdateButtons disables the F24 button.
  f24Code_.clear();
  if (!record_.CODVERS.trimmed().isEmpty()) {
    CompanyContext company = CurrentCompanyContext();
    TRecVersTrib payment;
    if (LoadVersTrib(company, record_.CODVERS.trimmed(), payment)) f24Code_ = payment.CODF24.trimmed();
  }
  if (!editing) {
    SetStatus(sfNORMAL);
    Config->SetControlsViewMode();
    BOK->setVisible(false);
  } else {
    // Taken before the defaults are applied, so that a cancel takes those back too.
    undo_ = Take();
    SetStatus(sfVAR);
    Config->SetControlsVarMode();
    Config->SetNrChangeNormal(0);
    ApplyDefaults(callerState);
    // The defaults become the starting values and the counters go back to zero; changes counted
    // from here on are the operator's.
    Config->StoreOriginalValues();
    Config->SetNrChangeNormal(0);
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  UpdateButtons();
  // Must be set before the modal loop, as Confirm and FormValid run inside it and would refuse a
  // first entry otherwise.
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  if (ok) {
    // The comparison below needs the record as it was, so the copy precedes StoreIntoRecord.
    const TRecCompter before = record_;
    StoreIntoRecord(record_);
    confirmed_ = true;
    toSave_ = true;
    // The defaults count as much as what was typed: fees or a code taken
    // from the document change the lines as a typed rate does.
    if (Config->NrChangeNormal() > 0 || Config->IsChangeData() || WithholdingMovesJournal(before, record_))
      journalAffected_ = true;
    rememberedSupplier_ = CODFOR->Value();
    // Asked now, before any save opens its transaction.
    const QString question = WithholdingPaymentQuestion(record_);
    // An empty question means there is nothing to ask, and no payment is then created.
    createPaymentConfirmed_ = !question.isEmpty() && AskConfirmation(question);
  } else if (editing) {
    // record_ needs no undoing, since only OK writes to it. After mere viewing nothing is reset,
    // which keeps the journalAffected_ that PaymentDataClicked may have set.
    Put(undo_);
    journalAffected_ = false;
  }
  SetStatus(sfNORMAL);
  // Viewing hides the button, and the same dialog object is shown again later.
  BOK->setVisible(true);
  return ok;
}

// Does without a screen what Execute does on OK, except that it asks no question about a payment.
// The given rates are applied after the defaults, so they win over those of the code and the
// supplier.
bool TWinDlgCompter::PrepareForDocument(bool applyCpa, double cpaRate) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ApplyDefaults(sfNEW);
  applying_ = true;
  // With applyCpa and a rate of 0, neither branch runs and the rate left by the defaults stands.
  if (applyCpa && cpaRate > 0) ChangeWithholdingField(figures_, "PERCCPA", Currency::FromDouble(cpaRate), settings_);
  else if (!applyCpa) ChangeWithholdingField(figures_, "PERCCPA", Currency(), settings_);
  // Zero is a valid rate here; only a negative value means none. With a code at 20 and 4 pending,
  // PERCRIT becomes 4, and the reset to -1 leaves the next document with its code's rate.
  if (PendingWithholdingRate >= 0) {
    ChangeWithholdingField(figures_, "PERCRIT", Currency::FromDouble(PendingWithholdingRate), settings_);
    PendingWithholdingRate = -1;
  }
  ShowFigures();
  applying_ = false;
  StoreIntoRecord(record_);
  SetStatus(sfNORMAL);
  confirmed_ = true;
  toSave_ = true;
  return true;
}

// Adapts the top panel to the mode at each showing, since one dialog may serve both viewing and
// editing.
void TWinDlgCompter::FormShow() {
  TWinDialog::FormShow();
  PANEL_TOP->setFixedHeight(OKGIOCON ? 80 : 40);
  journalRow_->setVisible(OKGIOCON);
  // Supplier, date, total and account are open only to someone editing a journal entry; in a
  // document they belong to the window that owns it.
  const bool journalEdit = OKGIOCON && editing_;
  for (TMEdit* e : std::initializer_list<TMEdit*>{CODFOR, DATDOC, TOTFATT, CONTOECO}) {
    e->setReadOnly(!journalEdit);
    if (journalEdit) e->SetEditableStyle(); else e->SetReadOnlyStyle();
  }
  NOSOGG->setReadOnly(!OKGIOCON || !editing_);
  if (OKGIOCON && editing_) NOSOGG->SetEditableStyle(); else NOSOGG->SetReadOnlyStyle();
  CONTOECO->Required = OKGIOCON;
  // For a customer's document the field is empty and read-only, so requiring it would make the
  // dialog impossible to confirm.
  CODFOR->Required = OKGIOCON;
  TMEdit* focus = journalEdit ? static_cast<TMEdit*>(CODFOR) : static_cast<TMEdit*>(CODRIT);
  // Queued so that the focus is set once the showing is over and isn't taken away by it.
  QMetaObject::invokeMethod(this, [focus] { focus->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// Payment data can be opened only while viewing a saved document with a supplier. Once the payment
// has an F24 to show, that button is closed and the F24 one opens instead.
void TWinDlgCompter::UpdateButtons() {
  BVERSRIT->setEnabled(!editing_ && !CODFOR->Value().trimmed().isEmpty() && iddoc_ > 0);
  // A code too short to hold the year opens nothing.
  const bool f24 = !F24YearOfCode(f24Code_).isEmpty();
  BFISC_F24->setEnabled(f24);
  if (f24) BVERSRIT->setEnabled(false);
}

bool TWinDlgCompter::FormValid() {
  if (!IsConfirmedFor(0)) return false;
  // The three values are checked together, as they are on screen, because record_ still holds the
  // earlier ones.
  const QString refusal = CheckWithholdingPaymentData({DateOf(DATPAG), DateOf(DATVER), TOTRITVER->Value()});
  if (!refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  return TWinDialog::FormValid();
}

// Common check for new and changed data. The field being typed in is committed first, or its last
// value would escape both the checks and the figures.
bool TWinDlgCompter::Confirm() {
  if (!CommitCurrentField()) return false;
  // Tested before the general check of required fields so that the operator gets this specific
  // message.
  if (OKGIOCON && CONTOECO->Value().trimmed().isEmpty()) {
    ShowErrorBox(QStringLiteral("Indicare la contropartita di imputazione economica"));
    return false;
  }
  if (!Config->CheckRequiredFields() || !FormValid()) return false;
  return true;
}

// Leaving the last field ends the dialog: as OK when editing, as cancel when viewing.
void TWinDlgCompter::TotritverLeft() {
  CODRIT->setFocus(Qt::OtherFocusReason);
  CODRIT->selectAll();
  if (editing_) BOKClick();
  else BCANCELClick();
}

// Works on the saved row, hence the need for an id. The result goes into the fields, record_ and
// seen_ alike: if record_ kept the old values, a later HandTo would pass them on, and if seen_
// did, the new ones would look like unsaved changes.
void TWinDlgCompter::PaymentDataClicked() {
  if (!OpenPaymentData || iddoc_ <= 0) return;
  hide();
  WithholdingPaymentData saved;
  if (OpenPaymentData(iddoc_, &saved)) {
    SilentScope silent(Config);
    DATPAG->SetValue(saved.DATPAG);
    DATVER->SetValue(saved.DATVERS);
    TOTRITVER->SetValue(saved.TOTRITVER);
    record_.DATPAG = saved.DATPAG;
    record_.DATVERS = saved.DATVERS;
    record_.TOTRITVER = saved.TOTRITVER;
    // Saved there: the company holds them, and the operator sees them.
    seen_.data = saved;
    journalAffected_ = true;
  }
  show();
}

// The year comes out of the payment's code itself; a code that yields none opens nothing, as does
// an empty hook.
void TWinDlgCompter::F24Clicked() {
  const QString year = F24YearOfCode(f24Code_);
  if (year.isEmpty() || !ShowF24Form) return;
  ShowF24Form(year, QStringLiteral("F24"), f24Code_);
}

}  // namespace crv
