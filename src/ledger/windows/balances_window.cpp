/*
 * Shows the monthly debits and credits of one account, with totals and closing balances, in a
 * read-only window that is created once and reused. ShowAccountBalance opens the table on the
 * requested key, clears the fields, reads the record and runs the window modally. The closing
 * balances are not read from the table but computed from the totals. The first letter of the key
 * decides the kind of account, and the kind decides which function keys are available. Two other
 * windows are reached through hooks, and their keys do nothing while these are unset.
 */
#include "ledger/windows/balances_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/formats.h"
#include "data/ado_table.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_dialog.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

// Empty until some other code assigns it; KindChanged keeps F5 off while it is empty.
std::function<void(const QString&, const QDate&)> TWinSaldi::OpenAccountMovements;

namespace {

// The QPointer becomes null by itself when the window is destroyed, so a later request creates a
// new one instead of using a dead pointer.
QPointer<TWinSaldi>& Instance() {
  static QPointer<TWinSaldi> window;
  return window;
}

const char* const kMonths[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                 "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

}  // namespace

// Puts the difference on the larger side and zero on the other, so neither result is negative.
// Debit 100 and credit 30 give a debit balance of 70; debit 30 and credit 100 give a credit
// balance of 70; equal amounts give zero on both sides.
void ClosingBalances(double debit, double credit, double* debitBalance, double* creditBalance) {
  if (credit >= debit) {
    *debitBalance = 0;
    *creditBalance = credit - debit;
  } else {
    *debitBalance = debit - credit;
    *creditBalance = 0;
  }
}

// The result is also the index of the item in TIPO: 0 "Sottoconto", 1 "Cliente", 2 "Fornitore", so
// the two must change together. Case doesn't matter, and an empty key gives 0.
int TWinSaldi::KindOfKey(const QString& key) {
  if (key.startsWith(QLatin1Char('C'), Qt::CaseInsensitive)) return 1;
  if (key.startsWith(QLatin1Char('F'), Qt::CaseInsensitive)) return 2;
  return 0;
}

TWinSaldi::TWinSaldi(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinSaldi");
  setWindowTitle(QStringLiteral("Consultazione saldi"));
  ReadOnlyWindow = true;
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(QStringLiteral("SALDI"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  KEYCONTO = r.Upper("KEYCONTO", QStringLiteral("Conto"), 8, 9);
  LinkCompanyCode(KEYCONTO, QStringLiteral("DESCONTI"),
                  r.Shown("DESCONTI_DES", QStringLiteral("Descrizione ..."), 30), QStringLiteral("KEYCONTO"));
  KEYCONTO->NotReadTable = true;  // always the account asked for, with or without its row
  KEYCONTO->NotWriteTable = true;
  TIPO = r.Choice("TIPO", QStringLiteral("Tipo"),
                  {QStringLiteral("Sottoconto"), QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
  TIPO->NotReadTable = true;
  TIPO->NotWriteTable = true;

  auto* grid = new QGridLayout;
  // Makes an amount edit named after its column. The two decimals are provisional: FormShow
  // replaces them with the company's own.
  auto number = [this, area](const QString& name) {
    auto* edit = new TMEditNum(area, Config);
    edit->setObjectName(name);
    edit->SetNrDec(2);
    edit->SetLenVis(14);
    edit->NotWriteTable = true;
    return edit;
  };
  int row = 0;
  const QStringList heads = {QString(), QStringLiteral("Dare  "), QStringLiteral("Avere  "), QStringLiteral("Dare  "),
                             QStringLiteral("Avere  ")};
  grid->addWidget(new QLabel(QStringLiteral("Esercizio fiscale"), area), row, 1, 1, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("Progressivi"), area), row, 3, 1, 2, Qt::AlignCenter);
  ++row;
  for (int c = 1; c < heads.size(); ++c) grid->addWidget(new QLabel(heads[c], area), row, c);
  ++row;
  for (int m = 0; m < 12; ++m, ++row) {
    // Month numbers are padded to two digits to match the column names: index 0 gives "D01",
    // "A01", "DPROG01" and "APROG01", index 11 gives "D12" and so on.
    const QString mm = QString::number(m + 1).rightJustified(2, QLatin1Char('0'));
    grid->addWidget(new QLabel(QLatin1String(kMonths[m]), area), row, 0);
    grid->addWidget(D[m] = number("D" + mm), row, 1);
    grid->addWidget(A[m] = number("A" + mm), row, 2);
    grid->addWidget(DPROG[m] = number("DPROG" + mm), row, 3);
    grid->addWidget(APROG[m] = number("APROG" + mm), row, 4);
  }
  // Adds one summary row and stores the new edits through the reference parameters. The second
  // pair is optional: a null name skips its cell and leaves the pointer untouched, which is why
  // the opening balances can pass the dummy none twice.
  auto totals = [&](const QString& caption, TMEditNum*& d1, const char* n1, TMEditNum*& a1, const char* n2,
                    TMEditNum*& d2, const char* n3, TMEditNum*& a2, const char* n4) {
    grid->addWidget(new QLabel(caption, area), row, 0);
    grid->addWidget(d1 = number(QLatin1String(n1)), row, 1);
    grid->addWidget(a1 = number(QLatin1String(n2)), row, 2);
    if (n3) grid->addWidget(d2 = number(QLatin1String(n3)), row, 3);
    if (n4) grid->addWidget(a2 = number(QLatin1String(n4)), row, 4);
    ++row;
  };
  TMEditNum* none = nullptr;
  totals(QStringLiteral("Totali"), DAREFISC, "DAREFISC", AVEREFISC, "AVEREFISC", DAREPROG, "DAREPROG", AVEREPROG,
         "AVEREPROG");
  totals(QStringLiteral("Saldi iniz."), DAREINI, "DAREINI", AVEREINI, "AVEREINI", none, nullptr, none, nullptr);
  totals(QStringLiteral("Saldi finali"), SDAREFISC, "SDAREFISC", SAVEREFISC, "SAVEREFISC", SDAREPROG, "SDAREPROG",
         SAVEREPROG, "SAVEREPROG");
  // These four have no value to read: ComputeClosingBalances fills them.
  for (TMEditNum* computed : {SDAREFISC, SAVEREFISC, SDAREPROG, SAVEREPROG}) computed->NotReadTable = true;
  r.Layout()->addLayout(grid);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = KEYCONTO;
  Config->PrimaryDes = KEYCONTO->Link.SyncField1;
  SetKeyCaption(5, QStringLiteral("Mov. cont."));
  SetKeyCaption(7, QStringLiteral("Lista fatt."));
  // Setting the key drives the kind, and a change of kind in turn refreshes the function keys.
  KEYCONTO->OnChangeValue = [this](QObject*, const QString&, const QString& key) { TIPO->SetValue(KindOfKey(key)); };
  TIPO->OnChangeValue = [this](QObject*, int, int) { KindChanged(); };
  for (TMEditNum* total : {DAREFISC, AVEREFISC, DAREPROG, AVEREPROG})
    total->OnChangeValue = [this](QObject*, double, double) { ComputeClosingBalances(); };
  if (TWinINFOREC::SplashStep) TWinINFOREC::SplashStep();
  resize(820, 640);
}

// The table is closed through CloseMaster because that catches errors, which must not leave a
// destructor.
TWinSaldi::~TWinSaldi() { CloseMaster(); }

// Reports a failure as false instead of throwing; closing a table that is already closed succeeds.
bool TWinSaldi::CloseMaster() {
  try {
    if (Master->Active()) Master->Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TWinSaldi::FormShow() {
  TWinTabelle::FormShow();
  // A consultation: no record commands, only its own keys and OK/Cancel.
  for (TKeyEntry entry : {keNew, keVar, keDel, keLink, keView, keFind, kePrint})
    KeyState[entry] = false;
  // The flags above only take effect on the panel with this call. KindChanged follows, to set F5
  // and F7 for the current account.
  UpdateKeyPanel();
  KindChanged();
  // Applied at each showing rather than once in the constructor, because the window outlives a
  // single consultation and the decimals belong to the current company.
  const int decimals = CurrentCompanyDecimals().amount;
  for (TMEditNum* edit : findChildren<TMEditNum*>()) edit->SetNrDec(decimals);
}

// F7 lists invoices, so it is offered only for customers and suppliers, the kinds above 0. F5
// depends only on its hook being assigned.
void TWinSaldi::KindChanged() {
  SetKeyButton(7, TIPO->Value() > 0);
  SetKeyButton(5, bool(OpenAccountMovements));
}

// Works out two independent pairs, the fiscal year and the progressive totals. It runs when any of
// the four totals changes and again at the end of ReadRecord, so it also covers a record whose
// totals did not change.
void TWinSaldi::ComputeClosingBalances() {
  double debit = 0, credit = 0;
  ClosingBalances(DAREFISC->Value().ToDouble(), AVEREFISC->Value().ToDouble(), &debit, &credit);
  SDAREFISC->SetValue(Currency::FromDouble(debit));
  SAVEREFISC->SetValue(Currency::FromDouble(credit));
  ClosingBalances(DAREPROG->Value().ToDouble(), AVEREPROG->Value().ToDouble(), &debit, &credit);
  SDAREPROG->SetValue(Currency::FromDouble(debit));
  SAVEREPROG->SetValue(Currency::FromDouble(credit));
}

void TWinSaldi::ShowAccountBalance(const QString& key) {
  // Preparation is done once; later calls reuse the same form with another key.
  if (!Prepared) {
    PrepareForm();
    DoInitDisplay();
  }
  try {
    // Only the row of the key: without it the fields are cleared, not read.
    if (Master->Active()) Master->Close();
    // The key restriction is set while the table is closed, so the Open below applies it to the
    // new account.
    Master->KeyField = QStringLiteral("KEYCONTO");
    Master->KeyValue = key;
    Master->Open();
    SeekKey(*Master, TKeyValues{TKeyValue(KeyKind::Variant, QVariant(key))});
  } catch (const std::exception&) {
  }
  // Must be stored before ReadRecord, which takes the account to display from here and not from
  // the row.
  account_ = key;
  // Wipes the amounts of the previous account, which would otherwise remain when the new one has
  // no row.
  Config->ClearValues();
  ReadRecord();
  ShowModal();
}

bool TWinSaldi::ReadRecord() {
  // An account without its row reads as empty amounts; the account asked
  // for stays shown either way.
  TWinTabelle::ReadRecord();
  {
    // The account is put back without raising the edit's events, so the kind, the keys and the
    // balances are refreshed explicitly below.
    SilentScope silent(Config);
    KEYCONTO->SetValue(account_);
  }
  TIPO->SetValue(KindOfKey(account_));
  KindChanged();
  ComputeClosingBalances();
  return true;
}

// Opens the movements of the shown account. The null date leaves the choice of the first day to
// the window that opens.
void TWinSaldi::PRESS_F5Click() {
  if (KEYCONTO->Value().isEmpty() || !OpenAccountMovements) return;
  // The card proposes its own first date: a month back would hide the year.
  OpenAccountMovements(KEYCONTO->Value(), QDate());
}

void TWinSaldi::PRESS_F7Click() {
  // The same condition that disables the key is checked again, together with the list service,
  // which may not be assigned.
  if (KEYCONTO->Value().isEmpty() || TIPO->Value() <= 0 || !ListServices().OpenList) return;
  // The window steps aside while the list is open and returns when OpenList comes back. The list
  // shows ANAFAT with the account as the value for CODANA.
  hide();
  ListServices().OpenList(*this, QStringLiteral("ANAFAT"), QStringLiteral("DEFAULT"), KEYCONTO->Value(),
                          QStringLiteral("CODANA"));
  show();
}

// Creates the window at the first request, without a parent, and gives back the same one
// afterwards for as long as it exists.
TWinSaldi& BalancesWindow() {
  QPointer<TWinSaldi>& window = Instance();
  if (!window) window = new TWinSaldi();
  return *window;
}

void ShowAccountBalance(const QString& key) { BalancesWindow().ShowAccountBalance(key); }

bool CloseBalancesWindowTable() {
  QPointer<TWinSaldi>& window = Instance();
  // With no window there is no table to close, which counts as success; false means that closing
  // it failed.
  return !window || window->CloseMaster();
}

}  // namespace crv
