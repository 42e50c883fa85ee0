/*
 * Runs the form that maintains the rows of USER: name and password, three agendas, a group of
 * companies and the marks that switch functions off. The two flag tables drive the fields, the
 * Limits list and the copy from another operator. Changes have to pass OnlySys. The value of
 * GRUPPO decides what the companies page lists, and ApplyButtonRule derives the usable buttons
 * from the form's status and the current tab. What an operator holds locked is looked up and
 * released along the same path before a delete and from the button BSBLOCCA.
 */
#include "registry/windows/operators_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/operator_sessions.h"
#include "data/table_tools.h"
#include "framework/input_box.h"
#include "framework/lists/list_pickers.h"
#include "framework/medit_str.h"
#include "data/operator_holdings.h"
#include "registry/windows/group_member_list.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

constexpr const char* kSysOnly = "Operazione consentita solo dall'operatore SYS";
constexpr const char* kBadConfirmation = "Valore di conferma del campo password errato";
constexpr const char* kMarkOnly = "Barrare con [X] per disattivare la funzione corrispondente";
constexpr const char* kDefaultHelp = "Barrare per disattivare l'accesso";

// One access limit: its column in USER, its label and its help line. An X in the column forbids
// the function and a blank allows it.
struct LimitFlag {
  const char* column;
  const char* label;
  const char* help;  // null: the default help
};

// In the order of the form: the companies archive, then the other functions.
constexpr LimitFlag kArchiveFlags[] = {
    {"NODITTENEW", " no Ins -> ", "Barrare per disattivare l'inserimento di nuove ditte"},
    {"NODITTEVAR", "no Var -> ", "Barrare per disattivare la variazione dei dati nella scheda ditte"},
    {"NODITTEDEL", "no Del -> ", "Barrare per disattivare la cancellazione di ditte"},
};
// A row added here gives the form a field, Limits an entry and the copy a column, all at once. The
// column has to exist in USER, because CopyLimits names it in its SELECT.
constexpr LimitFlag kFunctionFlags[] = {
    {"NOPARACON", " Parametri di installazione -> ", nullptr},
    {"NOCORDEF", " Configurazione griglia corrispettivi  -> ", nullptr},
    {"NOWIZPAGCF", " Config. schede reg. paghe/Mod.F24 -> ", nullptr},
    {"NOCAUIVA", " Causali Iva -> ", nullptr},
    {"NOCAUCON", " Causali di contabilità -> ", nullptr},
    {"NOFATTDES", " Disegno modello fattura -> ", nullptr},
    {"NOCLOSEIVA", " Consolida periodo Iva -> ", nullptr},
    {"NOOPENIVA", " Riapri periodo Iva -> ", nullptr},
    {"NOPROSPAMM", " Prospetto ammortamenti -> ", nullptr},
    {"NOSAVEFISC", " Salvataggio dati fiscale -> ", nullptr},
    {"NOOPENCLOSE", " Operazioni di apertura e chiusura -> ", nullptr},
    {"NONEWANNO", " Cambio esercizio -> ", nullptr},
    {"NOGENSTO", " Gestione storico -> ", nullptr},
    {"NOUTICONT", " Operazioni di manutenzione -> ", nullptr},
    {"NOTRASFCONT", " Importazione dati da Sulvaro  -> ", nullptr},
    {"NOMENUFISC", "Accesso diretto moduli fiscali -> ", nullptr},
};

// Every company's database is read: the office waits in the wait box.
Outcome HoldingsOf(TMAdoConnection& global, const QString& code, OperatorHoldings* held) {
  ShowWaitBox(QStringLiteral("Ricerca dei blocchi dell'utente ") + code + QStringLiteral(" ..."));
  const Outcome r = FindOperatorHoldings(global, code, held);
  // Closed before the outcome goes back, so the caller's error box or question does not meet an
  // open wait box.
  CloseWaitBox();
  return r;
}

// Both callers have already looked up the holdings and asked the operator when they come here.
Outcome ReleaseHoldingsOf(TMAdoConnection& global, const QString& code) {
  ShowWaitBox(QStringLiteral("Rilascio dei blocchi dell'utente ") + code + QStringLiteral(" ..."));
  const Outcome r = ReleaseOperatorHoldings(global, code);
  CloseWaitBox();
  return r;
}

// The list page is shared by several kinds of member; these texts word the group as the one of the
// current operator.
GroupMemberTexts OperatorCompaniesTexts() {
  GroupMemberTexts t;
  t.emptyList = QStringLiteral("Elenco ditte dell'utente vuoto");
  t.removeQuestion = QStringLiteral("Rimuovi la ditta: %1 dal gruppo dell'utente corrente?");
  t.printQuestion = QStringLiteral("Stampa l'elenco ditte appartenenti al gruppo dell'utente corrente?");
  t.printTitle = QStringLiteral("Elenco ditte");
  return t;
}

}  // namespace

// The 3 archive flags and the 16 function flags make 19 columns; without NOMENUFISC 18 remain.
// CopyLimits relies on this order to match values to columns.
QStringList TWinUSER::CopiedLimits() {
  QStringList columns;
  for (const LimitFlag& f : kArchiveFlags) columns << QString::fromLatin1(f.column);
  for (const LimitFlag& f : kFunctionFlags)
    if (qstrcmp(f.column, "NOMENUFISC") != 0) columns << QString::fromLatin1(f.column);
  return columns;
}

TWinUSER::TWinUSER(TMAdoConnection* global, QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinUSER");
  setWindowTitle(QStringLiteral("Gestione utenti"));
  WindowKind = WK_Register;
  ProcedureNo = kOperatorsProcedure;
  Master->SetConnection(global);
  Master->SetTableName(QStringLiteral("USER"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("USER");
  Config->ClassPrint = QStringLiteral("USER");

  auto* top = new QWidget(LayoutArea());
  FieldRows r(this, top);
  COD = r.Upper("COD", QStringLiteral("Cod."), 3, 4);
  COD->Required = true;
  // The code identifies the record in the lookups and in the lock search, so it is not opened when
  // an existing record is changed.
  COD->NotEnableVar = true;
  COD->HelpOnLine = QStringLiteral("Codice utente");
  USERNAME = r.Text("USERNAME", QStringLiteral("Nome utente"), 30);
  USERNAME->Required = true;
  USERNAME->HelpOnLine = QStringLiteral("Nome utente");
  r.Row();
  PASSWORD = r.Upper("PASSWORD", QStringLiteral("Password"), 10, 11);
  PASSWORD->setEchoMode(QLineEdit::Password);
  PASSWORD->HelpOnLine = QStringLiteral("Password di accesso");
  CONFPASS = r.Upper("CONFPASS", QStringLiteral("Conferma pas."), 10, 11);
  CONFPASS->setEchoMode(QLineEdit::Password);
  CONFPASS->HelpOnLine = QStringLiteral("Ripetere la password digitata");
  // This field is hidden and only carries a value: its default handler below puts the current
  // company's code into it.
  CODAZ = r.Upper("CODAZ", QString(), 4);
  CODAZ->hide();
  r.Heading(QStringLiteral(" Gestione agende ( agende di altri utenti di cui è consentito l'accesso ) "));
  for (const char* name : {"AUXAGE01", "AUXAGE02", "AUXAGE03"}) {
    // Each agenda field holds the code of another operator, so its list and its description come
    // from USER itself, with USERNAME as the text shown.
    TMEditStr* agenda = r.Code(QString::fromLatin1(name), QString(), 3, QStringLiteral("USER"),
                               QStringLiteral("DATI_GLOBAL"), 22);
    agenda->Link.FieldDes = QStringLiteral("USERNAME");
    agenda->Link.LibName = QStringLiteral("USER");
    agenda->HelpOnLine = QStringLiteral("Codice utente di cui è consentito l'accesso all'agenda, [F3] - Lista");
  }
  r.Row();
  BSBLOCCA = r.Button("BSBLOCCA", QStringLiteral("&Libera blocchi .."));
  BSBLOCCA->setToolTip(QStringLiteral("Libera i record e le ditte bloccati\r\nda un utente non più connesso"));
  r.Row();
  GRUPPO = r.Code("GRUPPO", QStringLiteral("Limita accesso alle \r\nsole ditte del gruppo »"), 4,
                  QStringLiteral("GRUPPI"), QStringLiteral("DATI_GLOBAL"), 30);
  GRUPPO->HelpOnLine = QStringLiteral("Grp., gruppo di ditte a cui è limitato l'accesso, [F3] - Lista");
  r.Stretch();

  PAGER = new QTabWidget(LayoutArea());
  PAGER->setObjectName("PAGER");
  auto* limits = new QWidget(PAGER);
  FieldRows l(this, limits);
  // Taking the flags as const auto& keeps the array type, so one lambda can loop over both tables
  // although their lengths differ.
  auto addFlags = [&](const QString& heading, const auto& flags) {
    l.Heading(heading);
    for (const LimitFlag& f : flags) {
      TMEditStr* flag = l.Text(QString::fromLatin1(f.column), QString::fromUtf8(f.label), 1, 2);
      flag->SetInputType(esUCase);
      flag->HelpOnLine = QString::fromUtf8(f.help ? f.help : kDefaultHelp);
      // Accepts a blank or an X in either case: "x" passes, while "S" brings up the message and
      // keeps the operator in the field. Outside edit mode nothing is checked.
      flag->OnValid = [this, flag](QObject*, bool& abort) {
        if (!Config->EditMode()) return;
        const QString v = flag->text().trimmed().toUpper();
        if (v.isEmpty() || v == QLatin1String("X")) return;
        ShowErrorBox(QString::fromUtf8(kMarkOnly));
        abort = true;
      };
      Limits << flag;
      l.Row();
    }
  };
  addFlags(QStringLiteral("1. Archivio ditte: non consentire ..................."), kArchiveFlags);
  addFlags(QStringLiteral("2. Funzionalità limitate: nega accesso a  ....."), kFunctionFlags);
  BCOPIA = l.Button("BCOPIA", QStringLiteral("copia da .."));
  BCOPIA->setToolTip(QStringLiteral("Copia limitazioni di accesso\r\nda un'altro utente .."));
  l.Stretch();
  PAGER->addTab(limits, QStringLiteral("Limitazioni di accesso"));
  COMPANIES = new GroupMemberList(PAGER, global, GroupMember::Company, OperatorCompaniesTexts());
  PAGER->addTab(COMPANIES, QStringLiteral("Elenco ditte"));

  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(top);
  box->addWidget(PAGER, 1);

  Config->PrimaryField = COD;
  Config->PrimaryDes = USERNAME;
  Config->FocusNEW = COD;
  Config->FocusVAR = USERNAME;

  // The list window leaves the choice in LookupKey. An empty key counts as no choice, so callers
  // never get true together with an empty code.
  Pick = [this](const QString& list, const QString& caption, QString& code) {
    if (!OpenListWindow(list, QStringLiteral("DEFAULT"), this, caption, QString(), QString(), QVariant(), QString()))
      return false;
    code = LookupKey.trimmed();
    return !code.isEmpty();
  };
  // Looks up the window's Pick at the moment of the call instead of copying it, so a replacement
  // set later also reaches the companies page.
  COMPANIES->Pick = [this](const QString& list, const QString& caption, QString& code) {
    return Pick && Pick(list, caption, code);
  };
  // A code is proposed for a new record only, and only with a connection to search for the next
  // free number.
  COD->OnDefault = [this](QObject*) {
    if (Config->StatusForm() == sfNEW && Master->Connection())
      COD->SetValue(NextNumericCodeOn(*Master->Connection(), QStringLiteral("USER"), 3));
  };
  CODAZ->OnDefault = [this](QObject*) { CODAZ->SetValue(CurrentCompanyCode); };
  // A changed password empties its confirmation, so a confirmation typed for the earlier password
  // cannot stand for the new one.
  PASSWORD->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode()) CONFPASS->SetValue(QString());
  };
  // The typed text is trimmed and put in upper case before the comparison, so "abc " confirms ABC.
  // An empty password is let through here; FormValid compares the two fields once more.
  CONFPASS->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || PASSWORD->Value().isEmpty()) return;
    if (CONFPASS->text().trimmed().toUpper() == PASSWORD->Value()) return;
    ShowErrorBox(QString::fromUtf8(kBadConfirmation));
    abort = true;
  };
  // The list follows the group from two sides: this handler when the field changes, the next one
  // when another record is read.
  GRUPPO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowGroupCompanies(); };
  Config->onAfterRead = [this](QObject*, bool&) { ShowGroupCompanies(); };
  Config->onBeforeWrite = [this](QObject*, bool&) { PAGER->setCurrentIndex(0); };
  // Paging wraps around. With two tabs, next from 1 gives (1 + 1) % 2 = 0 and previous from 0
  // gives (0 + 2 - 1) % 2 = 1; adding the count first avoids a negative remainder.
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_SelectNextPage) PAGER->setCurrentIndex((PAGER->currentIndex() + 1) % PAGER->count());
    if (event == MC_SelectPrevPage)
      PAGER->setCurrentIndex((PAGER->currentIndex() + PAGER->count() - 1) % PAGER->count());
  };
  // Connected after both tabs are in place, so adding them does not trigger the rule.
  connect(PAGER, &QTabWidget::currentChanged, this, [this] { ApplyButtonRule(); });
  connect(BCOPIA, &QPushButton::clicked, this, [this] { CopyLimits(); });
  connect(BSBLOCCA, &QPushButton::clicked, this, [this] { ReleaseHoldings(); });
  // Members are written at once, outside the record's own save, so CanModify does not cover them
  // and the SYS check is made here. The group must be filled because the company is put into it;
  // its description is read only for the caption.
  connect(COMPANIES->BAGGIUNGI, &QPushButton::clicked, this, [this] {
    if (!OnlySys(kSysOnly)) return;
    if (GRUPPO->Value().trimmed().isEmpty()) {
      ShowErrorBox(QStringLiteral("Campo limita accesso alle sole ditte del gruppo, vuoto"));
      return;
    }
    const QString des = Master->Connection()
                            ? Master->Connection()
                                  ->SelectValue(QStringLiteral("SELECT DES FROM GRUPPI WHERE COD = ?"),
                                                {GRUPPO->Value().trimmed()})
                                  .toString()
                                  .trimmed()
                            : QString();
    COMPANIES->AddMember(QStringLiteral("Aggiungi ditta al gruppo ") + des);
  });
  connect(COMPANIES->BRIMUOVI, &QPushButton::clicked, this, [this] {
    if (OnlySys(kSysOnly)) COMPANIES->RemoveSelected();
  });
  // Printing changes nothing and is therefore open to operators other than SYS.
  connect(COMPANIES->BPRINT, &QPushButton::clicked, this, [this] {
    COMPANIES->Print(QStringLiteral("Utente :") + COD->Value() + QStringLiteral(" ") + USERNAME->Value());
  });
  resize(900, 640);
}

void TWinUSER::FormShow() {
  TWinTabelle::FormShow();
  ShowGroupCompanies();
  ApplyButtonRule();
}

// Compares without regard to case or outer blanks, so " sys " passes too. The caller supplies the
// refusal, because each action words its own.
bool TWinUSER::OnlySys(const char* refusal) {
  if (OperatorCode.trimmed().compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0) return true;
  ShowErrorBox(QString::fromUtf8(refusal));
  return false;
}

// The general rule is asked first, so the SYS message does not appear when the base window has
// already refused.
bool TWinUSER::CanNew() { return TWinTabelle::CanNew() && OnlySys(kSysOnly); }

bool TWinUSER::CanModify() {
  return TWinTabelle::CanModify() && OnlySys("Record modificabile solo dall'operatore SYS");
}

// The SYS record stays even when SYS asks for its deletion. HoldingsLetGo must come last, since it
// may release locks, which nobody without the right to delete should set off.
bool TWinUSER::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  if (COD->Value().trimmed().compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0) {
    ShowErrorBox(QStringLiteral("Record non cancellabile ..."));
    return false;
  }
  return OnlySys("Record cancellabile solo dall'operatore SYS") && HoldingsLetGo(COD->Value().trimmed());
}

// Looks up what the operator holds, asks and releases it, all ahead of the delete itself. No
// connection or no code means there is nothing to search, and the delete may go on. A failed
// search, a no or a failed release stops it.
bool TWinUSER::HoldingsLetGo(const QString& code) {
  TMAdoConnection* global = Master->Connection();
  if (!global || code.isEmpty()) return true;
  OperatorHoldings held;
  if (Outcome r = HoldingsOf(*global, code, &held); !r) {
    ShowErrorBox(r);
    return false;
  }
  if (held.Empty()) return true;
  const QString list = QStringLiteral("L'utente ") + code + QStringLiteral(" tiene bloccati:\r") + held.Text();
  // Tested after the search, so the refusal can name what is held. An operator who holds nothing
  // has already been let through above.
  if (IsOperatorConnected(code)) {
    ShowErrorBox(list + QStringLiteral("\rÈ connesso: non è possibile cancellarlo"));
    return false;
  }
  if (!AskConfirmation(list + QStringLiteral("\rLiberarli e cancellare l'utente?"))) return false;
  if (Outcome r = ReleaseHoldingsOf(*global, code); !r) {
    ShowErrorBox(r);
    return false;
  }
  return true;
}

// The code is typed freely and not looked up in USER, so the locks of an operator whose record is
// gone can be released as well.
void TWinUSER::ReleaseHoldings() {
  TMAdoConnection* global = Master->Connection();
  if (!global || !OnlySys(kSysOnly)) return;
  const QString code =
      InputBox(QStringLiteral("Libera blocchi"), QStringLiteral("Codice utente"), COD->Value().trimmed())
          .trimmed()
          .toUpper();
  if (code.isEmpty()) return;
  // Asked before the search, which reads every company's database and would be wasted on a
  // connected operator.
  if (IsOperatorConnected(code)) {
    ShowErrorBox(ConnectedOperatorRefusal(code));
    return;
  }
  OperatorHoldings held;
  if (Outcome r = HoldingsOf(*global, code, &held); !r) {
    ShowErrorBox(r);
    return;
  }
  if (held.Empty()) {
    ShowErrorBox(QStringLiteral("Nessun blocco dell'utente ") + code, 1);
    return;
  }
  // The question lists what was found, and answering no leaves all of it in place.
  if (!AskConfirmation(QStringLiteral("L'utente ") + code + QStringLiteral(" tiene bloccati:\r") + held.Text() +
                       QStringLiteral("\rLiberarli?")))
    return;
  if (Outcome r = ReleaseHoldingsOf(*global, code); !r) {
    ShowErrorBox(r);
    return;
  }
  ShowErrorBox(QStringLiteral("Blocchi dell'utente ") + code + QStringLiteral(" liberati"), 1);
}

// Catches what the field check misses: after a new password ABC the confirmation is empty, and if
// the operator never enters that field only this comparison refuses the record.
bool TWinUSER::FormValid() {
  if (!TWinTabelle::FormValid()) return false;
  if (PASSWORD->Value() == CONFPASS->Value()) return true;
  ShowErrorBox(QString::fromUtf8(kBadConfirmation));
  return false;
}

void TWinUSER::ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) {
  TWinTabelle::ConfigChangeStatus(sender, oldStatus, newStatus);
  ApplyButtonRule();
}

// Copying limits fills fields, so it needs a record in edit and the first tab. The companies are
// written at once, so their buttons work only on the second tab with no edit open: in sfVAR on tab
// 1 all five buttons are off. The indexes 0 and 1 follow the order in which the constructor adds
// the tabs.
void TWinUSER::ApplyButtonRule() {
  if (!COMPANIES) return;  // still being built
  const bool editing = Config->StatusForm() == sfNEW || Config->StatusForm() == sfVAR;
  BCOPIA->setEnabled(editing && PAGER->currentIndex() == 0);
  BSBLOCCA->setEnabled(!editing);
  const bool browsing = !editing && PAGER->currentIndex() == 1;
  for (QPushButton* b : {COMPANIES->BAGGIUNGI, COMPANIES->BRIMUOVI, COMPANIES->BPRINT}) b->setEnabled(browsing);
}

// Lists by the value now in the field, whether it is stored or not, so a newly chosen group shows
// its companies before the save.
void TWinUSER::ShowGroupCompanies() {
  if (COMPANIES) COMPANIES->ShowGroup(GRUPPO->Value());
}

// Only the fields of the form are filled; the copied limits are stored when the record itself is
// saved. That is why edit mode is required as well as SYS.
void TWinUSER::CopyLimits() {
  if (!OnlySys(kSysOnly) || !Config->EditMode()) return;
  QString code;
  if (!Pick || !Pick(QStringLiteral("USER"), QStringLiteral("Copia limiti accesso da ... "), code)) return;
  // Stops before the read when source and target are the same operator, whatever the case of the
  // letters.
  if (code.compare(COD->Value().trimmed(), Qt::CaseInsensitive) == 0) {
    ShowErrorBox(QStringLiteral("Non è possibile copiare dallo stesso codice utente"));
    return;
  }
  TMAdoConnection* global = Master->Connection();
  if (!global) return;
  const QStringList columns = CopiedLimits();
  QList<QVariantList> rows;
  // A read error stops the copy: the form keeps its values.
  if (!global->Select(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM \"USER\" WHERE COD = ?"),
                      {code}, &rows) ||
      rows.isEmpty())
    return;
  // Values are matched by position: the SELECT names the columns in this same order, so value 0
  // belongs to NODITTENEW, and the field is found by its object name. A blank at the source clears
  // the mark here, while NOMENUFISC keeps its own value.
  for (int i = 0; i < columns.size(); ++i) {
    for (TMEditStr* flag : Limits)
      if (flag->objectName() == columns[i]) flag->SetValue(rows.first().value(i).toString().trimmed());
  }
}

}  // namespace crv
