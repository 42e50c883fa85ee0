/*
 * Runs the general journal window, where an entry with its header, debit and credit lines and
 * linked side dialogs is shown, added, changed or deleted. StageRecord loads a record's lines and
 * ReadRows takes them into the form; while editing, lines come from typing, a causal, a side
 * dialog or an F24 form. On confirmation FormValid checks the whole and onAfterWrite saves it
 * inside the transaction, while notices and F24 marks wait for AfterCommit. Flags ties the
 * operation type to its side dialogs, and rebuilding_ keeps the line handlers quiet while code
 * writes lines.
 */
#include "entry/windows/journal_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "entry/engine/journal_entry_lines.h"
#include "entry/engine/journal_f24.h"
#include "entry/engine/settled_item_change.h"
#include "entry/engine/suspended_release.h"
#include "entry/engine/vat_document.h"
#include "entry/windows/due_dates_dialog.h"
#include "entry/windows/entry_lines_grid.h"
#include "entry/windows/journal_query_dialog.h"
#include "entry/windows/payments_dialog.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/sent_deletion_notice.h"
#include "framework/grid_style.h"
#include "framework/outcome_box.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "framework/type_ahead.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/posting_records.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/balances_window.h"
#include "ledger/windows/causal_amounts_dialog.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {
namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// Keeps the grid handlers quiet while the window writes lines itself.
class QuietRows {
 public:
  // The earlier state of both switches is kept and put back at the end, so guards may nest: an
  // inner one leaves the handlers off until the outer one ends. The flag is held by reference and
  // must outlive the guard.
  QuietRows(TMDBGrid* grid, bool& flag) : grid_(grid), flag_(flag), events_(grid->DisableEvent), was_(flag) {
    grid_->DisableEvent = true;
    flag_ = true;
  }
  ~QuietRows() {
    grid_->DisableEvent = events_;
    flag_ = was_;
  }

 private:
  TMDBGrid* grid_;
  bool& flag_;
  bool events_, was_;
};

// A column that is missing or null reads as 0, which the callers take as a flag that is off.
int IntOf(TDataSet& row, const char* column) {
  TField* field = row.FindField(QString::fromLatin1(column));
  return field && !field->IsNull() ? field->AsInteger() : 0;
}

JournalLinkFlags FlagsOfRow(TDataSet& row) {
  JournalLinkFlags f = DocumentLinksOfRow(row, true);
  // The F24 payment follows the operation type, whatever the column holds.
  TField* type = row.FindField(F("TIPOOPE"));
  f.OKPAGF24 = type && type->AsString().trimmed() == QLatin1String("50");
  return f;
}

// Asks the company's parameters at each call, but the constructor uses the answer once for the
// view class and the list section of the operation types, so those two stay as they were when the
// window was made.
bool KeepsOpenItems() {
  const TRecParacon p = CurrentCompanyContext().Paracon();
  return !p.openItemsOff;
}

// The causal's lines through the causal-amounts dialog.
bool LinesFromCausalDialog(TWinAUTOMOV& dialog, const QString& causal, TEntryLines& lines) {
  // A cancelled dialog leaves lines untouched; after false the caller must not apply them.
  if (!dialog.Execute(causal)) return false;
  QList<CausalLineAmount> rows;
  TMemDataSet& set = dialog.CAUCONRIG_MEM;
  for (set.First(); !set.Eof(); set.Next())
    rows.push_back({set.FieldByName(F("KEYCONTO"))->AsString().trimmed(), set.FieldByName(F("SEGNO"))->AsString(),
                    set.FieldByName(F("ANNOTAZIONI"))->AsString(), set.FieldByName(F("IMPORTO"))->AsCurrency()});
  lines = EntryLinesFromCausal(rows, dialog.BalancingPosition, dialog.BalancingAccount, dialog.BalancingNote,
                               Currency::FromDouble(dialog.Difference));
  return true;
}

}  // namespace

// One link shared by the whole program and made at the first call. Its functions may be unset, so
// a caller tests the ones it needs before using them: the F24 buttons look at OpenPackage,
// WritePendingF24Marks at MarkPosted.
JournalF24Link& JournalF24() {
  static JournalF24Link link;
  return link;
}

// An empty function means that the payroll procedure is not available, and callers test for it
// first. The first argument picks the action and the second is the entry's IDWIZAR, or 0 for a new
// payroll. For actions 1 and 2 the window takes the result as the number of the entry to show.
PayrollWizardRun& JournalPayrollWizard() {
  static PayrollWizardRun run;
  return run;
}

JournalOperationType ReadOperationType(const QString& code) {
  // A blank code, no DataControl, a failed query and an unknown code end alike: the record goes
  // back with its defaults and no error is shown, so a caller that must tell them apart from a
  // real type has to look at found.
  JournalOperationType t;
  if (code.trimmed().isEmpty() || !DataControl) return t;
  QList<QVariantList> rows;
  if (!DataControl->DBTabelle.Select(
          QStringLiteral("SELECT COD, DES, AUTO, TIPOPAG, OKMODIFY, OKCOMPTER, OKRATEI, OKPAGAME, OKNEWPART, "
                         "OKINSOLUTO FROM TIPOOPE WHERE COD = ?"),
          {code.trimmed()}, &rows) ||
      rows.isEmpty())
    return t;
  // Values are taken by position, from COD at 0 to OKINSOLUTO at 9. A column put in the middle of
  // the SELECT would shift the ones after it, so a new one belongs at the end.
  const QVariantList& r = rows.first();
  t.found = true;
  t.COD = r[0].toString();
  t.DES = r[1].toString();
  t.AUTO = r[2].toString().trimmed();
  t.TIPOPAG = r[3].toInt();
  t.OKMODIFY = r[4].toInt() != 0;
  t.OKCOMPTER = r[5].toInt() != 0;
  t.OKRATEI = r[6].toInt() != 0;
  t.OKPAGAME = r[7].toInt() != 0;
  t.OKNEWPART = r[8].toInt() != 0;
  t.OKINSOLUTO = r[9].toInt() != 0;
  return t;
}

TWinDocGio::TWinDocGio(QWidget* parent) : TWinDocument(parent) {
  setObjectName("WinDocGio");
  setWindowTitle(QStringLiteral("Prima nota"));
  ProcedureNo = kGeneralJournalProcedure;
  Master->SetTableName(QStringLiteral("GIOCON"));
  Master->SetIndexName(QStringLiteral("DATREG"));
  // The entry is written whole by the journal engine inside the window's
  // transaction.
  OwnWriting = true;
  Config->SyncKey = QStringLiteral("PrimaryKey");
  // GIOCON needs both conditions: open items kept and an accounting type other than 1 and 3. Type
  // 2 with open items gives GIOCON; type 2 without them, or type 1 with them, gives GIOCON2.
  Config->ClassView = KeepsOpenItems() && CompanyAccountingType != 1 && CompanyAccountingType != 3
                          ? QStringLiteral("GIOCON")
                          : QStringLiteral("GIOCON2");
  Config->ClassPrint = Config->ClassView;

  // The host of the side dialogs works through these callbacks: HandOver passes the header's data
  // to a dialog, JournalAffected turns what it holds into entry lines, and Fits tells whether its
  // confirmation still holds for the header. They capture the window itself, so they must not be
  // called once it is gone.
  SideDialogs.MakeRegistered(this, QString());
  SideDialogs.Header = [this] { return SideDocument(); };
  SideDialogs.HandOver = [this](SideDialogSlot slot, TSideDialog& dialog) { HandOverHeader(slot, dialog); };
  SideDialogs.JournalAffected = [this](SideDialogSlot slot, TSideDialog&) { LinesFromSideDialog(slot); };
  SideDialogs.Fits = [this](SideDialogSlot slot, TSideDialog& dialog, const SideDialogDocument& header) {
    return SideDialogFits(slot, dialog, header);
  };
  {
    // The journal's open items: a new or unpaid item of its own.
    auto dueDates = std::make_unique<TWinDlgScadenze>();
    // The modes are set before the dialog goes into its slot. The move leaves the local pointer
    // empty, so afterwards the dialog is reached through SideDialogs.
    dueDates->VatDocumentMode = false;
    dueDates->JournalMode = true;
    SideDialogs.Set(SideDialogSlot::DueDates, std::move(dueDates));
    // The payments of instalments settled by the entry itself.
    auto payments = std::make_unique<TWinDlgPagame>();
    payments->OKMOVIVA = false;
    payments->OKGIOCON = true;
    SideDialogs.Set(SideDialogSlot::Payments, std::move(payments));
  }
  // Both sets get the same columns because ReadRows copies the staged rows straight into the
  // grid's set.
  DefineEntryLineSet(MOVCON_MEM);
  DefineEntryLineSet(stagedEntry_);

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->Required = true;
  DATREG->HelpOnLine = QStringLiteral("Data registrazione movimento");
  IDDOC = r.Shown("IDDOC", QStringLiteral("nr. rif. interno"), 10);
  r.Row();
  TIPOOPE = r.Code("TIPOOPE", QStringLiteral("Tipo operazione"), 2, QStringLiteral("TIPOOPE"),
                   QStringLiteral("DATI_TABELLE"), QStringLiteral("TIPOOPE"));
  // The list file's section: without open items, the types that need none.
  TIPOOPE->Link.ObjName = KeepsOpenItems() ? QStringLiteral("DEFAULT") : QStringLiteral("NOPARTITE");
  TIPOOPE->HelpOnLine = QStringLiteral("Codice tipo operazione");
  // The type's details and the postings of other procedures, on one row.
  auto* buttons = new QWidget(area);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  BDETTAGLI = new QPushButton(QStringLiteral("Dettagli"), buttons);
  BDETTAGLI->setObjectName("BDETTAGLI");
  BDETTAGLI->setEnabled(false);
  BF24 = new QPushButton(QStringLiteral("Lista F24"), buttons);
  BF24->setObjectName("BF24");
  BINSF24 = new QPushButton(QStringLiteral("Registraz. pag.ti F24"), buttons);
  BINSF24->setObjectName("BINSF24");
  BPAGHE = new QPushButton(QStringLiteral("Rilevazione paghe"), buttons);
  BPAGHE->setObjectName("BPAGHE");
  for (QPushButton* b : {BDETTAGLI, BF24, BINSF24, BPAGHE}) {
    b->setFocusPolicy(Qt::NoFocus);
    buttonRow->addWidget(b);
  }
  buttonRow->addStretch(1);
  r.Layout()->addWidget(buttons);
  r.Row();
  DESMOV = r.Text("DESMOV", QStringLiteral("Descrizione"), 75, 60);
  DESMOV->Required = true;
  DESMOV->HelpOnLine = QStringLiteral("Descrizione operazione");
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  CODCENTRO->Link.AutoPTable = QStringLiteral("CENTRI");
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  UNIPRO->Link.AutoPTable = QStringLiteral("UNIPRO");
  r.Row();
  OKINI = r.Choice("OKINI", QStringLiteral("saldi iniziali ?"),
                   {QStringLiteral("aggiorna"), QStringLiteral("Non aggiornare")}, 1);
  OKINI->setToolTip(QStringLiteral("Aggiorna saldi iniziali Si/No"));
  OKPROVV = r.YesNo("OKPROVV", QStringLiteral("Provvisoria ?"));
  OKPROVV->setToolTip(QStringLiteral("Scrittura provvisioria ? Si /No"));
  CODCAU = r.Code("CODCAU", QStringLiteral("Causale"), 4, QStringLiteral("CAUCON"));
  CODCAU->HelpOnLine = QStringLiteral("Codice causale");
  CODCAU->Link.AutoPTable = QStringLiteral("CAUCON");

  // The date goes in as a function and not as a value, so the grid reads what DATREG holds at the
  // moment it asks.
  ListaMovcon = MakeEntryLinesGrid(area, Config, MOVCON_MEM, this, [this] { return DATREG->Value().date(); });
  ListaMovcon->HelpOnLine = {
      QStringLiteral("Sottoconto, [C] per Clienti, [F] per Fornitori, [F3] Lista, [F4] Consulta, [F5] Saldi, [F7] "
                     "Mov.cont, [F8] Nuovo"),
      QStringLiteral("Descrizione sottoconto"), QStringLiteral("Importo [DARE], [F5] Saldi, [F7] Mov.cont."),
      QStringLiteral("Importo [AVERE], [F5] Saldi, [F7] Mov.cont."), QStringLiteral("Note"),
      QStringLiteral("Codice unità produttiva, [F3] Lista, [F8] Aggiungi"),
      QStringLiteral("Descrizione unità produttiva")};
  r.Layout()->addWidget(ListaMovcon, 1);
  ListaMovcon->onPressF5 = [this](TMDBGrid*, TField*) {
    const QString account = MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    if (!account.isEmpty()) ShowAccountBalance(account);
  };
  r.Row();
  TOTDARE = r.Number("TOTDARE_", QStringLiteral("Totale Dare"), 2, 12);
  TOTAVERE = r.Number("TOTAVERE_", QStringLiteral("Totale Avere"), 2, 12);
  SALDO = r.Number("SALDO_", QStringLiteral("Saldo scrittura"), 2, 12);
  for (TMEditNum* shown : {TOTDARE, TOTAVERE, SALDO}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  INFODES = r.Shown("INFODES_", QString(), 30);
  // The current line's account: its fiscal and its running balance.
  INFOFISC = r.Number("INFOFISC_", QStringLiteral("Fisc"), 2, 12);
  INFOCORR = r.Number("INFOCORR_", QStringLiteral("cor"), 2, 12);
  for (TMEditNum* shown : {INFOFISC, INFOCORR}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  PANEL_FILTER = new QFrame(LayoutArea());
  PANEL_FILTER->setObjectName("PANEL_FILTER");
  PANEL_FILTER->setFrameShape(QFrame::StyledPanel);
  {
    auto* filterBox = new QVBoxLayout(PANEL_FILTER);
    auto* title = new QLabel(QStringLiteral(" Scansione parametrica attiva - premere [Esc] per uscire "), PANEL_FILTER);
    title->setObjectName("FILTER_TITLE");
    FILTER_INFO = new QLabel(PANEL_FILTER);
    FILTER_INFO->setObjectName("FILTER_INFO");
    filterBox->addWidget(title);
    filterBox->addWidget(FILTER_INFO);
  }
  PANEL_FILTER->hide();
  box->addWidget(PANEL_FILTER);
  ExtraKeyDefaults[0] = true;
  // The dialog is made at the first search and kept, so the next search opens on the criteria
  // typed before. On cancel it returns false before the filter or the two descriptions are
  // touched.
  AskFilter = [this](JournalFilter& filter, QString* accountDes, QString* centreDes) {
    if (!queryDialog_) queryDialog_ = std::make_unique<TWinQueryMovcon>();
    if (!queryDialog_->Execute()) return false;
    filter = queryDialog_->Filter();
    *accountDes = queryDialog_->SELCONTO_DES ? queryDialog_->SELCONTO_DES->Value() : QString();
    *centreDes = queryDialog_->SELCENTRO_DES ? queryDialog_->SELCENTRO_DES->Value() : QString();
    return true;
  };

  Config->PrimaryField = IDDOC;
  Config->PrimaryDes = DESMOV;
  Config->FocusNEW = DATREG;
  Config->FocusVAR = DATREG;

  // A false result means that no lines were chosen, and CausalChanged then leaves the entry as it
  // is. The dialog is made at the first causal and used again for the later ones.
  CausalLines = [this](const QString& causal, TEntryLines& lines) {
    if (!causalDialog_) causalDialog_ = std::make_unique<TWinAUTOMOV>();
    return LinesFromCausalDialog(*causalDialog_, causal, lines);
  };

  DATREG->OnDefault = [this](QObject*) {
    // The last date is proposed only right after an entry was added in this window; after a
    // change, or when no date was kept, today's date is used.
    DATREG->SetValue(followsAdded_ && lastDate_.isValid() ? lastDate_ : CurrentCompanyContext().Today());
  };
  DATREG->OnValid = [this](QObject*, bool& abort) {
    // While browsing, the date is only shown and is not checked. In edit mode a refused date
    // aborts the field, whereas a warning is shown and the date is accepted.
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    QString warning;
    const Outcome r = CheckJournalDate(company, DATREG->Date(), &warning);
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
    } else if (!warning.isEmpty()) {
      ShowErrorBox(warning);
    }
  };
  TIPOOPE->OnValid = [this](QObject*, bool& abort) {
    // A read-only type passes unchecked, because the window itself set it: the "50" of an F24
    // payment is one such case. A blank type passes too, since an entry may be built from a causal
    // instead.
    if (!Config->EditMode() || TIPOOPE->isReadOnly() || TIPOOPE->Value().trimmed().isEmpty()) return;
    const JournalOperationType t = ReadOperationType(TIPOOPE->Value());
    // Two kinds of type are refused: those whose AUTO is "X", and, in a company without open
    // items, those that settle or create an open item.
    if (t.AUTO == QLatin1String("X") || (!KeepsOpenItems() && (t.OKPAGAME || t.OKNEWPART))) {
      ShowErrorBox(QStringLiteral("Tipo operazione riservata"));
      abort = true;
    }
  };
  TIPOOPE->OnChangeValue = [this](QObject*, const QString&, const QString&) { OperationTypeChanged(); };
  TIPOOPE->OnExitEnter = [this](QObject*, bool&) {
    // Enter follows what the type needs. Without details the focus goes on to the causal; with
    // details the dialogs open, and then the focus moves to the cost centre if they were
    // confirmed, or returns to the type if they were cancelled during editing.
    if (!BDETTAGLI->isEnabled()) {
      CODCAU->setFocus();
      return;
    }
    const bool confirmed = OpenDetails();
    if (!Config->EditMode() || confirmed) CODCENTRO->setFocus();
    else TIPOOPE->setFocus();
  };
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString&) { CausalChanged(); };
  // The last entry's causal is proposed as typed keys, so that its lookup
  // and its lines run as for a causal the operator types.
  CODCAU->OnArrive = [this](QObject*) {
    // Proposed only on a new entry whose causal and operation type are both blank: a type that has
    // been chosen makes the causal read-only.
    if (Config->StatusForm() != sfNEW || !CODCAU->Value().trimmed().isEmpty() ||
        !TIPOOPE->Value().trimmed().isEmpty() || lastCausal_.isEmpty())
      return;
    // One key press is queued for each character, so a causal "A1" arrives as "A" and then "1"
    // after this handler has returned. The key code is upper-cased, as Qt numbers its letter keys,
    // while the text keeps the character as it was stored.
    for (QChar c : lastCausal_)
      QCoreApplication::postEvent(CODCAU, new QKeyEvent(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier,
                                                        QString(c)));
  };
  UNIPRO->OnChangeValue = [this](QObject*, const QString& before, const QString& after) { UnitChanged(before, after); };
  connect(BDETTAGLI, &QPushButton::clicked, this, [this] { OpenDetails(); });
  connect(BF24, &QPushButton::clicked, this, [this] { ListF24Forms(); });
  connect(BINSF24, &QPushButton::clicked, this, [this] { PostF24Payment(); });
  connect(BPAGHE, &QPushButton::clicked, this, [this] { NewPayroll(); });

  ListaMovcon->onFieldChange = [this](TField* field) { LineFieldChanged(field); };
  ListaMovcon->onFieldValidate = [this](TField* field, bool& abort) {
    // Only the account column can be refused here, and only when the operator types it: lines
    // written by the window itself carry rebuilding_ and skip the check.
    if (!Config->EditMode() || rebuilding_ || field->FieldName() != F("KEYCONTO")) return;
    if (RefusesSummaryAccount(field)) abort = true;
  };
  ListaMovcon->onRigCreate = [this](QObject*, bool&) {
    if (!Config->EditMode() || rebuilding_) return;
    // A new line starts with the header's production unit. Without the guard this write would
    // reach LineFieldChanged as if the operator had typed it.
    QuietRows quiet(ListaMovcon, rebuilding_);
    MOVCON_MEM.FieldByName(F("UNIPRO"))->SetAsString(UNIPRO->Value());
  };
  ListaMovcon->onRigAfterDelete = [this](QObject*, bool&) { UpdateEntryTotals(); };
  ListaMovcon->onRigEnter = [this](QObject*, bool&) {
    INFODES->SetValue(QStringLiteral(" ") + MOVCON_MEM.FieldByName(F("DESCONTO"))->AsString());
    // The current line's account shows debit less credit, fiscal first and running second: debits
    // of 500 and credits of 120 show 380. An account with no row in SALDI shows zero, and so does
    // a failed query, which leaves the list empty.
    QList<QVariantList> balance;
    CurrentCompanyContext().Connection().Select(QStringLiteral("SELECT DAREFISC - AVEREFISC, DAREPROG - AVEREPROG FROM SALDI "
                                               "WHERE KEYCONTO = ?"),
                                {MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed()}, &balance);
    INFOFISC->SetValue(balance.isEmpty() ? Currency() : Currency::FromDouble(balance[0].value(0).toDouble()));
    INFOCORR->SetValue(balance.isEmpty() ? Currency() : Currency::FromDouble(balance[0].value(1).toDouble()));
  };

  Config->onAfterRead = [this](QObject*, bool& abort) { abort = !ReadRows(); };
  // What the deletion will do is told once the operator confirmed it.
  Config->onFormDEL = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    abort = !TellWhenDocumentWentOut(company, IDDOC->Value().toLongLong());
  };
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    // Runs with the window's transaction still open. What concerns the operator or the tax package
    // is only put aside here, in saveFailure_, saveMessages_ and pendingF24_, because the write
    // can still be undone after this point.
    JournalEntry entry = CurrentEntry();
    CompanyContext company = CurrentCompanyContext();
    // The side dialogs hand their records to the entry: its writer writes
    // them with it, in the window's transaction, and removes those the
    // entry no longer has.
    const SideDialogFlags has = LinkedSlots(Flags);
    VatDocumentSides handed;
    SideDialogs.HandTo(handed, has);
    entry.sides = handed;
    Notices said;
    const Outcome r = SaveJournalEntry(company, entry, &said);
    if (!r) {
      // The reason is kept and not shown, so that no message box holds the transaction open;
      // ConfirmWith shows it afterwards.
      saveFailure_ = r.Reason();
      abort = true;
      return;
    }
    SideDialogs.WrittenWith(entry.IDDOC, handed, has);
    saveMessages_ = said;
    // A new entry has its number only now. ConfirmWith reads it back from this field to find the
    // saved entry after the refresh.
    IDDOC->SetValue(QString::number(entry.IDDOC));
    // Written to the tax package once the transaction has committed.
    pendingF24_.clear();
    // A changed entry first releases the form it was linked to, if the link has gone or now names
    // another form. Going from form A to form B queues "A not posted" and then "B posted"; keeping
    // form A queues only "A posted", with the entry's present date.
    const bool had = Config->StatusForm() == sfVAR && OldFlags.OKPAGF24 && !oldIdKeyF24_.isEmpty();
    if (had && (!Flags.OKPAGF24 || oldIdKeyF24_ != idKeyF24_)) pendingF24_.push_back({oldIdKeyF24_, false, {}});
    if (Flags.OKPAGF24 && !idKeyF24_.isEmpty()) pendingF24_.push_back({idKeyF24_, true, entry.DATREG});
    // Only an added entry sets the date and causal proposed for the next one; changing an old
    // entry must not move them back.
    if (Config->StatusForm() == sfNEW) {
      lastDate_ = entry.DATREG;
      lastCausal_ = entry.CODCAU;
    }
  };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_CancelNEW || event == MC_CancelVAR) SideDialogs.ResetFlags();
    if (event == MC_OnVarEditMode) {
      // The state before the change is kept here: SettledItemKept compares the flags with it, and
      // the save uses the old key to release a form that is no longer linked.
      OldFlags = Flags;
      oldIdKeyF24_ = idKeyF24_;
      // The lock was decided in CanModify, but it can be applied only now that the controls have
      // gone into edit mode.
      if (payrollTypeLocked_) TIPOOPE->SetReadOnlyStyle();
      // An entry of a VAT document keeps the header its document gave it.
      if (Master->Active() && !Master->IsEmpty() && IntOf(*Master, "OKIVA") != 0) SetHeaderEditable(false);
    }
    if (event == MC_StartDEL) {
      // A deletion starts with nothing queued; DeleteRecord then adds the mark of its own form.
      fromF24_ = false;
      pendingF24_.clear();
    }
    // From here on the steps clear the form for a new entry; the other events have been dealt with
    // above.
    if (event != MC_OnNewEditMode) return;
      SideDialogs.ClearAll();
    Flags = OldFlags = JournalLinkFlags();
    // An entry begun from an F24 form is the exception, and its key is not cleared here.
    if (!fromF24_) idKeyF24_.clear();
    oldIdKeyF24_.clear();
    OKWIZAR_ = CODWIZAR_ = 0;
    IDWIZAR_ = 0;
    BDETTAGLI->setEnabled(false);
    ListaMovcon->DisableInsert = ListaMovcon->DisableDelete = false;
    {
      // The lines are emptied with the handlers off, so the totals do not follow by themselves and
      // are recomputed just after.
      QuietRows entry(ListaMovcon, rebuilding_);
      MOVCON_MEM.EmptyTable();
    }
    UpdateEntryTotals();
    // After an entry just added the day of its date is ready to be typed over.
    // The keys typed after the one that began the entry wait for it: they
    // go to the date with its day selected, as on the first entry.
    if (followsAdded_ && lastDate_.isValid()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The call is queued, and the operator may have left the new entry before it runs, so
            // the state is looked at again. Positions 0 and 1 of the date, the two digits of the
            // day, are then selected.
            if (Config->StatusForm() != sfNEW) return;
            DATREG->setFocus(Qt::OtherFocusReason);
            DATREG->setSelection(0, 2);
          },
          Qt::QueuedConnection);
      TypeAheadBehindQueuedWork();
    }
  };
  resize(900, 620);
}

TWinDocGio::~TWinDocGio() = default;

JournalEntry TWinDocGio::CurrentEntry() {
  JournalEntry e;
  // 0 stands for an entry not yet stored. SaveJournalEntry receives the entry by name and its
  // IDDOC is read again after the save, so the number is not taken from the field of a new entry.
  e.IDDOC = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
  // The version seen on the screen goes along only if it belongs to this very document; otherwise
  // seen keeps its default.
  if (e.IDDOC > 0 && Shown().iddoc == e.IDDOC) e.seen = Shown();
  e.DATREG = DATREG->Date();
  e.DESMOV = DESMOV->Value();
  e.TIPOOPE = TIPOOPE->Value().trimmed();
  e.CODCENTRO = CODCENTRO->Value().trimmed();
  e.UNIPRO = UNIPRO->Value().trimmed();
  e.CODCAU = CODCAU->Value().trimmed();
  e.IDKEYF24 = Flags.OKPAGF24 ? idKeyF24_ : QString();
  e.OKINI = OKINI->Value() != 0;
  e.OKPROVV = OKPROVV->Value();
  e.flags = Flags;
  e.OKWIZAR = OKWIZAR_;
  e.CODWIZAR = CODWIZAR_;
  e.IDWIZAR = IDWIZAR_;
  // A line still being typed is posted before the walk, so that its amounts are in the entry that
  // is checked and saved. The walk moves the grid's current line and does not bring it back.
  if (MOVCON_MEM.State() == dsEdit || MOVCON_MEM.State() == dsInsert) MOVCON_MEM.Post();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    TEntryLine l;
    l.KEYCONTO = MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    l.DARE = MOVCON_MEM.FieldByName(F("DARE"))->AsCurrency();
    l.AVERE = MOVCON_MEM.FieldByName(F("AVERE"))->AsCurrency();
    l.NOTE = MOVCON_MEM.FieldByName(F("NOTE"))->AsString();
    l.UNIPRO = MOVCON_MEM.FieldByName(F("UNIPRO"))->AsString();
    // The linked document is optional: a missing column or a null leaves IDDOCRIF at its default.
    if (TField* f = MOVCON_MEM.FindField(F("IDDOCRIF")); f && !f->IsNull()) l.IDDOCRIF = f->AsLargeInt();
    e.lines.push_back(l);
  }
  return e;
}

SideDialogDocument TWinDocGio::SideDocument() {
  SideDialogDocument d;
  // The document number is given only for an entry being changed, and is 0 otherwise. The
  // registration date serves as the document date too, since this window has no field of its own
  // for that.
  d.IDDOC = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
  d.CODCAU = CODCAU->Value().trimmed();
  d.DATREG = DATREG->Date();
  d.DATDOC = DATREG->Date();
  d.ANNO = QString::number(DATREG->Date().year());
  // A pointer to the window's own lines and not a copy: a dialog that reads it sees them as they
  // are at that moment, and must not use it after the window is gone.
  d.entryLines = &MOVCON_MEM;
  return d;
}

SideDialogFlags TWinDocGio::LinkedSlots(const JournalLinkFlags& f) { return SlotsOf(f, true); }

void TWinDocGio::HandOverHeader(SideDialogSlot slot, TSideDialog& dialog) {
  const JournalOperationType t = ReadOperationType(TIPOOPE->Value());
  // The open-item dialog returns early, so SetDocument is not called and cannot overwrite what was
  // typed there. The document date is proposed only while the dialog has none.
  if (slot == SideDialogSlot::DueDates)
    if (auto* dueDates = dynamic_cast<TWinDlgScadenze*>(&dialog)) {
      // The journal's item is typed in the dialog itself: only the entry's
      // own data go over, the counterpart and document typed there stay.
      dueDates->Document.CODCENTRO = CODCENTRO->Value().trimmed();
      dueDates->Document.UnpaidItem = t.OKINSOLUTO;
      if (!dueDates->Document.DATDOC.isValid()) dueDates->Document.DATDOC = DATREG->Date();
      return;
    }
  dialog.SetDocument(SideDocument());
  if (auto* payments = dynamic_cast<TWinDlgPagame*>(&dialog)) {
    // The payments dialog also needs the kind of payment, a proposed date and the cost centre.
    // SideDialogFits later compares the kind and the cost centre with the values recorded at
    // confirmation.
    payments->Kind = t.TIPOPAG;
    payments->ProposedDate = DATREG->Date();
    payments->CostCentre = CODCENTRO->Value().trimmed();
  }
}

// Turns the data of a side dialog into journal lines that replace the entry's present ones. The
// dialog's type and its slot must both match; for any other slot the method returns before
// ApplyBuiltLines, so accruals, for example, leave the lines alone.
void TWinDocGio::LinesFromSideDialog(SideDialogSlot slot) {
  CompanyContext company = CurrentCompanyContext();
  const TRecParacon& p = company.Paracon();
  const JournalOperationType t = ReadOperationType(TIPOOPE->Value());
  TSideDialog* dialog = SideDialogs.Get(slot);
  BuiltJournalLines built;
  if (auto* withholding = dynamic_cast<TWinDlgCompter*>(dialog); withholding && slot == SideDialogSlot::Withholding) {
    // Loaded first because the next statement reads RecCodrit, the shared record of the current
    // withholding code, and would otherwise take the rate of an earlier code.
    LoadCurrentWithholdingCode(withholding->Record().CODRIT);
    built.lines = WithholdingEntryLines(withholding->Record(), p, RecCodrit.RITVERS);
  } else if (auto* payments = dynamic_cast<TWinDlgPagame*>(dialog); payments && slot == SideDialogSlot::Payments) {
    const SettledInstalments rows = payments->Rows();
    built = PaymentEntryLines({rows, payments->KEYCONTO->Value(), payments->CONTOPAG->Value(),
                               payments->RESIDUO->Value(), payments->Side(), payments->Compensation(), t.DES},
                              p);
    // A professional's settled documents release what they hold suspended.
    JournalLineRequests released;
    // The entry being changed is named to the release calculation; a new one has no number yet and
    // passes 0.
    const qint64 changed = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
    // A failure here adds its message to those shown later, but the payment lines are still
    // applied. Release lines follow the payment lines.
    if (Outcome r = PaymentReleaseLines(company, rows, changed, &released); !r) built.messages << r.Message();
    built.lines.insert(built.lines.end(), released.begin(), released.end());
  } else if (auto* dueDates = dynamic_cast<TWinDlgScadenze*>(dialog); dueDates && slot == SideDialogSlot::DueDates) {
    built = OpenItemEntryLines({dueDates->inKEYCONTO->Value(), dueDates->inNRDOC->Value(), dueDates->inSERIE->Value(),
                                dueDates->BANCA->Value(), dueDates->inDATDOC->Date(), dueDates->inTOTFATT->Value(),
                                dueDates->Item().ACCONTO, dueDates->Item().ABBUONO, t.OKINSOLUTO},
                               p);
  } else {
    return;
  }
  ApplyBuiltLines(built);
}

// Replaces the whole set of lines with the built ones. Messages come first and do not stop the
// replacement. The proposed description is used only when the operator has typed none, and is cut
// to the field's 75 characters.
void TWinDocGio::ApplyBuiltLines(const BuiltJournalLines& built) {
  for (const QString& message : built.messages) ShowErrorBox(message);
  if (DESMOV->Value().trimmed().isEmpty() && !built.description.isEmpty()) DESMOV->SetValue(built.description.left(75));
  {
    QuietRows quiet(ListaMovcon, rebuilding_);
    CompanyContext company = CurrentCompanyContext();
    // A type that locks the lines still takes the ones its dialog builds.
    std::vector<std::pair<TField*, bool>> locks;
    // The read-only state of each column is remembered, lifted for the writing and then put back
    // one by one, so a type that locks the lines keeps them locked for the operator afterwards.
    for (const char* column : {"KEYCONTO", "DARE", "AVERE"})
      if (TField* f = MOVCON_MEM.FindField(F(column))) {
        locks.emplace_back(f, f->ReadOnly);
        f->ReadOnly = false;
      }
    MOVCON_MEM.EmptyTable();
    for (const JournalLineRequest& l : built.lines)
      AppendEntryLine(company, MOVCON_MEM, l.account, l.side, UNIPRO->Value(), l.note.left(20), l.amount,
                      l.document);
    MOVCON_MEM.First();
    for (auto& [field, was] : locks) field->ReadOnly = was;
  }
  // The guard silenced the grid's handlers, so the totals have to be brought up to date by hand.
  UpdateEntryTotals();
}

// Opens the dialogs linked to the entry in a fixed order and returns the answer of the last one
// opened, or false if none was. With withholding confirmed and accruals then cancelled, the result
// is false. A payroll entry also opens its card, whose answer does not count.
bool TWinDocGio::OpenDetails() {
  bool result = false;
  const SideDialogFlags has = LinkedSlots(Flags);
  for (SideDialogSlot slot : {SideDialogSlot::Withholding, SideDialogSlot::Payments, SideDialogSlot::DueDates,
                              SideDialogSlot::Accruals})
    if (has[size_t(slot)]) result = OpenSideDialog(slot);
  if (OKWIZAR_ != 0 && CODWIZAR_ == 1 && JournalPayrollWizard()) JournalPayrollWizard()(6, IDWIZAR_);
  return result;
}

bool TWinDocGio::SideDialogFits(SideDialogSlot slot, TSideDialog& dialog, const SideDialogDocument& header) {
  switch (slot) {
    case SideDialogSlot::Withholding:
      // A withholding record must also carry the entry's registration date: if the date is changed
      // after the confirmation, the dialog has to be seen again.
      if (auto* withholding = dynamic_cast<TWinDlgCompter*>(&dialog))
        return withholding->Record().DATREG == DATREG->Date() && dialog.ConfirmedFor(header);
      return dialog.ConfirmedFor(header);
    case SideDialogSlot::Payments:
      // Confirmed for another cost centre or another kind of operation
      // than the entry now has: to be seen again.
      if (auto* payments = dynamic_cast<TWinDlgPagame*>(&dialog)) {
        const TRecNewPag& confirmed = payments->Record();
        return dialog.ConfirmedFor(header) && confirmed.CODCENTRO.trimmed() == CODCENTRO->Value().trimmed() &&
               confirmed.TIPOOPE == ReadOperationType(TIPOOPE->Value()).TIPOPAG;
      }
      return dialog.ConfirmedFor(header);
    case SideDialogSlot::DueDates:
      // Open items are judged by validating the dialog's present contents for the form's state and
      // not by comparing headers, since their document is typed in the dialog itself.
      if (auto* dueDates = dynamic_cast<TWinDlgScadenze*>(&dialog))
        return dueDates->ValidateDueDates(int(Config->StatusForm()));
      return dialog.ConfirmedFor(header);
    default:
      return dialog.ConfirmedFor(header);
  }
}

bool TWinDocGio::SideDialogsConfirmed() {
  // Each slot is paired with the message for a dialog that has to be confirmed again. The linked
  // slots are taken from the current flags, so a dialog tied to an earlier operation type does not
  // count.
  static const SideDialogRecheck checks[] = {
      {SideDialogSlot::Withholding, "Verificare e confermare scheda prestazione con ritenuta"},
      {SideDialogSlot::Payments, "Verificare e confermare dettagli pagamenti"},
      {SideDialogSlot::DueDates, "Verificare e confermare dettagli scadenze"},
      {SideDialogSlot::Accruals, "Verificare e confermare dettagli Ratei/risconti"},
  };
  return SideDialogs.Confirmed(checks, LinkedSlots(Flags));
}

void TWinDocGio::OperationTypeChanged() {
  const JournalOperationType t = ReadOperationType(TIPOOPE->Value());
  const bool typed = !TIPOOPE->Value().trimmed().isEmpty();
  // Operation type and causal exclude each other: typing a type clears the causal and locks it,
  // and clearing the type opens it again. The lines survive the clearing, because CausalChanged
  // stops at an empty code.
  if (typed) {
    if (Config->EditMode()) CODCAU->SetValue(QString());
    CODCAU->SetReadOnlyStyle();
  } else {
    CODCAU->SetEditableStyle();
  }
  // A type that forbids changes locks the lines it builds.
  const bool locked = typed && !t.OKMODIFY;
  ListaMovcon->DisableInsert = ListaMovcon->DisableDelete = locked;
  for (const char* column : {"KEYCONTO", "DARE", "AVERE"})
    if (TField* f = MOVCON_MEM.FindField(F(column))) f->ReadOnly = locked;
  // While browsing, only the locks follow the type. The flags stay as ReadRows took them from the
  // stored record, which may differ from what the type would give today.
  if (!Config->EditMode()) return;
  const bool openItems = KeepsOpenItems();
  Flags.OKCOMPTER = t.OKCOMPTER;
  Flags.OKRATEI = t.OKRATEI;
  // Settling and creating open items depend on the company as well as on the type: without open
  // items both flags stay off even if the type asks for them.
  Flags.OKPAGAME = openItems && t.OKPAGAME;
  Flags.OKRATE = openItems && t.OKNEWPART;
  Flags.OKPAGF24 = TIPOOPE->Value().trimmed() == QLatin1String("50");
  // Choosing a type while editing cuts the entry's tie with the payroll card, so it is saved as an
  // ordinary one.
  OKWIZAR_ = CODWIZAR_ = 0;
  BDETTAGLI->setEnabled(Flags.OKCOMPTER || Flags.OKRATEI || Flags.OKPAGAME || Flags.OKRATE || Flags.OKPAGF24);
}

void TWinDocGio::CausalChanged() {
  const QString causal = CODCAU->Value().trimmed();
  // An empty causal keeps the lines already there, and rebuilding_ stops the change while the
  // window is writing the lines itself.
  if (!Config->EditMode() || causal.isEmpty() || rebuilding_) return;
  TEntryLines lines;
  if (!CausalLines || !CausalLines(causal, lines)) return;
  for (TEntryLine& l : lines) l.UNIPRO = UNIPRO->Value();
  ApplyLines(lines);
  // The causal's description replaces the one already typed, unlike the lines built by a side
  // dialog, which fill it in only when it is blank.
  DESMOV->SetValue(CurrentCompanyContext().Connection().SelectValue(QStringLiteral("SELECT DES FROM CAUCON WHERE COD = ?"), {causal})
                       .toString());
}

void TWinDocGio::UnitChanged(const QString& oldValue, const QString& newValue) {
  if (!Config->EditMode() || rebuilding_) return;
  QuietRows quiet(ListaMovcon, rebuilding_);
  const int current = MOVCON_MEM.RecNo();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    TField* unit = MOVCON_MEM.FieldByName(F("UNIPRO"));
    // Only the lines that carried the old header unit follow the change. Going from 01 to 02 turns
    // the 01 lines into 02 and leaves a line on 05 alone; an old value of "*" changes all the
    // lines, and a blank one fills the lines without a unit.
    if (oldValue.trimmed() == QLatin1String("*") || unit->AsString().trimmed() == oldValue.trimmed()) {
      MOVCON_MEM.Edit();
      unit->SetAsString(newValue);
      MOVCON_MEM.Post();
    }
  }
  // The walk ended past the last line, so the operator is put back where he was; with no current
  // line there is nothing to restore.
  if (current > 0) MOVCON_MEM.SetRecNo(current);
}

void TWinDocGio::ApplyLines(const TEntryLines& lines) {
  {
    // Each line is written field by field, and without the guard a change of account would propose
    // balancing amounts over those just given. The account's description is looked up here, since
    // TEntryLine does not bring one.
    QuietRows quiet(ListaMovcon, rebuilding_);
    CompanyContext company = CurrentCompanyContext();
    MOVCON_MEM.EmptyTable();
    for (const TEntryLine& l : lines) {
      MOVCON_MEM.Append();
      MOVCON_MEM.FieldByName(F("KEYCONTO"))->SetAsString(l.KEYCONTO);
      WriteShownReadOnly(*MOVCON_MEM.FieldByName(F("DESCONTO")),
                         ReadAccountDescription(company, l.KEYCONTO).description);
      MOVCON_MEM.FieldByName(F("DARE"))->SetAsCurrency(l.DARE);
      MOVCON_MEM.FieldByName(F("AVERE"))->SetAsCurrency(l.AVERE);
      MOVCON_MEM.FieldByName(F("NOTE"))->SetAsString(l.NOTE.left(20));
      MOVCON_MEM.FieldByName(F("UNIPRO"))->SetAsString(l.UNIPRO);
      MOVCON_MEM.Post();
    }
    MOVCON_MEM.First();
  }
  // Recomputed outside the guard, as the handlers that would do it were off during the writing.
  UpdateEntryTotals();
}

void TWinDocGio::LineFieldChanged(TField* field) {
  if (!Config->EditMode() || rebuilding_) return;
  const QString name = field->FieldName();
  TField* dare = MOVCON_MEM.FieldByName(F("DARE"));
  TField* avere = MOVCON_MEM.FieldByName(F("AVERE"));
  {
    QuietRows quiet(ListaMovcon, rebuilding_);
    // A line has an amount on one side only: typing 100 in DARE sets AVERE to zero. Typing zero
    // leaves the other side as it is, so passing through an empty field does not erase an amount.
    if (name == F("DARE") && !field->AsCurrency().IsZero()) avere->SetAsFloat(0);
    if (name == F("AVERE") && !field->AsCurrency().IsZero()) dare->SetAsFloat(0);
    if (name == F("KEYCONTO")) {
      // Clearing the account also clears the line's unit and both amounts, so no amount remains
      // without an account.
      if (field->AsString().trimmed().isEmpty()) {
        MOVCON_MEM.FieldByName(F("UNIPRO"))->SetAsString(QString());
        dare->SetAsFloat(0);
        avere->SetAsFloat(0);
      } else {
        // The balance of the lines before this one: the row itself is empty.
        const LineAmounts proposed =
            ProposeBalancingAmounts({dare->AsCurrency(), avere->AsCurrency()}, SALDO->Value());
        // SALDO is read before the totals are recomputed below, so it does not yet hold the
        // proposal being written.
        dare->SetAsCurrency(proposed.dare);
        avere->SetAsCurrency(proposed.avere);
      }
    }
  }
  UpdateEntryTotals();
}

void TWinDocGio::UpdateEntryTotals() {
  CompanyContext company = CurrentCompanyContext();
  const EntryLineTotals stored = SumEntryLines(company, MOVCON_MEM);
  Currency dare = stored.debit, avere = stored.credit;
  // The line being typed counts with its typed amounts, not the stored ones.
  const TDataSetState state = MOVCON_MEM.State();
  if (state == dsEdit || state == dsInsert) {
    TField* d = MOVCON_MEM.FieldByName(F("DARE"));
    TField* a = MOVCON_MEM.FieldByName(F("AVERE"));
    TRecordBuffer row;
    // For a stored line being changed, the old amounts are taken out before the typed ones go in:
    // debits of 300 with a line going from 100 to 150 give 300 - 100 + 150 = 350. An inserted line
    // has no stored amounts, so it is only added.
    if (state == dsEdit && MOVCON_MEM.RecNo() > 0 && MOVCON_MEM.ReadRecord(MOVCON_MEM.RecNo(), row)) {
      dare -= Currency::FromDouble(row[d->Index()].toDouble());
      avere -= Currency::FromDouble(row[a->Index()].toDouble());
    }
    dare += d->AsCurrency();
    avere += a->AsCurrency();
    dare = RoundCompanyAmount(company, dare);
    avere = RoundCompanyAmount(company, avere);
  }
  TOTDARE->SetValue(dare);
  TOTAVERE->SetValue(avere);
  // Debit less credit: positive when debits exceed credits, zero when the entry balances.
  SALDO->SetValue(dare - avere);
}

bool TWinDocGio::StageRecord() {
  // -1 means that nothing is staged. It is set first and replaced only at the end, so a failed
  // load cannot leave old lines that pass for those of the new record.
  stagedIddoc_ = -1;
  stagedEntry_.EmptyTable();
  const qint64 iddoc = DocumentOfHeader(*Master);
  CompanyContext company = CurrentCompanyContext();
  // Its version before its lines: a change after it shows at Varia.
  if (!KeepShownDocument(company, iddoc)) return false;
  // Document 0 stages an empty set of lines and still counts as a success.
  if (iddoc != 0) {
    if (Outcome r = LoadMovconLines(company, *Master, stagedEntry_); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
  }
  stagedIddoc_ = iddoc;
  return true;
}

bool TWinDocGio::ReadRows() {
  // Read now when no move staged the lines of this record.
  if (stagedIddoc_ != DocumentOfHeader(*Master) && !StageRecord()) return false;
  // The staged lines serve one read only. Reading the same document again, for instance after a
  // refresh, loads them afresh from the database.
  stagedIddoc_ = -1;
  QuietRows entry(ListaMovcon, rebuilding_);
  CopyLineRows(stagedEntry_, MOVCON_MEM);
  const bool row = Master->Active() && !Master->IsEmpty();
  // Without a current record the flags, payroll data and F24 key all fall back to empty, so
  // nothing of the entry shown before remains in the form.
  Flags = OldFlags = row ? FlagsOfRow(*Master) : JournalLinkFlags();
  OKWIZAR_ = row ? IntOf(*Master, "OKWIZAR") : 0;
  CODWIZAR_ = row ? IntOf(*Master, "CODWIZAR") : 0;
  IDWIZAR_ = 0;
  idKeyF24_ = oldIdKeyF24_ = QString();
  if (row)
    if (TField* f = Master->FindField(F("IDKEYF24")); f && !f->IsNull()) idKeyF24_ = f->AsString().trimmed();
  // The type of an F24 payment stays as its posting set it.
  if (Flags.OKPAGF24) TIPOOPE->SetReadOnlyStyle();
  else if (!Config->EditMode()) TIPOOPE->SetEditableStyle();
  if (row)
    if (TField* f = Master->FindField(F("IDWIZAR")); f && !f->IsNull()) IDWIZAR_ = f->AsLargeInt();
  // A payroll entry opens its details even with no side dialog linked: OpenDetails then shows its
  // card.
  BDETTAGLI->setEnabled(Flags.OKCOMPTER || Flags.OKRATEI || Flags.OKPAGAME || Flags.OKRATE || Flags.OKPAGF24 ||
                        (OKWIZAR_ != 0 && CODWIZAR_ == 1));
  // The flags must be set before this call, as they decide which side records are loaded. Without
  // a record the document number is 0.
  if (!SideDialogs.Load(row ? IDDOC->Value().toLongLong() : 0, LinkedSlots(Flags))) return false;
  UpdateEntryTotals();
  return true;
}

bool TWinDocGio::FormValid() {
  if (!TWinTabelle::FormValid()) return false;
  // The checks run from the fields to the side dialogs, the settled open item and last the lines,
  // and the first refusal ends them. Each later check relies on the earlier ones having passed.
  if (!SideDialogsConfirmed()) return false;
  CompanyContext company = CurrentCompanyContext();
  if (!SettledItemKept(company)) return false;
  int wrongRow = -1;
  const JournalEntry e = CurrentEntry();
  const Outcome r = ValidateJournalLines(company, e.lines, &wrongRow);
  // CurrentEntry may just have posted the line being typed, so the totals are shown again before
  // any message.
  UpdateEntryTotals();
  if (r) return true;
  // The check counts lines from 0 and the set counts records from 1: wrong row 0 is record 1. A
  // fault of the entry as a whole gives -1 and leaves the current line where it is.
  if (wrongRow >= 0) MOVCON_MEM.SetRecNo(wrongRow + 1);
  ShowErrorBox(r.Message());
  return false;
}

bool TWinDocGio::SettledItemKept(CompanyContext& company) {
  // Only a changed entry can alter an item already settled; a new one passes at once.
  if (Config->StatusForm() != sfVAR) return true;
  // The save's own refusal, read before the confirmation question: the
  // open item as the due-date dialog would hand it over.
  SideDialogFlags dueDates{};
  // All slots start off and only the due-date one is taken from the flags, so the other dialogs
  // hand over nothing for this check.
  dueDates[size_t(SideDialogSlot::DueDates)] = LinkedSlots(Flags)[size_t(SideDialogSlot::DueDates)];
  VatDocumentSides handed;
  SideDialogs.HandTo(handed, dueDates);
  const Outcome r = CheckSettledItemChange(company, IDDOC->Value().toLongLong(), OldFlags, Flags, handed);
  if (!r) ShowErrorBox(r.Message());
  return r.Ok();
}

bool TWinDocGio::ExtraCommand1() {
  if (Config->EditMode()) return false;
  // The same key starts and ends the search: with a filter active it closes it and does not ask
  // for criteria.
  if (FilteredBrowse) {
    EndFilter();
    return true;
  }
  JournalFilter filter;
  QString accountDes, centreDes;
  if (!AskFilter || !AskFilter(filter, &accountDes, &centreDes)) return false;
  QVariantList params;
  const QString sql = JournalFilterStatement(filter, &params);
  int rows = 0;
  try {
    MasterQuery->Close();
    MasterQuery->SetSql(sql, params);
    MasterQuery->Open();
    rows = MasterQuery->RecordCount();
  } catch (const std::exception& e) {
    // A failed query lists nothing.
    ShowErrorBox(QString::fromUtf8(e.what()));
    // A failed query goes on as an empty one, so its own message is followed by the one for no
    // movements, the query is closed and the window keeps its normal browsing.
    rows = 0;
  }
  if (rows == 0) {
    MasterQuery->Close();
    ShowErrorBox(QStringLiteral("Non ci sono movimenti con i parametri indicati"));
    return false;
  }
  auto part = [](const QString& code, const QString& des) {
    // Code "0101" with the description "Cassa " shows as "0101 Cassa"; an empty code shows that
    // all are included.
    return code.isEmpty() ? QStringLiteral(" tutti ..") : code + QLatin1Char(' ') + des.trimmed();
  };
  auto day = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
  FILTER_INFO->setText(QStringLiteral("Conto: ") + part(filter.account, accountDes) + QStringLiteral("   Centro: ") +
                       part(filter.centre, centreDes) + QStringLiteral("   Dal: ") + day(filter.from) +
                       QStringLiteral("   al: ") + day(filter.to) + QStringLiteral("   Descrizione: ") +
                       filter.pattern + QStringLiteral("   Movimenti: ") + QString::number(rows));
  // Set only once the query is known to have rows, and before DoFirst, which moves to the first
  // record of the filtered list.
  FilteredBrowse = true;
  PANEL_FILTER->show();
  SetKeyButton(11, false);
  DoFirst();
  return true;
}

void TWinDocGio::EndFilter() {
  // Cleared before the refresh, so that DoRefresh finds the window out of its filtered state.
  FilteredBrowse = false;
  PANEL_FILTER->hide();
  SetKeyButton(11, true);
  MasterQuery->Close();
  DoRefresh();
}

void TWinDocGio::FormShow() {
  TWinTabelle::FormShow();
  // The parameters are loaded on each showing, ahead of ApplyKeptParameters, which decides from
  // them which fields can be typed.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  if (!Config->EditMode()) ApplyKeptParameters();
  BPAGHE->setEnabled(!Config->EditMode() && JournalPayrollWizard() != nullptr);
  for (QPushButton* b : {BF24, BINSF24}) b->setEnabled(!Config->EditMode() && JournalF24().OpenPackage != nullptr);
  SetKeyCaption(11, QStringLiteral("Mastrini"));
  SetKeyButton(11, !FilteredBrowse);
  // What stands above runs at each showing; the menus below are built once, or their items would
  // be repeated.
  if (ConsultationAdded[0]) return;
  AddMenuItem(NEWmnu, QStringLiteral("Nuova scrittura"), QString(), [this] { DoNew(); });
  AddMenuItem(NEWmnu, QStringLiteral("Inserimento guidato paghe"), QString(), [this] { NewPayroll(); });
  // The payroll item is found as the last one of the menu, so this line has to stay right after
  // the one that adds it. ConfigChangeStatus uses it to enable and disable the item.
  payrollAction_ = NEWmnu->actions().isEmpty() ? nullptr : NEWmnu->actions().last();
  if (payrollAction_) payrollAction_->setEnabled(!Config->EditMode() && JournalPayrollWizard() != nullptr);
  for (int n : {1, 25, 17}) AddLinkedConsultation(n);
  AUX3MNU->addSeparator();
  for (int n : {18, 19, 20, 21, 22, 15}) AddLinkedConsultation(n);
  AUX3MNU->addSeparator();
  AddLinkedConsultation(23);
  // These consultations are offered only in a company that keeps open items.
  if (KeepsOpenItems()) {
    AddLinkedConsultation(2);
    AUX3MNU->addSeparator();
    for (int n : {3, 4}) AddLinkedConsultation(n);
    AUX3MNU->addSeparator();
    for (int n : {5, 6}) AddLinkedConsultation(n);
    AUX3MNU->addSeparator();
    for (int n : {7, 8, 10}) AddLinkedConsultation(n);
  }
  AUX3MNU->addSeparator();
  for (int n : {11, 12}) AddLinkedConsultation(n);
}

void TWinDocGio::PRESS_F11Click() {
  // The check is repeated here although the button is disabled during a filter, so that the key
  // does nothing then by another path either.
  if (Config->EditMode() || FilteredBrowse) return;
  if (OnConsultation) OnConsultation(QStringLiteral("MASTRINI"));
}

void TWinDocGio::SetHeaderEditable(bool editable) {
  // Date, description and lines are left out, so they can still be changed on an entry whose
  // header is locked.
  for (TMEditStr* edit : {TIPOOPE, CODCENTRO, UNIPRO, CODCAU}) {
    if (editable) edit->SetEditableStyle();
    else edit->SetReadOnlyStyle();
  }
  OKINI->setEnabled(editable);
  OKPROVV->setEnabled(editable);
}

void TWinDocGio::ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) {
  TWinTabelle::ConfigChangeStatus(sender, oldStatus, newStatus);
  // Deleting counts as editing here: the F24 and payroll commands stay off until the window is
  // back to browsing.
  const bool editing = newStatus == sfNEW || newStatus == sfVAR || newStatus == sfDEL;
  // The tax package's forms are listed and posted only between entries.
  for (QPushButton* b : {BF24, BINSF24}) b->setEnabled(!editing && JournalF24().OpenPackage != nullptr);
  // The guided payroll only while its procedure is there.
  BPAGHE->setEnabled(!editing && JournalPayrollWizard() != nullptr);
  if (payrollAction_) payrollAction_->setEnabled(!editing && JournalPayrollWizard() != nullptr);
  if (editing) return;
  // The order matters: this call opens the cost centre and unit fields whatever the company keeps,
  // and the next one closes again those it does not keep.
  SetHeaderEditable(true);
  ApplyKeptParameters();
}

void TWinDocGio::ApplyKeptParameters() {
  // A cost centre or a production unit is typed only in a company that
  // keeps them; elsewhere its field and the lines' unit are read-only,
  // passed over by Tab and Enter.
  const TRecParacon p = CurrentCompanyContext().Paracon();
  for (auto [edit, kept] : {std::pair{CODCENTRO, p.OKANA}, std::pair{UNIPRO, p.OKUNIPRO}}) {
    if (kept) edit->SetEditableStyle();
    else edit->SetReadOnlyStyle();
  }
  const int unit = ListaMovcon->ColumnOfField(F("UNIPRO"));
  // The grid may have no unit column, in which case only the header fields are set.
  if (unit < 0) return;
  TGridColumn& column = ListaMovcon->Model()->Columns()[unit];
  column.ReadOnly = !p.OKUNIPRO;
  column.Color = p.OKUNIPRO ? kGridNormalColumn : kGridReadOnlyColumn;
  ListaMovcon->viewport()->update();
}

void TWinDocGio::NewPayroll() {
  if (Config->EditMode() || !JournalPayrollWizard()) return;
  // The button is off while the card is open, so it cannot be pressed a second time. A result of 0
  // or less means no entry was made, and the window stays on the present one.
  BPAGHE->setEnabled(false);
  const qint64 entry = JournalPayrollWizard()(1, 0);
  BPAGHE->setEnabled(true);
  if (entry <= 0) return;
  // The key of the new entry is set before the refresh, and GotoSelectedKey then moves to it in
  // the list just read again.
  SetCurrentLookupKey(QString::number(entry));
  TableRefresh();
  GotoSelectedKey();
}

void TWinDocGio::ListF24Forms() {
  JournalF24Link& link = JournalF24();
  if (Config->EditMode() || !link.OpenPackage || !link.ChooseForm) return;
  BF24->setEnabled(false);
  QString company;
  JournalF24Form form;
  if (const Outcome open = link.OpenPackage(&company); !open) {
    // A failed opening may come without a message, and then the command simply ends.
    if (!open.Message().isEmpty()) ShowErrorBox(open.Message());
  } else if (link.ChooseForm(company, QStringLiteral("Modelli F24 ") + CurrentCompanyName, &form) && link.ShowForm) {
    // ShowForm gets four characters of the key, from the fourth to the seventh, and the whole key:
    // "ABCDEFGH" gives "DEFG".
    link.ShowForm(form.IDKEY.mid(3, 4), form.IDKEY);
  }
  // Reached from all the branches above, a failed opening included, so the package is not left
  // open.
  if (link.ClosePackage) link.ClosePackage();
  BF24->setEnabled(true);
}

void TWinDocGio::PostF24Payment() {
  JournalF24Link& link = JournalF24();
  if (Config->EditMode() || !link.OpenPackage || !link.ChooseForm || !link.ReadForm) return;
  BINSF24->setEnabled(false);
  QString company;
  JournalF24Form form;
  TRecF24 chosen;
  bool read = false;
  // Each step runs only if the one before succeeded: package, parameters, choice of the form. A
  // form already posted or not paid is refused, one not sent needs a confirmation, and read
  // becomes true only when the form's data have been read.
  if (const Outcome open = link.OpenPackage(&company); !open) {
    if (!open.Message().isEmpty()) ShowErrorBox(open.Message());
  } else if (const Outcome parameters = LoadParaF24(QStringLiteral("01")); !parameters) {
    if (!parameters.Message().isEmpty()) ShowErrorBox(parameters.Message());
  } else if (link.ChooseForm(company, QStringLiteral("Registra pagamento F24 ") + CurrentCompanyName, &form)) {
    if (form.OKCONT) ShowErrorBox(QStringLiteral("Modello già contabilizzato"));
    else if (form.NOPAG) ShowErrorBox(QStringLiteral("Modello non pagato"));
    else if (form.sent || AskConfirmation(QStringLiteral(
                                "Modello non inviato telematicamente\rproseguire comunque con la registrazione")))
      read = link.ReadForm(company, form, &chosen);
  }
  if (link.ClosePackage) link.ClosePackage();
  BINSF24->setEnabled(true);
  if (!read) return;
  const F24EntryPrefill prefill = F24EntryFromForm(chosen);
  const QString key = chosen.IDKEY;
  // Set before DoNew because the window looks at it while entering the new entry. ConfirmWith uses
  // it later to avoid starting another entry after this one.
  fromF24_ = true;
  // If the new entry does not start, the mark is taken back, or the next ordinary entry would pass
  // for an F24 payment.
  if (!DoNew() || Config->StatusForm() != sfNEW) {
    fromF24_ = false;
    return;
  }
  DATREG->SetValue(prefill.DATREG);
  DESMOV->SetValue(prefill.DESMOV.left(75));
  TIPOOPE->SetValue(QStringLiteral("50"));
  // Sets Flags.OKPAGF24, without which CurrentEntry would leave the form's key out of the entry.
  OperationTypeChanged();
  TIPOOPE->SetReadOnlyStyle();
  // The key is given after DoNew, so the clearing done for a new entry cannot remove it.
  idKeyF24_ = key;
  // Comes after the type is applied, since a type may lock the lines and ApplyBuiltLines lifts
  // that lock while it writes. The description is passed empty because DESMOV already has the
  // form's own.
  ApplyBuiltLines({prefill.lines, {}, {}});
}

void TWinDocGio::WritePendingF24Marks() {
  std::vector<F24Mark> marks;
  // The list is emptied before the calls, so each mark is tried once and a failed one is not
  // repeated at the next save. Its message is shown and the others still go on.
  marks.swap(pendingF24_);
  if (!JournalF24().MarkPosted) return;
  for (const F24Mark& m : marks)
    if (Outcome r = JournalF24().MarkPosted(m.key, m.posted, m.date); !r && !r.Message().isEmpty())
      ShowErrorBox(r.Message());
}

void TWinDocGio::AfterCommit() {
  // What the side records had to say stands only once the entry committed.
  ShowNotices(std::exchange(saveMessages_, {}));
  WritePendingF24Marks();
}

void TWinDocGio::AfterNewPosted() { AfterCommit(); }
void TWinDocGio::AfterVarPosted() { AfterCommit(); }
void TWinDocGio::AfterDeleted() { AfterCommit(); }

bool TWinDocGio::CanModify() {
  if (!TWinTabelle::CanModify()) return false;
  CompanyContext company = CurrentCompanyContext();
  QStringList warnings;
  // The guards are read from the database for this entry. An error stops the change, while
  // warnings are only shown.
  const Outcome r = CheckJournalGuards(company, IDDOC->Value().toLongLong(), false, &warnings);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  for (const QString& w : warnings) ShowErrorBox(w);
  // Reset for each change, so the lock of an earlier payroll entry does not carry over; it is read
  // when edit mode begins.
  payrollTypeLocked_ = false;
  const bool payroll = OKWIZAR_ != 0 && CODWIZAR_ == 1;
  if (payroll && !TIPOOPE->Value().trimmed().isEmpty()) {
    // A payroll entry is changed through its card, unless the operator
    // wants to touch the lines themselves.
    if (JournalPayrollWizard() && AskConfirmation(QStringLiteral("Variazione da scheda inserimento paghe?"))) {
      const qint64 entry = JournalPayrollWizard()(2, IDWIZAR_);
      if (entry > 0) {
        SetCurrentLookupKey(QString::number(entry));
        TableRefresh();
        GotoSelectedKey();
      }
      // The card has already dealt with the change, so the window does not enter edit mode, even
      // if the card was cancelled.
      return false;
    }
    payrollTypeLocked_ = true;
  }
  return true;
}

bool TWinDocGio::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = CheckJournalGuards(company, IDDOC->Value().toLongLong(), true);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (OKWIZAR_ != 0 && CODWIZAR_ == 1 && JournalPayrollWizard()) {
    // The card removes its whole operation, this entry included, or
    // leaves the deletion to go on.
    const qint64 iddoc = IDDOC->Value().toLongLong();
    JournalPayrollWizard()(3, IDWIZAR_);
    // Whether the card deleted the entry is read from GIOCON itself, not from the card's answer.
    // If the row is gone, the window moves to the last entry and its own deletion is called off.
    if (!company.Connection().SelectValue(QStringLiteral("SELECT 1 FROM GIOCON WHERE IDDOC = ?"), {iddoc}).isValid()) {
      TableRefresh();
      DoLast();
      return false;
    }
  }
  return true;
}

bool TWinDocGio::ConfirmWith(const std::function<bool()>& confirm) {
  // Leftovers of an earlier attempt are cleared first, so a refusal, notice or F24 mark shown
  // later belongs to this save.
  saveFailure_.clear();
  saveMessages_.clear();
  pendingF24_.clear();
  // Read before the confirmation, which can change the form's state.
  const bool adding = Config->StatusForm() == sfNEW;
  const bool ok = confirm();
  // The reason of a failed save is shown once the transaction is gone.
  if (!ok && !saveFailure_.isEmpty()) ShowSaveRefusal(saveFailure_);
  if (ok) {
    SideDialogs.ResetFlags();
    SetCurrentLookupKey(IDDOC->Value());
    TableRefresh();
    GotoSelectedKey();
    // True after an added entry and false after a changed one; DATREG's default and the selection
    // of the day depend on it.
    followsAdded_ = adding;
    // The next entry starts at once, except after an F24 form's posting.
    const bool next = adding && !fromF24_;
    fromF24_ = false;
    // Once the confirmation is over, so that it ends in its own state; the
    // keys typed after the save wait for it.
    if (next) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The operator may have begun something else before this runs, so a new entry starts
            // only from the browsing state.
            if (Config->StatusForm() == sfNORMAL) DoNew();
          },
          Qt::QueuedConnection);
      TypeAheadBehindQueuedWork();
    }
  }
  return ok;
}

bool TWinDocGio::ConfirmNew() {
  return ConfirmWith([this] { return TWinTabelle::ConfirmNew(); });
}
bool TWinDocGio::ConfirmVar() {
  return ConfirmWith([this] { return TWinTabelle::ConfirmVar(); });
}

bool TWinDocGio::DeleteRecord() {
  CompanyContext company = CurrentCompanyContext();
  const qint64 iddoc = IDDOC->Value().toLongLong();
  pendingF24_.clear();
  // Deleting a posted F24 payment frees its form. The mark is only queued here and is written by
  // AfterDeleted.
  if (OldFlags.OKPAGF24 && !idKeyF24_.isEmpty()) pendingF24_.push_back({idKeyF24_, false, {}});
  // The entry goes whole with every side record it links, inside the
  // window's transaction, as it was shown.
  Notices said;
  const Outcome r = RemoveJournalEntry(company, iddoc, &said, &Shown());
  // Notices are kept only for a deletion that succeeded. On a refusal DeletionRefused decides the
  // result.
  saveMessages_ = r ? said : Notices();
  return r.Ok() || DeletionRefused(r);
}

}  // namespace crv
