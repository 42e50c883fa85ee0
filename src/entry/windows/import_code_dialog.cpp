/*
 * Lets the operator settle a code that an import did not find, either by picking an existing one
 * or by asking for the missing one to be inserted. Each specific Choose method supplies a title
 * and a query to the general Choose, which fills the list, runs the dialog and hands back the
 * answer. ConfirmVar and RequestInsert record that answer in ChosenCode or InsertRequested, and
 * FormCloseQuery refuses to close until one of them is set.
 */
#include "entry/windows/import_code_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/ruzev_conf.h"

namespace crv {

TWinImpAutoIns::TWinImpAutoIns(TMAdoConnection& company, QWidget* parent)
    : TWinDialog(parent), QueryVoci(&company) {
  setObjectName(QStringLiteral("TWinImpAutoIns"));
  setWindowTitle(QStringLiteral("Importazione .."));
  // Cancel is hidden and disabled because the dialog has to end with an answer, the same rule
  // FormCloseQuery keeps.
  BCANCEL->setVisible(false);
  BCANCEL->setEnabled(false);
  BOK->setText(QStringLiteral("selez."));
  auto* grid = new QGridLayout(LayoutArea());
  LAB_ATTENZIONE = new QLabel(QStringLiteral("Attenzione !"), LayoutArea());
  LAB_ATTENZIONE->setObjectName(QStringLiteral("LAB_ATTENZIONE"));
  QFont bold = LAB_ATTENZIONE->font();
  bold.setBold(true);
  LAB_ATTENZIONE->setFont(bold);
  LAB_TIT = new QLabel(LayoutArea());
  LAB_TIT->setObjectName(QStringLiteral("LAB_TIT"));
  LAB_TIT->setFont(bold);
  LAB_CONTO = new QLabel(LayoutArea());
  LAB_CONTO->setObjectName(QStringLiteral("LAB_CONTO"));
  LAB_DESCONTO = new QLabel(LayoutArea());
  LAB_DESCONTO->setObjectName(QStringLiteral("LAB_DESCONTO"));
  BINSERT = new QPushButton(QStringLiteral("Inserisci"), LayoutArea());
  BINSERT->setObjectName(QStringLiteral("BINSERT"));
  BINSERT->setToolTip(QStringLiteral("[F8]"));
  BSHOWALL = new QPushButton(QStringLiteral("Mostra tutti"), LayoutArea());
  BSHOWALL->setObjectName(QStringLiteral("BSHOWALL"));
  BSHOWALL->setToolTip(QStringLiteral("[F3]"));
  // Hidden until Choose decides, since only the sub-account list can be widened.
  BSHOWALL->setVisible(false);
  ListaVoci = new TDBGrid(LayoutArea());
  ListaVoci->setObjectName(QStringLiteral("ListaVoci"));
  ListaVoci->SetReadOnly(true);
  grid->addWidget(LAB_ATTENZIONE, 0, 0, 1, 3);
  grid->addWidget(LAB_TIT, 1, 0);
  grid->addWidget(LAB_CONTO, 1, 1);
  grid->addWidget(LAB_DESCONTO, 1, 2);
  grid->addWidget(ListaVoci, 2, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BINSERT);
  buttons->addWidget(BSHOWALL);
  buttons->addStretch(1);
  grid->addLayout(buttons, 3, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);
  connect(BINSERT, &QPushButton::clicked, this, [this] { RequestInsert(); });
  connect(BSHOWALL, &QPushButton::clicked, this, [this] { ShowAllSubAccounts(); });
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  resize(620, 420);
}

// An exception leaving a destructor would end the program, so an error while closing the query is
// swallowed here.
TWinImpAutoIns::~TWinImpAutoIns() {
  try {
    QueryVoci.Close();
  } catch (const std::exception&) {
  }
}

void TWinImpAutoIns::InitDisplay() {
  Config->SetControlsVarMode();
  SetStatus(sfVAR);
  Config->StoreOriginalValues();
  Displayed = true;
}

// The grid is detached before the query is closed and attached again only once the new one is open
// and its captions are set, so it never shows a half-changed data set. Every query passed in must
// return the columns COD and DES.
void TWinImpAutoIns::OpenList(const QString& sql, const QVariantList& params) {
  ListaVoci->SetDataSet(nullptr);
  QueryVoci.Close();
  QueryVoci.SetSql(sql, params);
  QueryVoci.Open();
  QueryVoci.FieldByName(QStringLiteral("COD"))->DisplayLabel = QStringLiteral("Codice");
  QueryVoci.FieldByName(QStringLiteral("DES"))->DisplayLabel = QStringLiteral("Descrizione");
  ListaVoci->SetDataSet(&QueryVoci);
  StyleGrid(ListaVoci);
}

// Returns true when the operator answered. A filled code is the one picked; an empty code with
// true means that insertion of the missing record was requested. On false the code is empty as
// well, so callers must test the result first.
bool TWinImpAutoIns::Choose(const QString& title, const QString& missing, const QString& description,
                            const QString& sql, const QVariantList& params, bool subAccounts, QString& code) {
  // The answer of an earlier run is wiped first, because FormCloseQuery would otherwise accept it
  // and let the dialog close unanswered.
  ChosenCode.clear();
  InsertRequested = false;
  code.clear();
  if (!Prepared) PrepareForm();
  DoInitDisplay();
  LAB_TIT->setText(title);
  LAB_CONTO->setText(QLatin1Char(' ') + missing);
  LAB_DESCONTO->setText(QLatin1Char(' ') + description);
  BSHOWALL->setVisible(subAccounts);
  BSHOWALL->setEnabled(subAccounts);
  // Only the dialog's own keys: F2 confirms, F3 lists every sub-account,
  // F8 asks for the missing record.
  for (int key : {4, 6, 9}) SetKeyButton(key, false);
  SetKeyCaption(3, subAccounts ? QStringLiteral("Mostra tutti") : QString());
  SetKeyButton(3, subAccounts);
  SetKeyCaption(8, QStringLiteral("Inserisci"));
  SetKeyButton(8, true);
  OpenList(sql, params);
  ListaVoci->setFocus(Qt::OtherFocusReason);
  // An OK result alone is not enough: it counts only together with a requested insertion or a
  // chosen code.
  const bool chosen = ShowModal() == mrOk && (InsertRequested || !ChosenCode.isEmpty());
  ListaVoci->SetDataSet(nullptr);
  QueryVoci.Close();
  if (!chosen) return false;
  code = InsertRequested ? QString() : ChosenCode;
  return true;
}

// The register type is bound as text, so 1 is passed to the query as "1".
bool TWinImpAutoIns::ChooseCauIva(const QString& missing, const QString& description, int registerType,
                                  QString& code) {
  return Choose(QStringLiteral("Non esiste la causale iva"), missing, description,
                QStringLiteral("SELECT COD, DES FROM CAUIVA WHERE TIPOREG = ? ORDER BY COD"),
                {QString::number(registerType)}, false, code);
}

bool TWinImpAutoIns::ChooseCodIva(const QString& missing, const QString& description, QString& code) {
  return Choose(QStringLiteral("Non esiste il codice iva"), missing, description,
                QStringLiteral("SELECT COD, DES FROM CODIVA ORDER BY COD"), {}, false, code);
}

// With a missing key of "12.34.567" the query gets MASTRO "12" and CONTO "34"; the third character
// is skipped as a separator. If no sub-account matches, the operator can still list them all or
// ask for the insertion.
bool TWinImpAutoIns::ChooseSottoc(const QString& missing, const QString& description, QString& code) {
  // The sub-accounts of the missing key's ledger (characters 1-2) and
  // account (characters 4-5).
  return Choose(QStringLiteral("Non esiste il sottoconto"), missing, description,
                QStringLiteral("SELECT COD, DES FROM SOTTOC WHERE MASTRO = ? AND CONTO = ? ORDER BY COD"),
                {missing.left(2), missing.mid(3, 2)}, true, code);
}

// F3 arrives here whatever list is showing, so the button's visibility is what stops a VAT code
// list from being replaced by sub-accounts.
void TWinImpAutoIns::ShowAllSubAccounts() {
  if (!BSHOWALL->isVisible()) return;
  OpenList(QStringLiteral("SELECT COD, DES FROM SOTTOC ORDER BY COD"), {});
  ListaVoci->setFocus(Qt::OtherFocusReason);
}

// The flag is set before the modal result, so that FormCloseQuery already finds an answer.
// Clearing ChosenCode keeps the two answers exclusive.
void TWinImpAutoIns::RequestInsert() {
  InsertRequested = true;
  ChosenCode.clear();
  SetNormalState();
  SetModalResult(mrOk);
}

// Takes the code of the current row. It refuses when the list is closed or empty or the code is
// blank, so with an empty list insertion is the way out. The code is kept as read, without
// trimming.
bool TWinImpAutoIns::ConfirmVar() {
  if (!QueryVoci.Active() || QueryVoci.RecordCount() == 0) return false;
  const QString code = QueryVoci.FieldByName(QStringLiteral("COD"))->AsString();
  if (code.trimmed().isEmpty()) return false;
  ChosenCode = code;
  SetNormalState();
  return true;
}

// Ctrl and Alt combinations are left to the base class, while Shift does not stop F8, F3 or Enter
// from working.
bool TWinImpAutoIns::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier));
  if (plain && key == Qt::Key_F8) {
    RequestInsert();
    return true;
  }
  if (plain && key == Qt::Key_F3) {
    ShowAllSubAccounts();
    return true;
  }
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    BOKClick();
    return true;
  }
  // Escape only tries to close; without an answer, FormCloseQuery is there to refuse with its
  // message.
  if (key == Qt::Key_Escape) {
    close();
    return true;
  }
  return TWinDialog::FormKeyDown(key, shift);
}

// Every way of answering must set ChosenCode or InsertRequested before closing, or the operator is
// told that the import cannot be interrupted.
bool TWinImpAutoIns::FormCloseQuery() {
  if (ChosenCode.isEmpty() && !InsertRequested) {
    ShowErrorBox(QStringLiteral("Non è possibile interrompere l'importazione"));
    return false;
  }
  return true;
}

}  // namespace crv
