/*
 * Records a payment operation and spreads its amount over instalments held in PAGAME_MEM. Rows
 * come from a single pick, from the import of a whole bills list, or from a stored operation, and
 * UpdateTotals must follow each change to them. The setup of the current kind decides labels,
 * allowed accounts, whether the total is typed and how rows may be added. The flag computing_
 * marks the dialog's own writes, so that the change handlers react to the operator alone. Execute
 * runs the dialog and fills the payment record once it's confirmed; HandTo passes operation and
 * rows to the save.
 */
#include "entry/windows/payments_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "data/failure_reason.h"
#include "entry/engine/vat_document.h"
#include "framework/operator_boxes.h"
#include "framework/form_rows.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/win_formsel.h"
#include "framework/lookups/link_condition.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {

namespace {

// Items are separated by semicolons, and the number that opens each one equals its position
// counted from 0.
const char* const kPaymentTypeItems =
    "0. Contanti;1. rim.dir;2. riba;3. tratta;4. cambiale;5. c/c posta;6. bonifico;7. contr. c/ass banc;"
    "8. contr. c/ass circ;9. rid;10. carta di cred.;11. bancomat;12. contr. contanti;13. Mav";

// Names the list in which an account of this kind is looked up; a kind other than C, F or B gets
// the general one.
QString ListOfKind(char kind) {
  switch (kind) {
    case 'C': return QStringLiteral("SOTTOCCLI");
    case 'F': return QStringLiteral("SOTTOCFOR");
    case 'B': return QStringLiteral("SOTTOCBAN");
    default: return QStringLiteral("SOTTOC");
  }
}

// Finds the description control by naming rule, KEYCONTO having KEYCONTO_DES, and gives an empty
// text when there is none.
QString Description(const TMEditStr* code) {
  auto* d = code->window()->findChild<TMEditStr*>(code->objectName() + QStringLiteral("_DES"));
  return d ? d->Value() : QString();
}

}  // namespace

// One layout serves both PAGAME_MEM and PAGAME_SAVE and each read or write of the rows, so the two
// sets have the same fields. Entries with a null caption carry ids and flags that travel with a
// row.
const SettledLayout& TWinDlgPagame::Layout() {
  static const SettledLayout layout{{{"KEYCONTO", "Conto"},
                                     {"DESCONTO", "Denominazione"},
                                     {"DATDOC", "Data doc."},
                                     {"NRDOC", "Nr.doc"},
                                     {"SERIE", "S"},
                                     {"NRRATA", "Rata"},
                                     {"DATSCAD", "Data scad."},
                                     {"SALDORATA", "Saldo scad."},
                                     {"PAGAMENTI", "Importo"},
                                     {"ABBUONI", "Abbuono"},
                                     {"NOTE", "Note"},
                                     {"TIPORATA", "Tipo scadenza"},
                                     {"NRPART", "Gruppo partite"},
                                     {"STORNI", "Pagato"},
                                     {"INSOLUTI", "Insoluti"},
                                     {"NRIG", nullptr},
                                     {"IDDOC", nullptr},
                                     {"TOTIMP", nullptr},
                                     {"TOTIVA", nullptr},
                                     {"IDEFF", nullptr},
                                     {"OKSTP", nullptr},
                                     {"OKRAG", nullptr},
                                     {"FOUND", nullptr}},
                                    QStringLiteral("PAGAMENTI"),
                                    QStringLiteral("STORNI")};
  return layout;
}

// Returned by reference so that the picker can be replaced by another function. The default one
// reports false both when the list is left without a choice and when the chosen key is empty.
std::function<bool(QString*)>& TWinDlgPagame::PickBillsList() {
  static std::function<bool(QString*)> picker = [](QString* code) {
    // The condition goes through a shared variable, so it has to be set right before the list
    // opens.
    LinkWhereParams.subselCondition = QStringLiteral("STATDIST>=1");
    if (!OpenLinkList(QStringLiteral("DISTEFF"), QStringLiteral("DEFAULT"), nullptr,
                      QStringLiteral("Seleziona distinta presentazione effetti"), QString(), QString()))
      return false;
    *code = LookupKey;
    return !code->isEmpty();
  };
  return picker;
}

// Replaceable like the picker above. AddInstalment reads the answer as 0 for none, 1 for the
// customer and another number for the supplier.
std::function<int(const QString&, const QString&)>& TWinDlgPagame::ChooseCompensationSide() {
  static std::function<int(const QString&, const QString&)> chooser = [](const QString& title, const QString& text) {
    return SelectFromTextList(title, text);
  };
  return chooser;
}

TWinDlgPagame::TWinDlgPagame(QWidget* parent) : TSideRowDialog(parent) {
  setObjectName("WinDlgPagame");
  setWindowTitle(QStringLiteral("Dettaglio pagamenti"));
  Config->DisableCaFree = true;
  DefineSettledSet(PAGAME_MEM, Layout());
  DefineSettledSet(PAGAME_SAVE, Layout());

  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area);
  QStringList kinds;
  for (int k = 1; k <= 18; ++k) kinds << QString::fromUtf8(PaymentKind(k).caption);
  TIPOOPE = r.Choice("TIPOOPE", QStringLiteral("Tipo operazione"), kinds, -1);
  // The kind is shown, not chosen: it comes from Kind, and Execute disables the box again.
  TIPOOPE->setEnabled(false);
  r.Row();
  CLIFOR_LAB = new QLabel(QStringLiteral("Cliente o fornitore .."), area);
  CLIFOR_LAB->setObjectName("CLIFOR_LAB");
  r.Add(CLIFOR_LAB);
  KEYCONTO = r.LinkedCode("KEYCONTO", QString(), 8,
                          CodeLink{QStringLiteral("DESCONTI"), QString(), QStringLiteral("SOTTOC"),
                                   QStringLiteral("KEYCONTO")});
  KEYCONTO->HelpOnLine = QStringLiteral("Cliente o fornitore ( C per cliente, F per fornitore )");
  KEYCONTO->PTableNew = true;
  r.Row();
  CONTOPAG_LAB = new QLabel(QStringLiteral("Contropartita .."), area);
  CONTOPAG_LAB->setObjectName("CONTOPAG_LAB");
  r.Add(CONTOPAG_LAB);
  CONTOPAG = r.LinkedCode("CONTOPAG", QString(), 8,
                          CodeLink{QStringLiteral("DESCONTI"), QString(), QStringLiteral("SOTTOC"),
                                   QStringLiteral("KEYCONTO")});
  CONTOPAG->HelpOnLine = QStringLiteral("Contropartita ( es. cassa, banca, ecc. )");
  r.Row();
  DATPAG = r.Date("DATPAG", QStringLiteral("Data operaz."));
  DATPAG->HelpOnLine = QStringLiteral("Data operazione");
  TOTDOC = r.Number("TOTDOC", QStringLiteral("Importo totale"), 2, 12);
  TOTDOC->HelpOnLine = QStringLiteral("Importo totale dell'operazione");
  TOTDOC->SetEnableNeg(true);
  r.Row();
  CODRIF = r.LinkedCode("CODRIF", QStringLiteral("Pag.to a mezzo ..."), 4,
                        CodeLink{QStringLiteral("TIPOTIT"), QStringLiteral("DATI_TABELLE")});
  CODRIF->HelpOnLine = QStringLiteral("Codice riferimento");
  NOTERIF = r.Text("NOTERIF", QStringLiteral("Riferimenti titolo ..."), 30);
  NOTERIF->HelpOnLine = QStringLiteral("Note di riferimento");
  r.Row();
  DATVERS = r.Date("DATVERS", QStringLiteral("Data versamento titolo -»"));
  CHECKRIF = r.Check("CHECKRIF", QStringLiteral("Spunta"));
  CHECKRIF->HelpOnLine = QStringLiteral("Spuntare per indicare l'esito a buon fine del pagamento");
  BDISTINTA = new QPushButton(QStringLiteral("importa da distinta eff."), area);
  BDISTINTA->setObjectName("BDISTINTA");
  BDISTINTA->setFocusPolicy(Qt::NoFocus);
  r.Add(BDISTINTA);
  AddRowButtons(r, area, &BNEW, &BDEL);
  ListaPagamenti = MakeRowGrid(area, "ListaPagamenti", PAGAME_MEM, kPaymentTypeItems);
  ListaPagamenti->HelpOnLine = QStringList(16);
  // Index 9 counts the layout's columns from 0: KEYCONTO is 0, PAGAMENTI 8 and ABBUONI 9.
  // Inserting a column before it shifts this index.
  ListaPagamenti->HelpOnLine[9] = QStringLiteral("Eventuale abbuono ( negativo per abbuono passivo )");
  OpenColumns(*ListaPagamenti, {QStringLiteral("PAGAMENTI"), QStringLiteral("ABBUONI"), QStringLiteral("NOTE")},
              QStringLiteral("PAGAMENTI"));
  for (TGridColumn& c : ListaPagamenti->Model()->Columns())
    if (c.FieldName == QLatin1String("ABBUONI")) c.FontColor = QColor(Qt::blue);
  r.Layout()->addWidget(ListaPagamenti, 1);
  r.Row();
  TOTDAPAGARE = r.Number("TOTDAPAGARE", QStringLiteral("Totale operazione"), 2, 12);
  TOTPAGAMENTI = r.Number("TOTPAGAMENTI", QStringLiteral("totale ripartito su scad."), 2, 12);
  TOTABBUONI = r.Number("TOTABBUONI", QStringLiteral("totale abbuoni"), 2, 12);
  RESIDUO = r.Number("RESIDUO", QStringLiteral("residuo in c/anticipi"), 2, 12);
  for (TMEditNum* amount : {TOTDAPAGARE, TOTPAGAMENTI, TOTABBUONI, RESIDUO}) {
    amount->SetEnableNeg(true);
    amount->SetReadOnlyStyle();
    amount->setFocusPolicy(Qt::NoFocus);
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusNEW = KEYCONTO;
  Config->FocusVAR = KEYCONTO;
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 800)
    resize(1024, height());

  connect(BNEW, &QPushButton::clicked, this, [this] { AddInstalment(); });
  connect(BDEL, &QPushButton::clicked, this, [this] { DeleteRow(); });
  connect(BDISTINTA, &QPushButton::clicked, this, [this] { ImportBillsList(); });
  // Reacts to the two columns that enter the totals. The update is queued so that the set isn't
  // read while the field is still changing.
  ListaPagamenti->onFieldChange = [this](TField* field) {
    if (computing_ || !editing_) return;
    const QString name = field->FieldName().toUpper();
    if (name == QLatin1String("PAGAMENTI") || name == QLatin1String("ABBUONI"))
      QMetaObject::invokeMethod(this, [this] { UpdateTotals(); }, Qt::QueuedConnection);
  };
  TOTDOC->OnChangeValue = [this](QObject*, double, double) {
    // UpdateTotals may write TOTDOC itself; the flag stops that write from calling it again.
    if (!computing_) UpdateTotals();
  };
  // Both accounts share these handlers, and the kind is looked up when they run, because the
  // operation's kind can change after construction. An empty account passes here; whether it's
  // required is checked on confirmation.
  for (TMEditStr* account : {KEYCONTO, CONTOPAG}) {
    account->OnValid = [this, account](QObject*, bool& abort) {
      if (!editing_ || account->Value().isEmpty()) return;
      const char kind = account == KEYCONTO ? Setup().accountKind : Setup().counterKind;
      QString refusal;
      if (!AccountFits(kind, account->Value(), &refusal)) {
        ShowErrorBox(refusal);
        abort = true;
      }
    };
    account->OnChangeValue = [this, account](QObject*, const QString& old, const QString&) {
      if (computing_ || !editing_) return;
      const char kind = account == KEYCONTO ? Setup().accountKind : Setup().counterKind;
      // Instalments belong to a customer or supplier, so changing such an account drops the rows
      // of the old one. A change of bank or general account leaves the rows alone.
      if (kind == 'C' || kind == 'F') RemoveAccountRows(old);
    };
  }
}

// Tests a key against the kind expected. The refusal text is written even when the key fits, so
// callers must look at the result first.
bool TWinDlgPagame::AccountFits(char kind, const QString& key, QString* refusal) const {
  switch (kind) {
    case 'C':
      *refusal = QStringLiteral("Indicare un cliente");
      return IsCustomerKey(key);
    case 'F':
      *refusal = QStringLiteral("Indicare un fornitore");
      return IsSupplierKey(key);
    case 'B':
      *refusal = QStringLiteral("Indicare un sottoconto di tipo c/c banca");
      return IsBankAccount(key);
    default:
      *refusal = QStringLiteral("Indicare un sottoconto");
      return IsGeneralAccount(key);
  }
}

// Shapes the form for the current kind. editing_ must already be set, since the bills button
// depends on it, and that button's state in turn decides how AddInstalment and DeleteRow behave.
void TWinDlgPagame::ApplyKindSetup() {
  const PaymentKindSetup& s = Setup();
  computing_ = true;
  TIPOOPE->SetValue(Kind);
  computing_ = false;
  CLIFOR_LAB->setText(QString::fromUtf8(s.accountLabel));
  CONTOPAG_LAB->setText(QString::fromUtf8(s.counterLabel));
  KEYCONTO->Link.LibName = ListOfKind(s.accountKind);
  CONTOPAG->Link.LibName = ListOfKind(s.counterKind);
  KEYCONTO->Required = s.accountRequired;
  CONTOPAG->Required = s.counterRequired;
  KEYCONTO->setEnabled(s.accountEnabled);
  CONTOPAG->setEnabled(s.counterEnabled);
  if (s.typedTotal) {
    TOTDOC->SetEditableStyle();
    TOTDOC->setFocusPolicy(Qt::StrongFocus);
  } else {
    TOTDOC->SetReadOnlyStyle();
    TOTDOC->setFocusPolicy(Qt::NoFocus);
  }
  BDISTINTA->setEnabled(s.billsList && editing_);
  if (s.emptiesList) WriteSettledSet(PAGAME_MEM, Layout(), {}, ListaPagamenti);
}

bool TWinDlgPagame::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Insert and Delete work as the row buttons while the dialog is open for editing. Inside a line
  // edit they're left to the text, and with a modifier key they go to the base class.
  if (showing_ && editing_ && shift == Qt::NoModifier && (key == Qt::Key_Insert || key == Qt::Key_Delete) &&
      !qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    if (key == Qt::Key_Insert)
      AddInstalment();
    else
      DeleteRow();
    return true;
  }
  return TRowGridDialog::FormKeyDown(key, shift);
}

// Worked out afresh from rows and TOTDOC on each call, so the checks don't depend on the totals
// being displayed.
PaymentTotals TWinDlgPagame::Totals() const {
  CompanyContext company = CurrentCompanyContext();
  return ComputePaymentTotals(Setup(), Rows(), TOTDOC->Value(), company.Decimals().amount,
                              company.Decimals().accountsInEuro);
}

SettledInstalments TWinDlgPagame::Rows() const {
  // The cast is needed because ReadSettledSet takes a modifiable set while this method is const.
  return ReadSettledSet(const_cast<TMemDataSet&>(PAGAME_MEM), Layout());
}

// Writes the computed amounts to their fields. The earlier state of computing_ is put back, not
// simply cleared, so a call made within a guarded stretch doesn't end that guard.
void TWinDlgPagame::UpdateTotals() {
  const PaymentTotals t = Totals();
  const bool was = computing_;
  computing_ = true;
  // TOTDOC is overwritten just for kinds whose total follows from the rows; a typed total, or one
  // being viewed, stays.
  if (editing_ && !Setup().typedTotal) TOTDOC->SetValue(t.TOTDOC);
  TOTPAGAMENTI->SetValue(t.TOTPAGAMENTI);
  TOTABBUONI->SetValue(t.TOTABBUONI);
  TOTDAPAGARE->SetValue(t.TOTDAPAGARE);
  RESIDUO->SetValue(t.RESIDUO);
  computing_ = was;
}

// Appends one row and leaves the totals to the caller, who can add many rows and update once.
// computing_ is off on return, so a caller's own guard doesn't outlast this call. An error is
// shown, and a loop around it goes on with the next row.
void TWinDlgPagame::AppendRow(SettledInstalment row) {
  row.amount = row.amount;
  computing_ = true;
  Quietly(ListaPagamenti, [&] {
    try {
      AppendSettledRow(PAGAME_MEM, Layout(), row);
      PAGAME_MEM.Edit();
      // The description is looked up and written in a second edit of the row just appended.
      PAGAME_MEM.FieldByName(QStringLiteral("DESCONTO"))->SetAsString(GetAccountDescription(row.KEYCONTO));
      PAGAME_MEM.Post();
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()));
    }
  });
  computing_ = false;
}

// Checks in turn that a row may be added, that there is something to pick and that the pick is
// acceptable, and leaves the rows untouched if one of them fails.
void TWinDlgPagame::AddInstalment() {
  if (!editing_) return;
  // For a kind paid from a bills list the rows come as a whole, so adding means importing a list.
  if (BDISTINTA->isEnabled()) {
    ImportBillsList();
    return;
  }
  const PaymentKindSetup& s = Setup();
  // Refreshed first, as the proposed amount further down reads the RESIDUO field.
  UpdateTotals();
  if (const QString refusal = PaymentAddRefusal(s, Totals()); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return;
  }
  QString key = KEYCONTO->Value();
  QString title;
  // A compensation has a customer in KEYCONTO and a supplier in CONTOPAG, so the operator says
  // whose instalments to list; key then holds the account of that side.
  if (s.compensation) {
    const int choice = ChooseCompensationSide()(QStringLiteral("Seleziona scadenze .."),
                                          QStringLiteral("del cliente..: ") + Description(KEYCONTO) +
                                              QStringLiteral(",del fornitore: ") + Description(CONTOPAG));
    if (choice == 0) return;
    if (choice == 1) {
      title = QStringLiteral("Cliente: ") + Description(KEYCONTO) + QStringLiteral(" (lista scadenze)");
    } else {
      key = CONTOPAG->Value();
      title = QStringLiteral("Fornitore: ") + Description(CONTOPAG) + QStringLiteral(" (lista scadenze)");
    }
  } else if (!key.isEmpty()) {
    title = InstalmentListTitle(s.accountKind, Description(KEYCONTO));
  }
  CompanyContext company = CurrentCompanyContext();
  QString empty;
  // Asked before the list opens, so that the operator gets a reason and not an empty list.
  if (Outcome r = EmptyInstalmentListReason(company, s, key, &empty); !r) {
    ShowErrorBox(r);
    return;
  }
  if (!empty.isEmpty()) {
    ShowErrorBox(empty);
    return;
  }
  // The picker takes a condition text without parameters, so the key is written into it as a
  // literal.
  const QString condition = ConditionWithLiterals(InstalmentListCondition(s, key), {key});
  qint64 iddoc = 0;
  int nrrata = 0;
  if (!PickInstalment()(condition, title, &iddoc, &nrrata)) return;
  // The pick yields just the document id and instalment number; the remaining fields are read from
  // the books before the row is judged.
  SettledInstalment picked;
  picked.IDDOC = iddoc;
  picked.NRRATA = nrrata;
  if (Outcome r = ReadSettledInstalment(company, picked); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (const QString refusal = PaymentPickRefusal(company, s, Rows(), picked); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return;
  }
  // RESIDUO still holds the value from the start of this method, because no row has changed since.
  picked.amount = ProposedPayment(s, picked, RESIDUO->Value());
  AppendRow(picked);
  UpdateTotals();
}

// Rows from a bills list can't be removed singly: while that button is enabled the request is
// refused and the whole list has to be changed.
void TWinDlgPagame::DeleteRow() {
  if (!editing_ || PAGAME_MEM.IsEmpty()) return;
  if (BDISTINTA->isEnabled()) {
    ShowErrorBox(QStringLiteral("E' possibile solo cambiare distinta o annullare l'operazione"));
    return;
  }
  computing_ = true;
  Quietly(ListaPagamenti, [this] { PAGAME_MEM.Delete(); });
  computing_ = false;
  UpdateTotals();
}

// Keeps the rows of other accounts: in a compensation, changing customer C-1 drops its rows and
// leaves those of supplier F-2. With an empty old account nothing is kept.
void TWinDlgPagame::RemoveAccountRows(const QString& oldAccount) {
  SettledInstalments kept;
  // Copied out before the set is emptied, since Rows reads that same set.
  for (const SettledInstalment& row : Rows())
    if (!oldAccount.isEmpty() && row.KEYCONTO != oldAccount) kept.push_back(row);
  computing_ = true;
  WriteSettledSet(PAGAME_MEM, Layout(), {}, ListaPagamenti);
  computing_ = false;
  for (const SettledInstalment& row : kept) AppendRow(row);
  UpdateTotals();
}

// Replaces the rows with those of a chosen bills list. The set isn't emptied until every read and
// question has gone well, so giving up or failing midway keeps the earlier rows.
void TWinDlgPagame::ImportBillsList() {
  if (!editing_) return;
  CompanyContext company = CurrentCompanyContext();
  bool any = false;
  if (Outcome r = AnyPresentedBillsList(company, &any); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (!any) {
    ShowErrorBox(QStringLiteral("Non ci cono distinte effetti confermate o inviate"));
    return;
  }
  QString code;
  if (!PickBillsList()(&code)) return;
  BillsList list;
  if (Outcome r = ReadBillsList(company, code, &list); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (const QString warning = BillsListWarning(list); !warning.isEmpty()) {
    ShowErrorBox(warning);
    // A warning doesn't stop the import by itself; the operator may go on.
    if (!AskConfirmation(QStringLiteral("Prosegui comunque ?"))) return;
  }
  std::vector<BillRow> bills;
  bool hadBills = false;
  if (Outcome r = ReadBillsListRows(company, code, &bills, &hadBills); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (!hadBills) {
    ShowErrorBox(QStringLiteral("La distinta selezionata non contiene effetti da contabilizzare"));
    return;
  }
  computing_ = true;
  WriteSettledSet(PAGAME_MEM, Layout(), {}, ListaPagamenti);
  CODRIF->SetValue(BillsListReference(list.TIPOPRES));
  computing_ = false;
  for (BillRow& bill : bills) {
    // The bill's id is copied into the row so that it's stored with it and comes back through Rows
    // when the save takes them.
    bill.row.IDEFF = bill.IDEFF;
    AppendRow(bill.row);
  }
  UpdateTotals();
  if (!PAGAME_MEM.IsEmpty()) PAGAME_MEM.First();
}

// Gathers the header without the rows, which HandTo adds. The kind comes from Kind and not from
// the TIPOOPE box, and the cost centre from CostCentre.
PaymentOperation TWinDlgPagame::Operation() const {
  PaymentOperation op;
  op.TIPOOPE = Kind;
  op.OKMOVIVA = OKMOVIVA;
  op.OKGIOCON = OKGIOCON;
  op.DATPAG = DATPAG->Date();
  op.CODCENTRO = CostCentre;
  op.KEYCONTO = KEYCONTO->Value();
  op.CONTOPAG = CONTOPAG->Value();
  op.CODRIF = CODRIF->Value();
  op.NOTERIF = NOTERIF->Value();
  op.DATVERS = DATVERS->Date();
  op.CHECKRIF = CHECKRIF->Value();
  op.TOTDOC = TOTDOC->Value();
  return op;
}

void TWinDlgPagame::FillRecNewPag() { FillPaymentRecNewPag(record_, Operation(), RESIDUO->Value()); }

// Prepares the form, runs it and returns true on confirmation. The payment record is filled after
// that point, so cancelling leaves record_ untouched.
bool TWinDlgPagame::Execute(bool editing, int callerState) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  callerState_ = callerState;
  editing_ = editing;
  if (!editing) {
    OpenForViewing();
  } else {
    OpenForChanging(PAGAME_MEM, PAGAME_SAVE);
    journalAffected_ = false;
    computing_ = true;
    // Proposals fill just what is missing: a valid date or an account already present is kept.
    // They're written under computing_, so the account handler doesn't take them for a change and
    // remove rows.
    if (!DATPAG->Date().isValid()) DATPAG->SetValue(ProposedDate);
    if (Setup().defaultCash && CONTOPAG->Value().isEmpty())
      CONTOPAG->SetValue(CurrentCompanyContext().Paracon().CASSA);
    computing_ = false;
    BOK->show();
  }
  // Comes after editing_ is set and before the totals, as it may empty the rows.
  ApplyKindSetup();
  TIPOOPE->setEnabled(false);
  BNEW->setEnabled(editing);
  BDEL->setEnabled(editing);
  UpdateTotals();
  // Queued because RunModal below blocks; the focus is set once its event loop is running.
  QMetaObject::invokeMethod(this, [this] { KEYCONTO->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  if (!RunModal(editing, PAGAME_MEM, PAGAME_SAVE, [this] { UpdateTotals(); })) return false;
  FillRecNewPag();
  return true;
}

// An Outcome tests false on failure, so !check.refusal means that there is a refusal to show.
// ConfirmedFor makes the same check without a message and as if the dialog were closed.
bool TWinDlgPagame::IsConfirmedFor(int callerState) {
  callerState_ = callerState;
  const PaymentCheck check = CheckPaymentOperation(Setup(), Totals(), showing_, toSave_, false);
  if (!check.refusal) ShowErrorBox(check.refusal);
  return check.valid();
}

bool TWinDlgPagame::ConfirmedFor(const SideDialogDocument&) const {
  return CheckPaymentOperation(Setup(), Totals(), false, toSave_, false).valid();
}

bool TWinDlgPagame::ConfirmNew() { return ConfirmVar(); }

bool TWinDlgPagame::ConfirmVar() {
  // The field is committed and the edited row posted before the totals are taken; otherwise the
  // last amount typed would be missing from the check.
  if (!CommitCurrentField() || !Config->CheckRequiredFields() || !PostEditedRow(PAGAME_MEM)) return false;
  UpdateTotals();
  const PaymentCheck check = CheckPaymentOperation(Setup(), Totals(), showing_, toSave_, true);
  if (!check.refusal) {
    ShowErrorBox(check.refusal);
    return false;
  }
  // A notice merely informs and the confirmation goes on, whereas posting the residue to the
  // advances account needs a yes. The status returns to normal after the last check.
  if (!check.notice.isEmpty()) ShowErrorBox(check.notice);
  if (check.askAdvance && !AskConfirmation(QStringLiteral("Conferma inputazione residuo a c/anticipi?"))) return false;
  if (!check.valid()) return false;
  SetStatus(sfNORMAL);
  return true;
}

// Written under computing_, because setting the accounts or the total would otherwise set off the
// handlers that drop rows and recompute.
void TWinDlgPagame::SetControls(const PaymentOperation& op) {
  computing_ = true;
  Kind = op.TIPOOPE;
  TIPOOPE->SetValue(op.TIPOOPE);
  DATPAG->SetValue(op.DATPAG);
  KEYCONTO->SetValue(op.KEYCONTO);
  CONTOPAG->SetValue(op.CONTOPAG);
  CostCentre = op.CODCENTRO;
  TOTDOC->SetValue(op.TOTDOC);
  CODRIF->SetValue(op.CODRIF);
  NOTERIF->SetValue(op.NOTERIF);
  DATVERS->SetValue(op.DATVERS);
  CHECKRIF->SetValue(op.CHECKRIF);
  computing_ = false;
}

// Empties fields, rows, record and flags. Kind, CostCentre and ProposedDate aren't assigned here
// and must be set by whoever starts the next operation.
void TWinDlgPagame::Clear() {
  toSave_ = false;
  confirmed_ = false;
  journalAffected_ = false;
  record_ = TRecNewPag();
  computing_ = true;
  Config->ClearValues();
  WriteSettledSet(PAGAME_MEM, Layout(), {}, ListaPagamenti);
  computing_ = false;
}

// On failure everything is cleared, record_ included, since the read was given it directly. On
// success the header goes in before the rows, because the closing UpdateTotals needs both.
Outcome TWinDlgPagame::LoadForDocument(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  PaymentOperation op;
  SettledInstalments rows;
  if (Outcome r = LoadPaymentOperation(company, iddoc, &op, &rows, record_); !r) {
    Clear();
    return FailureWithReason(QStringLiteral("Errore durante lettura dati dettaglio pagamenti"), r,
                             QStringLiteral("\r"));
  }
  SetControls(op);
  computing_ = true;
  WriteSettledSet(PAGAME_MEM, Layout(), {}, ListaPagamenti);
  computing_ = false;
  for (const SettledInstalment& row : rows) AppendRow(row);
  UpdateTotals();
  return Outcome::Success();
}

void TWinDlgPagame::HandTo(VatDocumentSides& sides) { sides.payments = EntrySideRecords::Payments{Operation(), Rows()}; }

// Takes just the registration date, which Execute proposes when DATPAG holds no valid date.
void TWinDlgPagame::SetDocument(const SideDialogDocument& document) {
  ProposedDate = document.DATREG;
}

}  // namespace crv
