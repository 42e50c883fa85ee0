/*
 * Lets the operator narrow a sub-account down through three linked codes, each beside a read-only
 * description. A change of master or account rewrites the filters of the codes below it and tests
 * those codes again. RunSelSott drives one use of the window: it clears the last result, prepares
 * the display, drops codes without a description and shows the window modally. The key comes back
 * in Result, set either by ConfirmVar or by leaving a filled sub-account field. Preset, when used,
 * has to come before RunSelSott.
 */
#include "framework/lookups/win_selsott.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "framework/medit_str.h"

namespace crv {

namespace {

// The typed length is capped at the visible length, so a code never scrolls inside its field. The
// parent widget owns the new edit and deletes it, as it does for DescriptionEdit.
TMEditStr* CodeEdit(QWidget* parent, TRuzevConf* conf, const QString& name, int length, TypeEditStr type) {
  auto* e = new TMEditStr(parent, conf);
  e->setObjectName(name);
  e->SetLenVis(length);
  e->setMaxLength(length);
  e->SetInputType(type);
  e->Required = true;
  e->PTable = QStringLiteral("@LINK");
  return e;
}

TMEditStr* DescriptionEdit(QWidget* parent, TRuzevConf* conf, const QString& name) {
  auto* e = new TMEditStr(parent, conf);
  e->setObjectName(name);
  e->SetLenVis(30);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  e->SetColorField(cfLinkTable);
  return e;
}

// The link reads the description from the DES column in all three tables and names the edit that
// goes with it. The subsel text carries %1 for the master and %2 for the account; an empty one
// leaves the list unfiltered, as for the master.
void SetLink(TMEditStr* edit, const QString& table, const QString& key, const QString& list,
             const QString& subsel, TMEditStr* description) {
  edit->Link.Table = table;
  edit->Link.FieldKey = key;
  edit->Link.FieldDes = QStringLiteral("DES");
  edit->Link.LibName = list;
  edit->Link.ObjName = QStringLiteral("DEFAULT");
  edit->Link.WhereSubsel = subsel;
  edit->Link.SyncField1 = description;
}

}  // namespace

TWinSelSott::TWinSelSott(QWidget* parent) : TWinDialog(parent) {
  setObjectName(QStringLiteral("TWinSelSott"));
  setWindowTitle(QStringLiteral("Ricerca sottoconti ..."));
  BOK->setText(QStringLiteral("cerca"));
  auto* grid = new QGridLayout(LayoutArea());
  MASTRO = CodeEdit(LayoutArea(), Config, QStringLiteral("MASTRO"), 2, esTextNum);
  MASTRI_DES = DescriptionEdit(LayoutArea(), Config, QStringLiteral("MASTRI_DES"));
  CONTO = CodeEdit(LayoutArea(), Config, QStringLiteral("CONTO"), 2, esTextNum);
  CONTI_DES = DescriptionEdit(LayoutArea(), Config, QStringLiteral("CONTI_DES"));
  SOTTOCONTO = CodeEdit(LayoutArea(), Config, QStringLiteral("SOTTOCONTO"), 8, esUCase);
  SOTTOC_DES = DescriptionEdit(LayoutArea(), Config, QStringLiteral("SOTTOC_DES"));

  SetLink(MASTRO, QStringLiteral("MASTRI"), QStringLiteral("COD"), QStringLiteral("MASTRI"), QString(), MASTRI_DES);
  SetLink(CONTO, QStringLiteral("CONTI"), QStringLiteral("CONTO"), QStringLiteral("CONTI"),
          QStringLiteral("MASTRO='%1'"), CONTI_DES);
  SetLink(SOTTOCONTO, QStringLiteral("SOTTOC"), QStringLiteral("COD"), QStringLiteral("SOTTOC"),
          QStringLiteral("MASTRO='%1' AND CONTO='%2'"), SOTTOC_DES);
  MASTRO->PTableNew = true;
  CONTO->PTableNew = true;
  MASTRO->HelpOnLine = QStringLiteral("Codice mastro,  [F3] - Lista");
  CONTO->HelpOnLine = QStringLiteral("Codice conto,  [F3] - Lista");
  SOTTOCONTO->HelpOnLine = QStringLiteral("Codice sottoconto, [F7] = Automatico");

  const QString labels[] = {QStringLiteral("Codice mastro ... "), QStringLiteral("Codice conto ... "),
                            QStringLiteral("Codice sottoconto  ... ")};
  const std::pair<TMEditStr*, TMEditStr*> rows[] = {
      {MASTRO, MASTRI_DES}, {CONTO, CONTI_DES}, {SOTTOCONTO, SOTTOC_DES}};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(labels[i], LayoutArea()), i, 0);
    grid->addWidget(rows[i].first, i, 1);
    grid->addWidget(rows[i].second, i, 2);
  }
  // Column 3 and row 3 hold no widget: they take up the spare room, so the fields stay together at
  // the top left when the window grows.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);

  MASTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) { MastroChanged(value); };
  CONTO->OnChangeValue = [this](QObject*, const QString&, const QString& value) { ContoChanged(value); };
  SOTTOCONTO->OnArrive = [this](QObject*) {
    // Arriving starts the key from the codes above: master 10 and account 05 give "10-05-", and
    // position 6 puts the cursor right after the second dash, with two of the eight characters
    // left to type.
    SOTTOCONTO->setText(MASTRO->Value() + QLatin1Char('-') + CONTO->Value() + QLatin1Char('-'));
    SOTTOCONTO->setCursorPosition(6);
  };
  SOTTOCONTO->OnDepart = [this](QObject*, bool& abort) {
    // An exit already refused, or an empty field, must not close the window; the operator can
    // still go back to the other codes.
    if (abort || SOTTOCONTO->Value().isEmpty()) return;
    // Closed once the exit in progress has ended.
    QTimer::singleShot(0, this, [this] {
      // Checked again because events may have run since the timer was set: the window may have
      // closed or the field been emptied. With this as the timer's context, the call is dropped if
      // the window is destroyed first.
      if (!IsModal() || SOTTOCONTO->Value().isEmpty()) return;
      Result = SOTTOCONTO->Value();
      SetNormalState();
      SetModalResult(mrOk);
    });
  };
  Config->FocusNEW = MASTRO;
  Config->FocusVAR = MASTRO;
  // A picker saves nothing: leaving it asks nothing.
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  resize(560, 230);
}

// The filters are set before the values, so that a link test set off by a value already sees the
// codes above it.
void TWinSelSott::Preset(const QString& mastro, const QString& conto, const QString& sottoconto) {
  for (TMEditStr* e : {CONTO, SOTTOCONTO}) e->Link.WhereP1 = mastro;
  SOTTOCONTO->Link.WhereP2 = conto;
  MASTRO->SetValue(mastro);
  CONTO->SetValue(conto);
  SOTTOCONTO->SetValue(sottoconto);
}

// Both filters get the new master before either code is tested, since an account or sub-account
// that exists under master 10 may not exist under 20. The account code itself stays in the
// sub-account's second filter until ContoChanged replaces it.
void TWinSelSott::MastroChanged(const QString& value) {
  CONTO->Link.WhereP1 = value;
  SOTTOCONTO->Link.WhereP1 = value;
  CONTO->TestLinkRecord();
  SOTTOCONTO->TestLinkRecord();
}

// Only the sub-account hangs on the account, so the master needs no new test.
void TWinSelSott::ContoChanged(const QString& value) {
  SOTTOCONTO->Link.WhereP2 = value;
  SOTTOCONTO->TestLinkRecord();
}

// Opens in change mode whether or not codes were preset, as the picker has no record of its own to
// insert.
void TWinSelSott::InitDisplay() {
  Config->SetControlsVarMode();
  SetStatus(sfVAR);
  Config->StoreOriginalValues();
  SetKeyButton(3, true);
  Displayed = true;
}

void TWinSelSott::FormShow() {
  TWinDialog::FormShow();
  // The focus goes to the deepest code already filled: with master and account preset but no
  // sub-account, it lands on the account. The base class runs first so that this choice is the
  // last one made.
  TMEditStr* focus = !SOTTOCONTO->Value().isEmpty() ? SOTTOCONTO : !CONTO->Value().isEmpty() ? CONTO : MASTRO;
  focus->setFocus(Qt::OtherFocusReason);
}

// The field being typed in is committed before the required check, so its latest text counts. All
// three codes are required, and a false return leaves Result alone.
bool TWinSelSott::ConfirmVar() {
  // Nothing is saved: the picker only checks its fields and hands back the key.
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  Result = SOTTOCONTO->Value();
  SetNormalState();
  return true;
}

bool RunSelSott(TWinSelSott& picker) {
  // A picker can be run more than once; without this, a cancelled second run would still hold the
  // first run's key.
  picker.Result.clear();
  picker.DoInitDisplay();
  // An empty description is taken to mean that the code does not exist. The display is prepared
  // first, and the codes are then dropped from the master down, so the operator starts from the
  // ones that were found.
  for (auto [code, description] : {std::pair{picker.MASTRO, picker.MASTRI_DES},
                                   std::pair{picker.CONTO, picker.CONTI_DES},
                                   std::pair{picker.SOTTOCONTO, picker.SOTTOC_DES}})
    if (description->Value().isEmpty()) code->SetValue(QString());
  if (picker.ShowModal() != mrOk) return false;
  // OK alone is not enough: an empty key is reported as no choice.
  return !picker.Result.isEmpty();
}

}  // namespace crv
