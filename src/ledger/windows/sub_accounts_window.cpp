/*
 * Edits the posting accounts of SOTTOC, whose three typed codes are joined into the hidden key
 * COD. Change handlers on the fiscal, multi-year and classification codes fill or clear the fields
 * that depend on them, while ApplyFieldRules sets only what may be typed and seen. FormValid
 * checks the reclassification codes together before a save; the write hooks then rebuild the key
 * and update the account's description. Several rules depend on RecParacon, which FormShow loads
 * before it uses it.
 */
#include "ledger/windows/sub_accounts_window.h"

#include <QMenu>
#include <QVBoxLayout>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "ledger/engine/account_descriptions.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/engine/reclassification_codes.h"
#include "ledger/windows/accounts_window_support.h"
#include "ledger/windows/balances_window.h"
#include "registry/windows/registry_form.h"

namespace crv {
namespace {

TMAdoConnection& SharedTables() { return DataControl->DBTabelle; }

void SetEditable(TMEdit* edit, bool editable) {
  if (editable)
    edit->SetEditableStyle();
  else
    edit->SetReadOnlyStyle();
}

// A reclassification code looked up in the shared tables.
TMEditStr* SharedCode(FieldRows& r, const QString& name, const QString& caption, int width, const QString& table,
                      const QString& shownColumns = QStringLiteral("DES")) {
  // The description shown beside the code comes from the columns named in shownColumns, DES unless
  // the caller asks for others.
  TMEditStr* code = r.Code(name, caption, width, table, QStringLiteral("DATI_TABELLE"), 30);
  code->Link.FieldDes = shownColumns;
  return code;
}

}  // namespace

// The constructor lays out the fields first and attaches the handlers afterwards, since the
// handlers use several fields at once and all of these must exist by then.
TWinSOTTOC::TWinSOTTOC(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinSOTTOC");
  setWindowTitle(QStringLiteral("Sottoconti"));
  ProcedureNo = kSubAccountsProcedure;
  SetKeyCaption(11, QStringLiteral(" Duplica"));  // the framework's copy of the current row
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(QStringLiteral("SOTTOC"));
  Master->SetIndexName(QStringLiteral("FindKey"));
  Config->ClassView = QStringLiteral("SOTTOC");
  Config->ClassPrint = QStringLiteral("SOTTOC");
  Config->FindKeyName = QStringLiteral("FindKey");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  // The three columns here and the three prompts of FindDefInput go together in the same order:
  // ledger, account, sub-account.
  Config->FindFieldName = QStringLiteral("MASTRO;CONTO;SOTTOCONTO");
  Config->FindDefInput = QStringLiteral("Codice mastro, C, 2; Codice conto, C, 2; Codice sottoconto, C, 2");

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  MASTRO = r.Upper("MASTRO", QStringLiteral("Codice mastro"), 2, 3);
  LinkCompanyCode(MASTRO, QStringLiteral("MASTRI"), r.Shown("MASTRO_DES", QString(), 30));
  MASTRO->PTableNew = true;
  MASTRO->HelpOnLine = QStringLiteral("Codice mastro, [F3] - Lista, [F8] - Nuovo");
  r.Row();
  CONTO = r.Upper("CONTO", QStringLiteral("Codice conto"), 2, 3);
  LinkCompanyCode(CONTO, QStringLiteral("CONTI"), r.Shown("CONTO_DES", QString(), 30));
  CONTO->Link.ConstKey1 = MASTRO;  // CONTI.COD is "MM-CC"
  // The %1 stands for the ledger code, which the change handler of MASTRO keeps in WhereP1, so
  // that the list offers only accounts of the chosen ledger.
  CONTO->Link.WhereSubsel = QStringLiteral("MASTRO='%1'");
  CONTO->HelpOnLine = QStringLiteral("Codice conto, [F3] - Lista");
  r.Row();
  SOTTOCONTO = r.Upper("SOTTOCONTO", QStringLiteral("Codice e descrizione"), 2, 3);
  SOTTOCONTO->HelpOnLine = QStringLiteral("Codice sottoconto, [F7] - Nuovo codice automatico");
  DES = r.Text("DES", QString(), 30);
  COD = r.Text("COD", QString(), 8);
  // COD is hidden because it is never typed: UpdateKey derives it from the three codes.
  COD->setVisible(false);
  // The three parts of the key are numeric text, required, and closed to changes once the row
  // exists; another key under the same row would part it from what refers to the old one.
  for (TMEditStr* code : {MASTRO, CONTO, SOTTOCONTO}) {
    code->SetInputType(esTextNum);
    code->Required = true;
    code->NotEnableVar = true;
  }
  r.Row();
  CLASSE = SharedCode(r, "CLASSE", QStringLiteral("Riclassificazione economica"), 6, QStringLiteral("RICAECO"));
  CLASSE->Required = true;
  r.Row();
  CODFISC = SharedCode(r, "CODFISC", QStringLiteral("Riclassificazione fiscale"), 7, QStringLiteral("FISC2007"));
  r.Row();
  RICAFISCIND = SharedCode(r, "RICAFISCIND", QString(), 7, QStringLiteral("FISC2007"));
  PERCIND = r.Number("PERCIND", QStringLiteral("%"), 2, 6);
  r.Row();
  RICADARE = SharedCode(r, "RICADARE", QStringLiteral("Riclassificazione UE dare"), 15, QStringLiteral("RICAUEE"));
  r.Row();
  RICAAVERE = SharedCode(r, "RICAAVERE", QStringLiteral("Riclassificazione UE avere"), 15, QStringLiteral("RICAUEE"));
  r.Row();
  TIPO = r.Choice("TIPO", QStringLiteral("Tipologia / classe sottoconto"),
                  {QStringLiteral("0. Normale"), QStringLiteral("1. Riepilogo clienti"),
                   QStringLiteral("2. Riepilogo fornitori"), QStringLiteral("3. Conto d'ordine")});
  CLASSIFICAZIONE = r.Choice(
      "CLASSIFICAZIONE", QString(),
      {QStringLiteral("0. Normale"), QStringLiteral("1. c/c banca"),
       QStringLiteral("2. costi man/rip. max 5 %   > Ordinaria"), QStringLiteral("3. costi man/rip. max 11 % > Siderurgia"),
       QStringLiteral("4. costi man/rip. max 15 % > Estrattivo"), QStringLiteral("5. costi man/rip. max 25 % > Trasporti")});
  r.Row();
  RICACOMODO = SharedCode(r, "RICACOMODO", QStringLiteral("Riclass. società di comodo"), 6, QStringLiteral("RICACOMODO"));
  r.Row();
  RICACAPITALE =
      SharedCode(r, "RICACAPITALE", QStringLiteral("Riclas.prosp. capitali/riserve"), 6, QStringLiteral("RICACAPITALE"));
  r.Row();
  RICAPLURI = SharedCode(r, "RICAPLURI", QStringLiteral("Ricl. costi/ricavi pluriennali"), 6, QStringLiteral("RICAPLURI"));

  // The bank data has its own widget and its own FieldRows, so that the whole block can be shown
  // or hidden at once.
  BankPanel = new QWidget(area);
  BankPanel->setObjectName("BankPanel");
  FieldRows bank(this, BankPanel);
  bank.Heading(QStringLiteral(" Dati informativi c/c banca ..."));
  CIN = bank.Upper("CIN", QStringLiteral("CIN"), 3);
  ABI = bank.Text("ABI", QStringLiteral("ABI"), 5);
  CAB = bank.Text("CAB", QStringLiteral("CAB"), 5);
  NRCONTO = bank.Upper("NRCONTO", QStringLiteral("Nr. conto"), 16);
  FIDO = bank.Number("FIDO", QStringLiteral("Fido"), 2, 14);
  r.Layout()->addWidget(BankPanel);
  BankPanel->setVisible(false);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = MASTRO;
  Config->FocusVAR = DES;
  SetKeyCaption(5, QStringLiteral(" Saldi"));
  SetKeyCaption(7, QStringLiteral("AutoIns."), QStringLiteral("Ricerca automatica\r\nnuovo codice ..."));

  auto keyChanged = [this](QObject*, const QString&, const QString&) { UpdateKey(); };
  // The filter of the account list must follow the ledger, so WhereP1 is set here as well as the
  // key.
  MASTRO->OnChangeValue = [this](QObject*, const QString&, const QString& ledger) {
    CONTO->Link.WhereP1 = ledger;
    UpdateKey();
  };
  CONTO->OnChangeValue = keyChanged;
  SOTTOCONTO->OnChangeValue = keyChanged;
  // The check waits until all three codes are filled, and runs only for a new row, since a stored
  // one would find itself. It hangs on each of the three fields because any of them may be the
  // last one completed or corrected.
  auto refuseExisting = [this](QObject*, bool& abort) {
    if (Config->StatusForm() != sfNEW || MASTRO->Value().isEmpty() || CONTO->Value().isEmpty() ||
        SOTTOCONTO->Value().isEmpty())
      return;
    abort = RefuseExistingKey(CompanyDatabase(), QStringLiteral("SOTTOC"),
                              {QStringLiteral("MASTRO"), QStringLiteral("CONTO"), QStringLiteral("SOTTOCONTO")},
                              {MASTRO->Value(), CONTO->Value(), SOTTOCONTO->Value()});
  };
  MASTRO->OnValid = refuseExisting;
  CONTO->OnValid = refuseExisting;
  SOTTOCONTO->OnValid = refuseExisting;
  // The cast holds because the handler is attached only to RICADARE and RICAAVERE, both TMEditStr.
  // A failed read refuses the code too, as it cannot be known whether it names a total line.
  auto refuseTotalLine = [](QObject* sender, bool& abort) {
    auto* edit = static_cast<TMEditStr*>(sender);
    EuReclassification row;
    const Outcome read = ReadEuReclassification(SharedTables(), edit->Value(), &row);
    if (!read) {
      ShowErrorBox(read.Message());
      abort = true;
    } else if (row.totalLine) {
      ShowErrorBox(QString::fromUtf8(kTotalLineMessage));
      abort = true;  // the refused exit empties the field
    }
  };
  RICADARE->OnValid = refuseTotalLine;
  RICAAVERE->OnValid = refuseTotalLine;
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString&) { FiscalCodeChanged(); };
  RICAPLURI->OnChangeValue = [this](QObject*, const QString&, const QString&) { MultiYearCodeChanged(); };
  CLASSIFICAZIONE->OnChangeValue = [this](QObject*, int, int) { ClassificationChanged(); };
  // The code "0000" is proposed only if the shared table has it; otherwise the field stays without
  // a default rather than hold a code that cannot be looked up.
  auto classDefault = [](TMEditStr* edit, const QString& table) {
    if (SharedCodeExists(SharedTables(), table, QStringLiteral("0000"))) edit->SetValue(QStringLiteral("0000"));
  };
  CLASSE->OnDefault = [this, classDefault](QObject*) { classDefault(CLASSE, QStringLiteral("RICAECO")); };
  RICACAPITALE->OnDefault = [this, classDefault](QObject*) { classDefault(RICACAPITALE, QStringLiteral("RICACAPITALE")); };

  // F7 proposes a sub-account code, so its button is on only while SOTTOCONTO has the focus in a
  // new row. Leaving the field turns it off again.
  Config->onEnterField = [this](QObject* field) {
    SetKeyButton(7, field == SOTTOCONTO && Config->StatusForm() == sfNEW);
  };
  Config->onExitField = [this](QObject* field) {
    if (field == SOTTOCONTO) SetKeyButton(7, false);
  };
  // Entering either edit mode and reading a row all end in the same rules, so that the field
  // states never depend on the row shown before.
  Config->onFormNEW = [this](QObject*, bool&) { ApplyFieldRules(); };
  Config->onFormVAR = [this](QObject*, bool&) { ApplyFieldRules(); };
  Config->onAfterRead = [this](QObject*, bool&) { ApplyFieldRules(); };
  // The key is rebuilt just before the write, so that the stored COD agrees with the three codes
  // however they were filled.
  Config->onBeforeWrite = [this](QObject*, bool&) { UpdateKey(); };
  // The description is written from the row just saved in Master. If that fails, abort is set, so
  // that an account is not left with a missing or outdated description.
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    if (!UpsertSubAccountDescription(company, *Master)) {
      ShowWindowError(QStringLiteral("Non è possibile aggiornare la descrizione del conto ") + COD->Value());
      abort = true;
    }
  };
  resize(900, 560);
}

// The answer comes from the shared RecParacon, so it is meaningful only after LoadParacon has
// filled it.
bool TWinSOTTOC::Professional() const { return ProfessionalAccounting(RecParacon.accountingType); }

// For example, ledger 10, account 02 and sub-account 05 give the key "10-02-05".
void TWinSOTTOC::UpdateKey() {
  COD->SetValue(MakeAccountKey(MASTRO->Value(), CONTO->Value(), SOTTOCONTO->Value()));
}

// Changes styles and visibility but no values, so it can run on a row that was only read. The
// styles are touched only in edit mode; the bank panel follows the classification while browsing
// too.
void TWinSOTTOC::ApplyFieldRules() {
  const bool editing = Config->EditMode();
  const bool plural = !RICAPLURI->Value().isEmpty();
  if (editing) {
    // A multi-year code brings its own fiscal codes, so while RICAPLURI is filled CODFISC cannot
    // be typed.
    SetEditable(CODFISC, !plural);
    const bool second = SecondaryFiscalCodeEditable(CODFISC->Value(), RICAPLURI->Value());
    SetEditable(RICAFISCIND, second);
    SetEditable(PERCIND, second);
    // Value 1 is the entry "1. c/c banca", the only one that uses the bank fields.
    const bool bank = CLASSIFICAZIONE->Value() == 1;
    for (TMEdit* field : std::initializer_list<TMEdit*>{CIN, ABI, CAB, NRCONTO, FIDO}) SetEditable(field, bank);
    // These three reclassifications are closed to a company with professional accounting.
    for (TMEdit* field : std::initializer_list<TMEdit*>{RICAPLURI, RICACOMODO, RICACAPITALE})
      SetEditable(field, !Professional());
  }
  BankPanel->setVisible(CLASSIFICAZIONE->Value() == 1);
}

// Runs on a change of CODFISC and also from MultiYearCodeChanged when the multi-year code is
// removed. Outside edit mode it changes nothing, so the values of a row being read are kept.
void TWinSOTTOC::FiscalCodeChanged() {
  const bool editing = Config->EditMode();
  const bool second = SecondaryFiscalCodeEditable(CODFISC->Value(), RICAPLURI->Value());
  if (editing) {
    SetEditable(RICAFISCIND, second);
    SetEditable(PERCIND, second);
    // The secondary code and its percentage are emptied when the new fiscal code does not admit
    // them. With a multi-year code present they are kept, because then they come from its row and
    // not from the operator.
    if (!second && RICAPLURI->Value().isEmpty()) {
      RICAFISCIND->SetValue(QString());
      PERCIND->SetValue(Currency());
    }
    // RICACOMODO follows the fiscal code when the shared table knows it. An unknown code or a
    // failed read leaves the present value, which may have been typed by hand.
    FiscalReclassification row;
    if (ReadFiscalReclassification(SharedTables(), CODFISC->Value(), &row) && row.found)
      RICACOMODO->SetValue(row.RICACOMODO);
  }
}

void TWinSOTTOC::MultiYearCodeChanged() {
  if (!Config->EditMode()) return;
  // Removing the multi-year code gives CODFISC back to the operator. The secondary fields are then
  // judged by the fiscal code alone, and emptied if it does not admit them.
  if (RICAPLURI->Value().isEmpty()) {
    SetEditable(CODFISC, true);
    FiscalCodeChanged();
    return;
  }
  // The three fields are locked before the row is read, so they stay closed even when the code is
  // not found and their values are unchanged.
  for (TMEdit* field : std::initializer_list<TMEdit*>{CODFISC, RICAFISCIND, PERCIND}) SetEditable(field, false);
  MultiYearReclassification row;
  if (ReadMultiYearReclassification(SharedTables(), RICAPLURI->Value(), &row) && row.found) {
    // If this write runs FiscalCodeChanged, RICAPLURI is already filled, so that method does not
    // empty the secondary values set next.
    CODFISC->SetValue(row.CODFISC);
    RICAFISCIND->SetValue(row.RICAFISCIND);
    PERCIND->SetValue(Currency::FromDouble(row.PERCIND));
  }
}

// Unlike ApplyFieldRules, this also empties the bank data. Going from 1 to 2, for instance, clears
// CIN, ABI, CAB, NRCONTO and FIDO and hides the panel, so that no hidden bank data is saved with
// the account.
void TWinSOTTOC::ClassificationChanged() {
  const bool bank = CLASSIFICAZIONE->Value() == 1;
  if (Config->EditMode()) {
    for (TMEdit* field : std::initializer_list<TMEdit*>{CIN, ABI, CAB, NRCONTO, FIDO}) {
      SetEditable(field, bank);
      if (!bank) field->SetReadOnlyStyle();
    }
    if (!bank) {
      for (TMEditStr* field : {CIN, ABI, CAB, NRCONTO}) field->SetValue(QString());
      FIDO->SetValue(Currency());
    }
  }
  BankPanel->setVisible(bank);
}

// The field checks of the base come first. The five codes are then judged as a set, because
// whether one is acceptable can depend on another.
bool TWinSOTTOC::FormValid() {
  if (!TWinTabelle::FormValid()) return false;
  const ReclassificationCodes codes{CODFISC->Value(), RICAFISCIND->Value(), RICADARE->Value(), RICAAVERE->Value(),
                                    RICAPLURI->Value()};
  return ReclassificationCodesAccepted(SharedTables(), codes);
}

bool TWinSOTTOC::StartNew(bool keepValues) {
  // The flag is copied before the base call, so that the test below does not depend on what
  // StartNew does with it.
  const bool duplicating = Duplicating;
  if (!TWinTabelle::StartNew(keepValues)) return false;
  // A duplicate already carries the reclassifications of its source, so it needs only a free code;
  // copying those of the proposal would overwrite them.
  if (duplicating) ProposeNextCode(false);
  return true;
}

// Fills SOTTOCONTO with the next code under the present ledger and account, and on request takes
// four reclassifications from the same result. F7 asks for them, a duplicate does not.
void TWinSOTTOC::ProposeNextCode(bool copyReclassifications) {
  CompanyContext company = CurrentCompanyContext();
  NextSubAccount next;
  if (!NextSubAccountCode(company, MASTRO->Value(), CONTO->Value(), &next)) return;  // the field stays
  SOTTOCONTO->SetValue(next.code);
  if (!copyReclassifications) return;
  CLASSE->SetValue(next.CLASSE);
  CODFISC->SetValue(next.CODFISC);
  RICADARE->SetValue(next.RICADARE);
  RICAAVERE->SetValue(next.RICAAVERE);
}

void TWinSOTTOC::PRESS_F7Click() {
  if (Config->StatusForm() != sfNEW) return;
  ProposeNextCode(true);
}

void TWinSOTTOC::PRESS_F5Click() {
  // With the list docked and the card hidden, the card is brought up first, and COD is read after
  // that.
  if (ListDocked && !CardMode) ShowCard(true);
  if (!COD->Value().isEmpty()) ShowAccountBalance(COD->Value());
}

void TWinSOTTOC::FormShow() {
  TWinTabelle::FormShow();
  // The parameters must be loaded before Professional() and openItemsOff are read below. They are
  // loaded at each showing, while the menu is built once.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  const bool professional = Professional();
  // The two fiscal lookups use a different list for professionals and for businesses, chosen again
  // at each showing.
  for (TMEditStr* fiscal : {CODFISC, RICAFISCIND})
    fiscal->Link.ObjName = professional ? QStringLiteral("PROF") : QStringLiteral("AZIENDE");
  // The window can be shown more than once; without this test each showing would add the menu
  // entries again.
  if (ConsultationAdded[0]) return;
  AddLinkedConsultation(1);   // Mastrini
  AddLinkedConsultation(17);  // Cassa
  if (!RecParacon.openItemsOff) AddLinkedConsultation(2);  // Estratti conto
  AUX3MNU->addSeparator();
  for (int n : {13, 14, 26}) AddLinkedConsultation(n);
  if (!professional) {
    AUX3MNU->addSeparator();
    for (int n : {29, 30, 31}) AddLinkedConsultation(n);
  }
  AUX3MNU->addSeparator();
  for (int n : {24, 25, 27}) AddLinkedConsultation(n);
}

// The base may refuse first, without any query. Otherwise the reasons against deletion are
// collected in a list, and DeletionAllowed decides from both the outcome of the check and that
// list, so a failed check is not mistaken for an empty one.
bool TWinSOTTOC::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QStringList refusals;
  const Outcome checked = SubAccountDeleteRefusals(company, COD->Value(), TIPO->Value(), &refusals);
  return DeletionAllowed(checked, refusals);
}

}  // namespace crv
