/*
 * Sets up windows that open in the new-record status with their controls editable, in two
 * variants, and builds on the first a small panel of who created and last changed a row.
 * TWinDialog drives itself from FormShow: prepare, then initialise the display, with Prepared and
 * Displayed as the gates. TWinNormal lays its own key state over the one the base display step
 * leaves. TWinINFOREC takes its texts through ShowStamps, which resolves the operator names.
 */
#include "framework/window_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "framework/medit_str.h"

namespace crv {

// ---------------------------------------------------------------- TWinDialog

TWinDialog::TWinDialog(QWidget* parent) : TBaseform(parent) {
  setObjectName("TWinDialog");
  setWindowTitle("WinDialog");
  WindowKind = WK_Other;
  BOK->show();
  BCANCEL->show();
  resize(902 + 96, 430 + 19);
}

void TWinDialog::InitForm() {
  TBaseform::InitForm();
  // Cleared after the base step so that these values stand: confirm and close belong to the
  // dialog's own buttons, not to the toolbar.
  for (TKeyEntry e : {keEditGroup, keModeGroup, keNavGroup, keConfirmGroup, keConfirm, keClose})
    KeyState[e] = false;
}

void TWinDialog::InitDisplay() {
  Config->SetControlsInsertMode();
  SetStatus(sfNEW);
  // Stored after the insert mode and status are set, so the starting values are those of the
  // dialog as it opens.
  Config->StoreOriginalValues();
  QWidget* focus = Config->FocusNEW;
  if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  SetKeyButton(6, false);
  SetKeyButton(9, false);
  // Keeps FormShow from running this step again, which would store new starting values over the
  // operator's edits.
  Displayed = true;
}

void TWinDialog::FormShow() {
  TBaseform::FormShow();
  if (!Prepared) PrepareForm();
  // Prepared is tested again because PrepareForm may leave it false; the display is then not
  // initialised.
  if (Prepared && !Displayed) DoInitDisplay();
}

// ---------------------------------------------------------------- TWinNormal

TWinNormal::TWinNormal(QWidget* parent) : TBaseform(parent) {
  setObjectName("TWinNormal");
  setWindowTitle("WinNormal");
  WindowKind = WK_Other;
  // A print or processing job's choices are no document: Esc closes
  // without the data-entry question.
  Config->DisableConfCANCEL = true;
}

void TWinNormal::InitDisplay() {
  TBaseform::InitDisplay();
  // Set after the base call, which could otherwise overwrite them: only confirm and close stay on
  // among these entries.
  KeyState[keEditGroup] = false;
  KeyState[keModeGroup] = false;
  KeyState[keNavGroup] = false;
  KeyState[keConfirmGroup] = true;
  KeyState[keConfirm] = true;
  KeyState[keClose] = true;
  Config->SetControlsInsertMode();
  SetStatus(sfNEW);
  SaveKeyState();
  UpdateKeyPanel();
  QWidget* focus = Config->FocusNEW;
  if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- TWinINFOREC

std::function<void()> TWinINFOREC::SplashStep;

TWinINFOREC::TWinINFOREC(QWidget* parent) : TWinDialog(parent) {
  setObjectName("TWinINFOREC");
  setWindowTitle("Info ...");
  PANEL_KEY->hide();
  // The TWinDialog constructor has already shown both buttons, so OK must be hidden here, after
  // it.
  BOK->hide();
  BCANCEL->show();
  auto* grid = new QGridLayout(LayoutArea());
  NEWDATA = NewDisplayEdit(LayoutArea(), Config, "NEWDATA", 20);
  NEWOP = NewDisplayEdit(LayoutArea(), Config, "NEWOP", 3);
  CLKUSER_DES = NewDisplayEdit(LayoutArea(), Config, "CLKUSER_DES", 33);
  VARDATA = NewDisplayEdit(LayoutArea(), Config, "VARDATA", 20);
  VAROP = NewDisplayEdit(LayoutArea(), Config, "VAROP", 3);
  CLKUSER_DES2 = NewDisplayEdit(LayoutArea(), Config, "CLKUSER_DES2", 33);
  for (TMEditStr* des : {CLKUSER_DES, CLKUSER_DES2}) des->SetColorField(cfLinkTable);
  // Each operator edit looks its code up in USER by COD, and the USERNAME found goes to the edit
  // paired with it.
  for (auto [op, des] : {std::pair{NEWOP, CLKUSER_DES}, std::pair{VAROP, CLKUSER_DES2}}) {
    op->PTable = "@LINK";
    op->PTableLink = des;
    op->Link.Table = "USER";
    op->Link.DataBase = "DATI_GLOBAL";
    op->Link.FieldKey = "COD";
    op->Link.FieldDes = "USERNAME";
    op->Link.SyncField1 = des;
  }
  grid->addWidget(new QLabel("Record creato il ..", LayoutArea()), 0, 0);
  grid->addWidget(new QLabel("da ..", LayoutArea()), 0, 1);
  grid->addWidget(NEWDATA, 1, 0);
  grid->addWidget(NEWOP, 1, 1);
  grid->addWidget(CLKUSER_DES, 1, 2);
  grid->addWidget(new QLabel("Ultima modifica eseguita il ..", LayoutArea()), 2, 0);
  grid->addWidget(new QLabel("da ..", LayoutArea()), 2, 1);
  grid->addWidget(VARDATA, 3, 0);
  grid->addWidget(VAROP, 3, 1);
  grid->addWidget(CLKUSER_DES2, 3, 2);
  grid->setRowStretch(4, 1);
  resize(661 + 96, 150 + 19);
}

void TWinINFOREC::FormCreate() {
  TWinDialog::FormCreate();
  // The step is optional, and calling an empty std::function would throw.
  if (SplashStep) SplashStep();
}

void TWinINFOREC::ShowStamps(const QString& newData, const QString& newOp,
                             const QString& varData, const QString& varOp) {
  NEWDATA->SetValue(newData);
  NEWOP->SetValue(newOp);
  VARDATA->SetValue(varData);
  VAROP->SetValue(varOp);
  // The lookups come last because they work on the codes just set.
  NEWOP->TestLinkRecord();
  VAROP->TestLinkRecord();
}

}  // namespace crv
