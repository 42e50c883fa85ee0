/*
 * Holds what the customer and supplier windows have in common; the Supplier flag picks the table,
 * the captions, the default summary account and the linked consultations. Build creates the fields
 * and attaches the handlers, and must run before anything else uses a field. While a record is
 * being added, a VAT number, a tax code or a search result can pull the firm's data from the
 * common register ANACOM. After each write the data flows the other way: AfterWrite updates the
 * register and then the description of the counterparty's account.
 */
#include "ledger/windows/counterparty_window_base.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "data/table_tools.h"
#include "framework/lookups/code_lookups.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "ledger/engine/account_descriptions.h"
#include "ledger/engine/counterparties.h"
#include "ledger/windows/accounts_window_support.h"
#include "ledger/windows/advances_dialog.h"
#include "ledger/windows/balances_window.h"
#include "registry/windows/registry_form.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

QStringList YesNo() { return {QStringLiteral("Si"), QStringLiteral("No")}; }  // -1, 0

}  // namespace

// Only the flag is set here. The fields come from Build, which also calls AddOwnFields and so
// belongs after the construction of the whole window.
TWinCounterparty::TWinCounterparty(bool supplier, QWidget* parent) : TWinTabelle(parent), Supplier(supplier) {}

// Adding is the stricter test: proposing a first field, refusing an existing code, searching the
// register and filling from it are meant for new records. The other handlers ask Editing.
bool TWinCounterparty::Adding() const { return Config->StatusForm() == sfNEW; }
bool TWinCounterparty::Editing() const { return Config->EditMode(); }

// Creates a one-character field that takes X in either case or nothing: "x" and a blank pass, "S"
// is refused. The handler captures the pointer of the field made by this call, so each mark checks
// itself.
TMEditStr* TWinCounterparty::MarkField(FieldRows& r, const QString& name, const QString& caption) {
  TMEditStr* mark = r.Upper(name, caption, 1, 2);
  mark->HelpOnLine = QStringLiteral("Indicare [ X ] oppure vuoto");
  mark->OnValid = [mark](QObject*, bool& abort) {
    const QString v = mark->text().trimmed();
    if (!v.isEmpty() && v.compare(QLatin1String("X"), Qt::CaseInsensitive) != 0) {
      ShowErrorBox(QStringLiteral("Indicare [ X ] oppure vuoto"));
      abort = true;
    }
  };
  return mark;
}

void TWinCounterparty::Build() {
  const QString table = Supplier ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI");
  // Customers and suppliers belong to the current company, whereas the common register is reached
  // through DBGlobal.
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(table);
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = table;
  Config->ClassPrint = table;
  Config->FindKeyName = QStringLiteral("RAGSOC");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("DES");
  Config->FindDefInput = Supplier ? QStringLiteral("Fornitore, B, 30") : QStringLiteral("Cliente, B, 30");

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 6, 7);
  COD->Required = true;
  COD->NotEnableVar = true;
  DES = r.Upper("DES", QStringLiteral("Ragione sociale"), 30);
  DES->Required = true;
  RAGAUX = r.Text("RAGAUX", QString(), 30);
  r.Row();
  INDANA = r.Text("INDANA", QStringLiteral("Indirizzo"), 30);
  CAP = r.Text("CAP", QStringLiteral("Cap"), 5);
  CITTA = r.Text("CITTA", QStringLiteral("Città"), 21);
  PR = r.Upper("PR", QStringLiteral("Pr"), 2, 3);
  STATO = r.Code("STATO", QStringLiteral("Stato ..."), 2, QStringLiteral("STATI"), QStringLiteral("DATI_TABELLE"), 20);
  r.Row();
  PIVA = r.Text("PIVA", QStringLiteral("Partita iva"), 12);
  PIVA->SetInputType(esPIva);
  PIVA->HelpOnLine = QStringLiteral("Partita iva, [F3] - Ricerca in anagrafica comune");
  CODFISC = r.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  CODFISC->HelpOnLine = QStringLiteral("Codice fiscale, [F3] - Ricerca in anagrafica comune, [Ctrl+D] - Copia partita iva");
  PFISICA = r.Choice("PFISICA", Supplier ? QStringLiteral("Tipologia fornitore") : QStringLiteral("Tipologia cliente"),
                     {QStringLiteral("Persona fisica"), QStringLiteral("Soggetto diverso")});
  PFISICA->SetSplit(1);  // -1 a natural person, 0 any other
  r.Row();
  CONTORIEP = r.Upper("CONTORIEP", QStringLiteral("Conto riep."), 8, 9);
  LinkCompanyCode(CONTORIEP, QStringLiteral("SOTTOC"), r.Shown("CONTORIEP_DES", QString(), 30));
  CONTORIEP->Required = true;
  CONTORIEP->HelpOnLine = QStringLiteral("Conto riepilogativo, [F3] - Lista");
  // The account key shown here is what the balances, the advances and the deletion check work on;
  // the first two do nothing while it is empty.
  KEYCONTO = r.Shown("KEYCONTO", QStringLiteral("Conto"), 9);
  KEYCONTO->NotWriteTable = true;
  r.Row();
  ANTICIPI = r.Number("ANTICIPI", QStringLiteral("importo c/anticipi"), 2, 14);
  QPushButton* details = r.Button("BDETTAGLI", QStringLiteral("Dettagli"));
  connect(details, &QPushButton::clicked, this, [this] { ShowAdvanceDetails(); });
  r.Row();
  CODIVA = r.Upper("CODIVA", QStringLiteral("Codice iva"), 4, 5);
  LinkCompanyCode(CODIVA, QStringLiteral("CODIVA"), r.Shown("CODIVA_DES", QString(), 20));
  CODPAG = r.Upper("CODPAG", QStringLiteral("Codice pagamento rateizzazione"), 4, 5);
  LinkCompanyCode(CODPAG, QStringLiteral("PAGAME"), r.Shown("CODPAG_DES", QString(), 20));
  r.Row();
  CONTROPARTITA = r.Upper("CONTROPARTITA", QStringLiteral("sottoconto contropartita"), 8, 9);
  LinkCompanyCode(CONTROPARTITA, QStringLiteral("SOTTOC"), r.Shown("CONTROPARTITA_DES", QString(), 30));
  r.Row();
  NOINTRA = MarkField(r, "NOINTRA", QStringLiteral("Disattiva\r\nrichiesta dati intra -»"));
  NOALL = r.Choice("NOALL", QStringLiteral("Escludi \r\ndagli allegati ....."), YesNo());
  NOALL->SetSplit(1);
  OKBLACKLIST = MarkField(r, "OKBLACKLIST", QStringLiteral("Black list"));
  DISABLE = r.Choice("DISABLE", QStringLiteral("Disattivare"), YesNo());
  DISABLE->SetSplit(1);
  VARDAT = r.Date("VARDAT", QStringLiteral("Data ult. var."));
  VARDAT->NotWriteTable = true;
  VARDAT->SetReadOnlyStyle();
  // Called after the shared fields exist, so the window's own fields follow them in the layout.
  // The handlers below are assigned later and would replace any set there on the same events of
  // the shared fields.
  AddOwnFields(r);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  // A new supplier starts at the VAT number, which may fill in the rest from the common register;
  // a new customer starts at the code, unless FocusFirstField moves on.
  Config->FocusNEW = Supplier ? PIVA : COD;
  Config->FocusVAR = PIVA;
  SetKeyCaption(5, QStringLiteral("Saldi"));

  COD->OnDefault = [this](QObject*) {
    CompanyContext company = CurrentCompanyContext();
    // The field's length is passed along so that the proposed code can respect it.
    COD->SetValue(NextCounterpartyCode(company, Supplier, COD->MaxChars));
  };
  COD->OnValid = [this](QObject*, bool& abort) {
    // Limited to new records, because an existing one would find its own code.
    if (Adding() && !COD->Value().isEmpty())
      abort = RefuseExistingKey(CompanyDatabase(), Master->TableName(), {QStringLiteral("COD")}, {COD->Value()});
  };
  STATO->OnDefault = [this](QObject*) {
    // Italy is proposed only when the table of states contains it, so the default is a code that
    // exists.
    if (CodeExists(QStringLiteral("DATI_TABELLE:STATI"), QStringLiteral("COD"), QStringLiteral("IT")))
      STATO->SetValue(QStringLiteral("IT"));
  };
  // RecParacon has to be loaded before a record is added; FormShow sees to that.
  CONTORIEP->OnDefault = [this](QObject*) { CONTORIEP->SetValue(Supplier ? RecParacon.FORNITORI : RecParacon.CLIENTI); };
  CONTORIEP->OnValid = [this](QObject*, bool& abort) {
    if (!Editing()) return;
    CompanyContext company = CurrentCompanyContext();
    QString refusal;
    const Outcome checked = SummaryAccountRefusal(company, Supplier, CONTORIEP->text().trimmed(), &refusal);
    // A failed check becomes a refusal with its own message, so an account that could not be
    // verified is not accepted.
    if (!checked) refusal = checked.Message();
    if (!refusal.isEmpty()) {
      ShowErrorBox(refusal);
      abort = true;
    }
  };
  PIVA->OnChangeValue = [this](QObject*, const QString&, const QString&) { VatNumberChanged(); };
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!Editing()) return;
    // Filling from the register has its own test for new records, so on an existing one this call
    // does nothing. TaxCodeTyped is kept for a code entered by the operator and not for one set by
    // the program.
    FillFromAnacom(QStringLiteral("CODFISC"), CODFISC->Value());
    if (CODFISC->Focused()) TaxCodeTyped();
  };
  CAP->OnChangeValue = [this](QObject*, const QString&, const QString&) { PostalCodeChanged(); };
  // AfterWrite returns true for success while abort means the opposite, hence the negation.
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !AfterWrite(); };
  resize(980, 600);
}

// Departs from the base window only for a new customer whose code is already filled in. The field
// must be visible and enabled, since a hidden or disabled widget cannot take the focus; in every
// other case the base window decides.
void TWinCounterparty::FocusFirstField() {
  // A new customer whose code is proposed starts at its name and goes on
  // through the address to the tax data, as it is written down.
  if (!Supplier && Adding() && !COD->Value().trimmed().isEmpty() && DES->isVisible() && DES->isEnabled()) {
    DES->setFocus(Qt::OtherFocusReason);
    DES->selectAll();
    return;
  }
  TWinTabelle::FocusFirstField();
}

// Looks first for another counterparty of the same table with this VAT number, and only when there
// is none goes on to the common register. The record's own code is passed so that it is not
// reported as its own duplicate.
void TWinCounterparty::VatNumberChanged() {
  if (!Editing() || PIVA->Value().isEmpty()) return;
  CompanyContext company = CurrentCompanyContext();
  QString other;
  const Outcome checked = OtherCounterpartyWithVat(company, Master->TableName(), PIVA->Value(), COD->Value(), &other);
  if (!checked) {
    ShowErrorBox(checked.Message());
    return;
  }
  if (!other.isEmpty()) {
    // A warning only: the value stays.
    ShowErrorBox(QStringLiteral("Esiste gia' la ditta \r") + other + QStringLiteral("\r") +
                 QStringLiteral("con la stessa p.iva"));
    // A duplicate ends the handler, so nothing is filled in from the register.
    return;
  }
  FillFromAnacom(QStringLiteral("PIVA"), PIVA->Value());
}

void TWinCounterparty::PostalCodeChanged() {
  // Without the focus test, an address taken from the register would have its town replaced by the
  // one looked up from the postal code.
  if (!Editing() || !CAP->Focused()) return;
  Municipality town;
  if (MunicipalityOfPostalCode(DataControl->DBTabelle, CAP->Value(), &town) && town.found) {
    CITTA->SetValue(town.name);
    PR->SetValue(town.province);
  }
}

// Finds a register row by ID, VAT number or tax code and copies it into the form. It is limited to
// new records, so that a correction to an existing one does not overwrite its address.
void TWinCounterparty::FillFromAnacom(const QString& column, const QVariant& value) {
  if (!Adding()) return;
  // The comparison picks which test applies: for ID a number of 0 or less stops here, for the
  // other columns a blank text does.
  if (column == QLatin1String("ID") ? value.toLongLong() <= 0 : value.toString().trimmed().isEmpty()) return;
  QVariantMap row;
  bool found = false;
  if (!FindAnacomRow(DataControl->DBGlobal, column, value, &row, &found) || !found) return;  // silent
  const QString tax = row.value(QStringLiteral("CODFISC")).toString();
  const QString vat = row.value(QStringLiteral("PIVA")).toString();
  // A search by one of the two numbers leaves that number as typed and takes the other only if the
  // register has it: a row found by VAT number with no tax code keeps the tax code already
  // entered. A search by ID takes both, even when blank.
  if (column == QLatin1String("PIVA")) {
    if (!tax.isEmpty()) CODFISC->SetValue(tax);
  } else if (column == QLatin1String("CODFISC")) {
    if (!vat.isEmpty()) PIVA->SetValue(vat);
  } else {
    PIVA->SetValue(vat);
    CODFISC->SetValue(tax);
  }
  TakeAnacomValues(row);
}

// Overwrites the name and address fields with those of the row. Each field's object name is the
// key in the map, so a column absent from the row empties its field. The two tax numbers are not
// touched here because FillFromAnacom treats them differently.
void TWinCounterparty::TakeAnacomValues(const QVariantMap& row) {
  for (TMEditStr* field : {DES, RAGAUX, INDANA, CAP, CITTA, PR, STATO})
    field->SetValue(row.value(field->objectName()).toString());
  // An absent value converts to 0, which stands for any firm other than a natural person.
  PFISICA->SetValue(row.value(QStringLiteral("PFISICA")).toInt());
}

// The counterpart of TakeAnacomValues, with the same object names as keys. It also includes the
// VAT number and the tax code.
QVariantMap TWinCounterparty::AnacomValues() const {
  QVariantMap values;
  for (TMEditStr* field : {PIVA, CODFISC, DES, RAGAUX, INDANA, CAP, CITTA, PR, STATO})
    values.insert(field->objectName(), field->Value());
  values.insert(QStringLiteral("PFISICA"), PFISICA->Value());
  return values;
}

// The two updates carry different weight: a register that cannot be updated gives a message and
// the work goes on, while a missing account description returns false, which the onAfterWrite
// handler turns into an abort.
bool TWinCounterparty::AfterWrite() {
  // The common register follows every save; its failure does not stop it,
  // but the operator learns that the office's register kept the old data.
  if (Outcome r = UpdateAnacom(DataControl->DBGlobal, AnacomValues(), Supplier); !r)
    ShowWindowError(FailureWithReason(QStringLiteral("Anagrafica comune non aggiornata"), r).Message());
  CompanyContext company = CurrentCompanyContext();
  const bool written = Supplier ? UpsertSupplierAccountDescription(company, *Master)
                                : UpsertCustomerAccountDescription(company, *Master);
  if (!written) {
    // The message names the account by its kind and code, so customer 000123 appears as C-000123.
    ShowWindowError(QStringLiteral("Non è possibile aggiornare la descrizione del conto ") +
                    (Supplier ? QStringLiteral("F-") : QStringLiteral("C-")) + COD->Value());
    return false;
  }
  return true;
}

// Handles two shortcuts that depend on the field with the focus and passes all other keys to the
// base window. True tells the caller that the key has been used.
bool TWinCounterparty::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  QWidget* focused = QApplication::focusWidget();
  // Shift is not tested, so Shift+F3 counts as plain F3.
  const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier));
  if (key == Qt::Key_F3 && plain && Adding() && (focused == PIVA || focused == CODFISC)) {
    // The argument says whether the search starts from the tax code or from the VAT number. A
    // result of 0 or less leaves the form unchanged, yet the key still counts as handled.
    const int id = SearchAnacom(focused == CODFISC);
    if (id > 0) FillFromAnacom(QStringLiteral("ID"), id);
    return true;
  }
  if (key == Qt::Key_D && (shift & Qt::ControlModifier) && focused == CODFISC && Editing()) {
    // Useful because Italian companies commonly have a tax code equal to their VAT number. The
    // text is then selected, so typing replaces it.
    CODFISC->setText(PIVA->Value());
    CODFISC->selectAll();
    return true;
  }
  return TWinTabelle::FormKeyDown(key, shift);
}

// With the list docked, the card is brought up before the key is read. A record without an account
// key opens nothing.
void TWinCounterparty::PRESS_F5Click() {
  if (ListDocked && !CardMode) ShowCard(true);
  const QString key = KEYCONTO->Value();
  if (!key.isEmpty()) ShowAccountBalance(key);
}

void TWinCounterparty::ShowAdvanceDetails() {
  const QString key = KEYCONTO->Value();
  if (key.isEmpty()) return;
  // The dialog exists only for the length of this call and is destroyed on return.
  TWinDlgAnticipi dialog(this);
  dialog.ShowAdvances(key);
}

void TWinCounterparty::FormShow() {
  TWinTabelle::FormShow();
  // The parameters are read at every show and before the menu is built, because openItemsOff
  // decides which entries it gets.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // The linked consultations are added once; later shows stop here, otherwise the menu would
  // collect duplicates.
  if (ConsultationAdded[0]) return;
  AddLinkedConsultation(1);  // Mastrini
  // With open items in use a supplier gets 1, 2, 4, 6, 7, 10 and 11, and a customer 1, 2, 3, 5, 8,
  // 9, 10 and 12. With them off only the first and the last remain: 1 and 11, or 1 and 12.
  if (!RecParacon.openItemsOff) {
    AddLinkedConsultation(2);  // Estratti conto
    AUX3MNU->addSeparator();
    if (Supplier) {
      for (int n : {4, 6, 7, 10}) AddLinkedConsultation(n);
    } else {
      AddLinkedConsultation(3);
      AddLinkedConsultation(5);
      AUX3MNU->addSeparator();
      for (int n : {8, 9, 10}) AddLinkedConsultation(n);
    }
  }
  AUX3MNU->addSeparator();
  AddLinkedConsultation(Supplier ? 11 : 12);
}

// The base window is asked first, then the reasons against deletion are gathered into one list.
// DeletionAllowed receives both that list and the outcome of the check, so a check that failed can
// be told apart from one that found no reasons.
bool TWinCounterparty::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QStringList refusals;
  const Outcome checked = CounterpartyDeleteRefusals(company, Supplier, COD->Value(), KEYCONTO->Value(), &refusals);
  return DeletionAllowed(checked, refusals);
}

}  // namespace crv
