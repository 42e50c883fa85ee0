#include "shell/company/company_code_dialog.h"

#include <QHBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "common/run_values.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "framework/operator_boxes.h"
#include "registry/engine/group_membership.h"
#include "framework/form_placement.h"
#include "framework/medit_str.h"
#include "framework/small_controls.h"

namespace crv {

QString TWinSelDittaCod::CompanyListName = QStringLiteral("DITTE");

TWinSelDittaCod::TWinSelDittaCod(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinSelDittaCod");
  setWindowTitle(QStringLiteral("Selezione ditta .."));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("okey"));
  PANEL_KEY->hide();

  QWidget* area = LayoutArea();
  MLabel1 = new TMLabel(QStringLiteral("Nuovo codice azienda"), area);
  MLabel1->setObjectName("MLabel1");
  CODDITTA = new TMEditStr(area, Config);
  CODDITTA->setObjectName("CODDITTA");
  CODDITTA->setMaxLength(4);
  CODDITTA->SetLenVis(4);
  CODDITTA->SetInputType(esUCase);
  CODDITTA->HelpOnLine = QStringLiteral("Codice ditta, [F3] - Lista");
  DITTA_DES = new TMEditStr(area, Config);
  DITTA_DES->setObjectName("DITTA_DES");
  DITTA_DES->setMaxLength(50);
  DITTA_DES->SetLenVis(36);  // the whole row fits the dialog's width
  DITTA_DES->SetInputType(esUCase);

  CODDITTA->PTable = QStringLiteral("@LINK");
  CODDITTA->Link.Table = QStringLiteral("DITTE");
  CODDITTA->Link.DataBase = QStringLiteral("DATI_GLOBAL");
  CODDITTA->Link.FieldKey = QStringLiteral("COD");
  CODDITTA->Link.FieldDes = QStringLiteral("DES");
  CODDITTA->Link.LibName = QStringLiteral("DITTE");
  CODDITTA->Link.ObjName = QStringLiteral("DEFAULT");
  CODDITTA->Link.SyncField1 = DITTA_DES;

  // A company outside the operator's group is not in his list either: he is
  // told why instead of being shown the list again.
  CODDITTA->OnSelView = [this](TMEditStr* sender, const QString& title, const QString& table, QString& value,
                               bool& abort) {
    const QString code = value.trimmed();
    if (!code.isEmpty() && !OperatorGroup.isEmpty() && DataControl && DataControl->DBGlobal.Connected()) {
      TMAdoConnection& global = DataControl->DBGlobal;
      // A code no company has opens the list as usual.
      const bool exists = !global.SelectValue(QStringLiteral("SELECT COD FROM DITTE WHERE COD = ?"), {code}).isNull();
      const Outcome reached = exists ? CompanyReached(global, OperatorGroup, code) : Outcome::Success();
      if (!reached) {
        ShowErrorBox(reached.Message());
        abort = true;
        return;
      }
    }
    abort = true;
    if (Config->OnSelView) Config->OnSelView(sender, title, table, value, abort);
  };
  // A name the operator typed searches the companies; the one the code's
  // link fills in as the code is left searches nothing (the focus is already
  // on the name then, so the search would open the list over a good code).
  DITTA_DES->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->CurrentControl != DITTA_DES) return;
    SearchByDescription(DITTA_DES, CODDITTA, QStringLiteral("DES"));
  };
  // Return on a code the link accepted confirms it: the name is for a
  // search, and a code already names the company. An empty code goes on to
  // the name.
  CODDITTA->OnExitEnter = [this](QObject*, bool& moveOn) {
    if (CODDITTA->Value().isEmpty()) {
      moveOn = true;
      return;
    }
    QMetaObject::invokeMethod(this, [this] { BOKClick(); }, Qt::QueuedConnection);
  };
  DITTA_DES->OnExitEnter = [this](QObject*, bool&) {
    if (!CODDITTA->Value().isEmpty())
      QMetaObject::invokeMethod(this, [this] { BOKClick(); }, Qt::QueuedConnection);
  };

  auto* row = new QHBoxLayout(area);
  row->addWidget(MLabel1);
  row->addWidget(CODDITTA);
  row->addWidget(DITTA_DES);
  row->addStretch(1);
  Config->FocusNEW = CODDITTA;
  Config->FocusVAR = CODDITTA;
  resize(635, 140);
}

bool TWinSelDittaCod::ConfirmNew() { return CommitCurrentField(); }
bool TWinSelDittaCod::ConfirmVar() { return CommitCurrentField(); }

bool TWinSelDittaCod::Execute() {
  if (!CompanyListName.isEmpty()) CODDITTA->Link.LibName = CompanyListName;
  PrepareForm();
  DoInitDisplay();
  Config->SetStatusForm(sfVAR);
  Config->SetControlsVarMode();
  // The code is typed at once; the dialog stands in the middle of the screen.
  CODDITTA->setFocus(Qt::OtherFocusReason);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  KeepDialogSize(this);
  const bool ok = ShowModal() == mrOk;
  const QString code = CODDITTA->Value();
  return ok && !code.isEmpty() && code != CurrentCompanyCode;
}

}  // namespace crv
