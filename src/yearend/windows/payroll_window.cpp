/*
 * Records a payroll summary as a card of the WIZPAG table and keeps the ledger entries that belong
 * to it in step. Amount fields are held by column name in a map, from which SummaryOnScreen builds
 * the PayrollSummary used both for the amounts shown and for the posting. On a save, the hooks
 * first draw an id or reverse the card's earlier entries, and AfterWrite then posts new ones; a
 * deletion reverses them too. ReadConfiguration must have found the payroll accounts before a card
 * can be entered or changed. RunForJournal drives the same window from a journal entry.
 */
#include "yearend/windows/payroll_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_table.h"
#include "data/generator_ids.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/small_controls.h"
#include "framework/window_list_services.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/windows/register_form_rows.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// The inputs each derived amount follows.
const QStringList kDerivingColumns{"LORDO",      "ASSFAM",     "ACCONTI",     "INPSVER",     "INPSDIP",
                                   "CASEDVER",   "CASEDDIP",   "SOCIALIVER",  "SOCIALIDIP",  "SOCIALIVER2",
                                   "SOCIALIDIP2", "RIT1001VER", "RIT1012VER", "FISCALIVER", "FISCALIVER2",
                                   "NETTODAPAGARE"};
// The results that Recompute writes back. They are made read-only in the constructor, so a name
// added here also needs its line in Recompute, or the field could be neither typed nor filled.
const QStringList kDerivedColumns{"INPSDIT", "CASEDDIT", "SOCIALIDIT", "SOCIALIDIT2", "NETTO", "ARRTOT"};

constexpr int kAmountWidth = 110;

}  // namespace

TWinWIZPAG::TWinWIZPAG(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinWIZPAG");
  setWindowTitle(QStringLiteral("Rilevazione paghe e stipendi"));
  ProcedureNo = kProcedure;
  Master->SetTableName(QStringLiteral("WIZPAG"));
  Master->SetIndexName(QStringLiteral("DATREG"));
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindKeyName = QStringLiteral("DATREG");
  Config->FindFieldName = QStringLiteral("DATREG");
  Config->FindDefInput = QStringLiteral("Data registrazione, D");
  Config->ClassView = QStringLiteral("WIZPAG");
  Config->ClassPrint = QStringLiteral("WIZPAG");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  IDWIZ = r.Digits("IDWIZ", QString(), 10);
  // The card's id is hidden from the operator; onBeforeWrite fills it at the first save.
  IDWIZ->setVisible(false);
  Config->PrimaryField = IDWIZ;
  PERIODO = r.Text("PERIODO", QStringLiteral("Periodo"), 13);
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->Required = true;
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  r.Row();

  // Creates an amount field and registers it under its column name. SummaryOnScreen looks the
  // fields up with at(), so each name it asks for must have been created through here. Negative
  // values are allowed because several rows hold either a payment or a credit.
  auto amount = [&](const QString& name, const QString& caption = QString()) {
    TMEditNum* edit = r.Number(name, caption, 2, 10);
    edit->SetEnableNeg(true);
    edit->setFixedWidth(kAmountWidth);
    amounts[name] = edit;
    return edit;
  };
  amount("LORDO", QStringLiteral("Totale lordo .."))->Required = true;
  r.Add(new QLabel(QStringLiteral("di cui ->>"), area));
  amount("ASSFAM", QStringLiteral("Ass.fam./indenn."));
  amount("TRASFERTE", QStringLiteral("Trasferte"));
  amount("TFRANNOPRE", QStringLiteral("TFR anni prec."));
  amount("TFRANNO", QStringLiteral("TFR anno"));

  // A block of columns under their titles, one row per kind of amount.
  auto caption = [&](const QString& text, int width = 170) {
    auto* label = new QLabel(text, area);
    label->setFixedWidth(width);
    r.Add(label);
    return label;
  };
  // Only titles with a name are kept in titles_, where ReadConfiguration later replaces their
  // text; fixed ones such as INPS pass an empty name. The accounts have not been read yet at this
  // point, so the texts given now are provisional.
  auto title = [&](const QString& name, const QString& text) {
    QLabel* label = caption(text, kAmountWidth);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty()) titles_[name] = label;
  };
  r.Heading(QStringLiteral(" Oneri sociali"));
  r.Row();
  caption(QString());
  title(QString(), QStringLiteral("INPS"));
  title("LABCASED", accounts_.LABCASED);
  title("LABSOCIALI", accounts_.LABSOCIALI);
  title("LABSOCIALI2", accounts_.LABSOCIALI2);
  // The columns of each row follow the order of the titles above: INPS, LABCASED, LABSOCIALI,
  // LABSOCIALI2. The last row holds derived amounts only.
  const struct {
    const char* caption;
    const char* columns[4];
  } kSocialRows[] = {{"da versare o a credito", {"INPSVER", "CASEDVER", "SOCIALIVER", "SOCIALIVER2"}},
                     {"carico dipendenti", {"INPSDIP", "CASEDDIP", "SOCIALIDIP", "SOCIALIDIP2"}},
                     {"carico ditta", {"INPSDIT", "CASEDDIT", "SOCIALIDIT", "SOCIALIDIT2"}}};
  for (const auto& row : kSocialRows) {
    r.Row();
    caption(QString::fromUtf8(row.caption));
    for (const char* name : row.columns) amount(QString::fromLatin1(name));
  }
  r.Heading(QStringLiteral(" Ritenute fiscali"));
  r.Row();
  caption(QString());
  title(QString(), QStringLiteral("1001"));
  title(QString(), QStringLiteral("1012"));
  title("LABFISCALI", accounts_.LABFISCALI);
  title("LABFISCALI2", accounts_.LABFISCALI2);
  r.Row();
  caption(QStringLiteral("da versare o a credito"));
  for (const char* name : {"RIT1001VER", "RIT1012VER", "FISCALIVER", "FISCALIVER2"}) amount(name);
  r.Row();
  caption(QString());
  title(QString(), QStringLiteral("1712"));
  r.Row();
  caption(QStringLiteral("imposta sostitutiva TFR"));
  amount("FISCALIVER3");
  r.Row();
  caption(QStringLiteral("Rimborsi 730"));
  amount("RIMB730");
  r.Heading(QString());
  r.Row();
  caption(QStringLiteral("Acconti versati ai dipendenti"));
  amount("ACCONTI");
  r.Row();
  caption(QStringLiteral("Netto in busta"));
  amount("NETTODAPAGARE");
  r.Row();
  caption(QStringLiteral("Importo netto calcolato"));
  amount("NETTO");
  r.Row();
  caption(QStringLiteral("Arrotondamenti"));
  amount("ARRTOT");
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  // Runs after all the fields exist: amounts[name] on a name not yet created would give a null
  // pointer, here and in the loop that follows.
  for (const QString& name : kDerivedColumns) {
    TMEditNum* edit = amounts[name];
    edit->SetReadOnlyStyle();
    edit->NotEnableVar = true;
    edit->setFocusPolicy(Qt::NoFocus);
  }
  for (const QString& name : kDerivingColumns)
    amounts[name]->OnChangeValue = [this](QObject*, double, double) { Recompute(); };

  // The date is checked only while a card is being edited. A refusal holds the operator on the
  // field, whereas a warning is shown and the date stands.
  DATREG->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    QString warning;
    if (const Outcome r = CheckPayrollDate(company, DATREG->Date(), &warning); !r) {
      ShowErrorBox(r.Message());
      abort = true;
      return;
    }
    if (!warning.isEmpty()) ShowErrorBox(warning);
  };
  // Without payroll accounts no card can be started, since AfterWrite would have nothing to post
  // to.
  Config->onFormNEW = [this](QObject*, bool& abort) {
    if (!accounts_.found) {
      ShowErrorBox(kPayrollNotConfigured);
      abort = true;
      return;
    }
    // The centre only with analytical accounting.
    CODCENTRO->setEnabled(CurrentCompanyContext().Paracon().OKANA);
  };
  // Takes the handler as it stands, so this line has to follow the assignment above.
  Config->onFormVAR = Config->onFormNEW;
  // An empty id reads as 0 and marks a new card: it draws, say, 57, and has no entries to reverse.
  // When card 57 is saved again, its earlier entries are reversed here and AfterWrite posts the
  // new ones; without the reversal both sets would remain.
  Config->onBeforeWrite = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    const qint64 id = IDWIZ->Value().trimmed().toLongLong();
    if (id <= 0) {
      const qint64 drawn = NewGeneratorId(company.Connection(), QStringLiteral("IDWIZ"));
      if (drawn <= 0) {
        ShowErrorBox(QStringLiteral("Non è possibile assegnare l'identificativo dell'operazione"));
        abort = true;
        return;
      }
      IDWIZ->SetValue(QString::number(drawn));
      return;
    }
    // The operation's earlier entries go inside the save: a refused save
    // keeps them.
    if (Outcome r = ReverseWizardOperation(company, id); !r) {
      ShowReversalRefusal(r);
      abort = true;
    }
  };
  // A failed posting aborts the save, so that a card is not stored without its entries.
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !AfterWrite(); };
  // The entries leave with the row, in the deletion's transaction.
  Config->onBeforeDelete = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    const qint64 id = IDWIZ->Value().trimmed().toLongLong();
    // A card without an id was never posted, so there is nothing to reverse.
    if (id <= 0) return;
    if (Outcome r = ReverseWizardOperation(company, id); !r) {
      ShowReversalRefusal(r);
      abort = true;
    }
  };
  Config->FocusNEW = PERIODO;
  Config->FocusVAR = PERIODO;
  // Wide enough for the line of the gross pay and its parts when shown on its own.
  resize(1100, 720);
}

// The base class opens the table first; a configuration that cannot be read makes the opening fail
// as well.
bool TWinWIZPAG::TableOpen() {
  return TWinTabelle::TableOpen() && ReadConfiguration();
}

void TWinWIZPAG::FormShow() {
  TWinTabelle::FormShow();
  ReadConfiguration();  // a failure was shown when the table opened
  PERIODO->setFocus();
}

// The parameters are loaded before OKANA is read from them. If that fails, the accounts and titles
// stay as they were. The cost centre loses its focus along with its enabled state when analytical
// accounting is off.
bool TWinWIZPAG::ReadConfiguration() {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  CompanyContext company = CurrentCompanyContext();
  const bool analytic = company.Paracon().OKANA;
  CODCENTRO->setEnabled(analytic);
  CODCENTRO->setFocusPolicy(analytic ? Qt::StrongFocus : Qt::NoFocus);
  accounts_ = ReadPayrollAccounts(company);
  for (auto& [name, label] : titles_) label->setText(ColumnTitle(name));
  return true;
}

// Each name stored in titles_ needs its line here; one that is missing would have its label
// blanked at the next reading of the configuration.
QString TWinWIZPAG::ColumnTitle(const QString& name) const {
  if (name == QLatin1String("LABCASED")) return accounts_.LABCASED;
  if (name == QLatin1String("LABSOCIALI")) return accounts_.LABSOCIALI;
  if (name == QLatin1String("LABSOCIALI2")) return accounts_.LABSOCIALI2;
  if (name == QLatin1String("LABFISCALI")) return accounts_.LABFISCALI;
  if (name == QLatin1String("LABFISCALI2")) return accounts_.LABFISCALI2;
  return QString();
}

bool TWinWIZPAG::CanModify() {
  if (!TWinTabelle::CanModify()) return false;
  // A window opened as a link may show cards but not change them, even where the base class would
  // allow it.
  if (Config->StatusForm() == sfLINK) {
    ShowErrorBox(QStringLiteral("Operazione non consentita"));
    return false;
  }
  return true;
}

// Reads only the inputs from the screen and leaves the six derived amounts to
// DerivePayrollAmounts. The display and the posting therefore rest on the same calculation, not on
// what the read-only fields happen to show.
PayrollSummary TWinWIZPAG::SummaryOnScreen() const {
  PayrollSummary s;
  s.IDWIZ = IDWIZ->Value().trimmed().toLongLong();
  s.DATREG = DATREG->Date();
  s.PERIODO = PERIODO->Value().trimmed();
  s.CODCENTRO = CODCENTRO->Value().trimmed();
  s.UNIPRO = UNIPRO->Value().trimmed();
  const auto value = [this](const char* name) { return amounts.at(QString::fromLatin1(name))->Value(); };
  s.LORDO = value("LORDO");
  s.ASSFAM = value("ASSFAM");
  s.TRASFERTE = value("TRASFERTE");
  s.TFRANNOPRE = value("TFRANNOPRE");
  s.TFRANNO = value("TFRANNO");
  s.INPSVER = value("INPSVER");
  s.CASEDVER = value("CASEDVER");
  s.SOCIALIVER = value("SOCIALIVER");
  s.SOCIALIVER2 = value("SOCIALIVER2");
  s.INPSDIP = value("INPSDIP");
  s.CASEDDIP = value("CASEDDIP");
  s.SOCIALIDIP = value("SOCIALIDIP");
  s.SOCIALIDIP2 = value("SOCIALIDIP2");
  s.RIT1001VER = value("RIT1001VER");
  s.RIT1012VER = value("RIT1012VER");
  s.FISCALIVER = value("FISCALIVER");
  s.FISCALIVER2 = value("FISCALIVER2");
  s.FISCALIVER3 = value("FISCALIVER3");
  s.RIMB730 = value("RIMB730");
  s.ACCONTI = value("ACCONTI");
  s.NETTODAPAGARE = value("NETTODAPAGARE");
  DerivePayrollAmounts(s);
  return s;
}

// Outside edit mode nothing is computed, so a stored card keeps the amounts it was saved with.
// recomputing_ stops a nested call should setting one of the results lead back here.
void TWinWIZPAG::Recompute() {
  if (recomputing_ || !Config->EditMode()) return;
  recomputing_ = true;
  const PayrollSummary s = SummaryOnScreen();
  amounts["INPSDIT"]->SetValue(s.INPSDIT);
  amounts["CASEDDIT"]->SetValue(s.CASEDDIT);
  amounts["SOCIALIDIT"]->SetValue(s.SOCIALIDIT);
  amounts["SOCIALIDIT2"]->SetValue(s.SOCIALIDIT2);
  amounts["NETTO"]->SetValue(s.NETTO);
  amounts["ARRTOT"]->SetValue(s.ARRTOT);
  recomputing_ = false;
}

// Three ways to tell a failed reversal. An error that is not about the record's state is shown
// with a sentence saying what was being done. A record-state refusal during a deletion is only
// left in StorageFailure, which avoids a second message. During a save it is shown as it is.
void TWinWIZPAG::ShowReversalRefusal(const Outcome& why) {
  if (!IsRecordStateRefusal(why.kind()))
    ShowWindowError(FailureWithReason(QStringLiteral("Errore durante la cancellazione delle scritture dell'operazione"),
                                      why));
  else if (Config->StatusForm() == sfDEL)
    StorageFailure = why.Reason();  // the deletion's cycle tells it
  else
    ShowWindowError(why);
}

// Posts the card's entries after the row is written; false makes the hook abort the save. Entries
// left out by the posting are no failure: they are listed in a warning and the save goes on.
bool TWinWIZPAG::AfterWrite() {
  CompanyContext company = CurrentCompanyContext();
  const PayrollSummary s = SummaryOnScreen();
  if (s.IDWIZ <= 0) return true;
  QStringList notWritten;
  Outcome r = Outcome::Success();
  {
    // The block limits the progress window to the posting, so it is gone before any message below
    // appears.
    ProgressWindowRun shown;
    r = PostPayrollEntries(company, s, accounts_, &shown.Progress(), &notWritten);
  }
  if (!r) {
    ShowWindowError(r.Message());
    return false;
  }
  // Told once the save has committed (the box waits for the transaction).
  if (!notWritten.isEmpty()) ShowWindowError(PayrollNotWrittenWarning(notWritten));
  return true;
}

// Opens a card for the journal and returns its first ledger entry. Mode 1 enters a new card and
// ignores the card argument, 2 changes an existing one, 3 posts it again without showing the
// window, and other values only show it. The result is 0 when the card is not found or when mode 1
// or 2 cannot start.
qint64 TWinWIZPAG::RunForJournal(int mode, qint64 card) {
  TWinWIZPAG window;
  window.PrepareForm();
  window.DoInitDisplay();
  if (mode != 1) {
    // The key has to be set before GotoSelectedKey, which takes no argument and moves to the key
    // selected here.
    SetCurrentLookupKey(QString::number(card));
    if (window.GotoSelectedKey() <= 0) return 0;
  }
  switch (mode) {
    case 1:
      if (!window.DoNew()) return 0;
      window.ShowModal();
      break;
    case 2:
      if (!window.DoVar()) return 0;
      window.ShowModal();
      break;
    case 3:
      // The entries written again from the stored card, without a question.
      window.ForceSave = true;
      // The confirmation runs only if the card could be put into change mode. It goes through the
      // normal save hooks, so the old entries are reversed before the new ones are posted.
      if (window.DoVar()) {
        window.Config->DisableConfOK = true;
        window.DoConfirm();
      }
      break;
    default:
      window.ShowModal();
      break;
  }
  CompanyContext company = CurrentCompanyContext();
  const qint64 id = window.IDWIZ->Value().trimmed().toLongLong();
  // A new card may already show a drawn id although its save was refused or abandoned; LastNewDone
  // tells the difference, and 0 is passed on in that case.
  return FirstPayrollEntry(company, mode == 1 && !window.LastNewDone ? 0 : id);
}

}  // namespace crv
