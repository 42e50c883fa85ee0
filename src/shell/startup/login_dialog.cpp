/*
 * Runs the log-in and leaves its outcome in the shared run values, such as OperatorCode and
 * CurrentCompanyCode. Execute opens the global database, makes sure no program update is under
 * way, then shows the dialog or takes operator and company from the arguments. In the dialog the
 * operator code loads the stored password and group and proposes the last company, which is then
 * checked against that group. BOKClick compares the password and connects the operator, and only
 * then lets the dialog close as accepted.
 */
#include "shell/startup/login_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "data/named_lock.h"
#include "data/user_lock.h"
#include "framework/medit_str.h"
#include "framework/small_controls.h"
#include "platform/held_file.h"
#include "registry/engine/group_membership.h"
#include "shell/company/company_list_window.h"
#include "shell/startup/login_connection.h"
#include "shell/startup/login_records.h"

namespace crv {

namespace {

// The visible width stops at 24 characters while the accepted length does not: a field of 40 shows
// 24, one of 3 shows 3.
TMEditStr* Edit(QWidget* parent, TRuzevConf* conf, const QString& name, int chars,
                const QString& help) {
  auto* e = new TMEditStr(parent, conf);
  e->setObjectName(name);
  e->setMaxLength(chars);
  e->SetLenVis(qMin(chars, 24));
  e->HelpOnLine = help;
  return e;
}

// For fields filled by the code through SetValue: they take no typing and no focus, so Tab passes
// over them.
void DisplayOnly(TMEditStr* e) {
  e->SetColorField(cfLinkTable);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->SetNotEnableField(true);
}

}  // namespace

TWinSelUser2009::TWinSelUser2009(const QString& programFolder, const QStringList& arguments,
                                 QWidget* parent)
    : TWinDialog(parent), programFolder_(programFolder), arguments_(arguments) {
  setObjectName("WinSelUser2009");
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("entra"));
  PANEL_KEY->hide();

  QWidget* area = LayoutArea();
  COD = Edit(area, Config, "COD", 3, "Codice utente ( valore predefinito = SYS )");
  COD->SetInputType(esUCase);
  COD->Required = true;
  COD->NotEnableVar = true;
  USERNAME = Edit(area, Config, "USERNAME", 30, "Nome utente");
  DisplayOnly(USERNAME);
  PASSWORD = Edit(area, Config, "PASSWORD", 10, "Password ( valore predefinito = TULPE )");
  PASSWORD->SetInputType(esUCase);
  PASSWORD->setEchoMode(QLineEdit::Password);
  CODDITTA = Edit(area, Config, "CODDITTA", 4, "Codice ditta, [F3] - Lista");
  CODDITTA->SetInputType(esUCase);
  DITTA_DES = Edit(area, Config, "DITTA_DES", 40, QString());
  DisplayOnly(DITTA_DES);

  auto* grid = new QGridLayout(area);
  grid->addWidget(new TMLabel(QStringLiteral("Cod."), area), 0, 0);
  grid->addWidget(COD, 0, 1);
  grid->addWidget(new TMLabel(QStringLiteral("Nome utente"), area), 0, 2);
  grid->addWidget(USERNAME, 0, 3);
  grid->addWidget(new TMLabel(QStringLiteral("Password"), area), 1, 0);
  grid->addWidget(PASSWORD, 1, 1, 1, 3, Qt::AlignLeft);
  grid->addWidget(new TMLabel(QStringLiteral("Codice azienda"), area), 2, 0);
  grid->addWidget(CODDITTA, 2, 1);
  grid->addWidget(DITTA_DES, 2, 2, 1, 2, Qt::AlignLeft);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(3, 1);

  Config->FocusNEW = COD;
  COD->OnChangeValue = [this](QObject*, const QString&, const QString& v) { CODChangeValue(v); };
  CODDITTA->OnChangeValue = [this](QObject*, const QString&, const QString& v) {
    CODDITTAChangeValue(v);
  };
  // Enter in the company code confirms, once the field's own exit ran.
  CODDITTA->OnExitEnter = [this](QObject*, bool&) {
    QMetaObject::invokeMethod(this, [this] { BOKClick(); }, Qt::QueuedConnection);
  };
  // Kept as a replaceable function. It writes the code only when it returns true, so a cancelled
  // list leaves the caller's value alone.
  ChooseCompany = [this](const QString& group, QString& code) {
    TWinSelDitta2009 list(&DBGlobal, this);
    list.Group = group;
    if (!list.Execute()) return false;
    code = list.ChosenCode;
    return true;
  };
  setFixedSize(559, 183 + 60);
}

TWinSelUser2009::~TWinSelUser2009() { DBGlobal.Close(); }

bool TWinSelUser2009::OpenGlobalDatabase() {
  // Closing first lets the method be called again on the same dialog.
  DBGlobal.Close();
  try {
    // A failure here arrives as an exception and is turned into a message and a false result.
    SetupFolders(programFolder_);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;
  }
  // Tested apart from the opening, so that a missing file gets its own message instead of the
  // driver's.
  if (!QFileInfo(GlobalDatabasePath).isFile()) {
    ShowErrorBox(QStringLiteral("Non esiste il file [QV-Global.mdb]"));
    return false;
  }
  setWindowTitle(QStringLiteral(" ") + QString::fromUtf8(ApplicationTitle));
  if (!DBGlobal.Open(JetConnectionString(GlobalDatabasePath))) {
    // Two boxes follow each other: the driver's reason, then the database concerned.
    ShowErrorBox(DBGlobal.LastError());
    ShowErrorBox(QStringLiteral("Errore durante l'apertura di [QV-Global.mdb]"));
    return false;
  }
  return true;
}

void TWinSelUser2009::FormShow() {
  TWinDialog::FormShow();
  // Subtracting the window's own centre puts the two centres together. On an available area of
  // 1920 x 1040 the centre is (959, 519), that of the 559 x 243 window is (279, 121), so it moves
  // to (680, 398).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  CloseWaitBox();
}

bool TWinSelUser2009::Execute() {
  if (!OpenGlobalDatabase()) return false;
  {
    // Another station replacing the programs holds this lock meanwhile.
    HeldFile probe;
    // The lock is taken only to learn whether it is free, and released at once so that this
    // station does not hold up an update.
    if (!AcquireNamedLock(QStringLiteral("EXECLIVE"), probe, true)) {
      ShowErrorBox(
          QStringLiteral("E' in corso l'aggiornamento delle procedure da un altro posto di lavoro"));
      return false;
    }
    ReleaseNamedLock(QStringLiteral("EXECLIVE"), probe, true);
  }
  // value(0) yields an empty string when there are no arguments, so a plain start goes to the
  // dialog.
  if (arguments_.value(0) != QLatin1String("QVA")) {
    if (ShowModal() != mrOk) return false;
    OperatorName = USERNAME->Value();
    OperatorCode = COD->Value();
    OperatorPassword = PASSWORD->Value();
    // Takes the company that passed the check, not the text of the field.
    CurrentCompanyCode = acceptedCompany_;
  } else {
    StartFromQva();
  }
  // Both ways of starting meet here, with the operator and company codes already set: the stamp
  // and the folder name need them. Operator AB1 gets config/userAB1 under the program folder.
  StampOperatorLogin(DBGlobal, OperatorCode, CurrentCompanyCode);
  OperatorConfigFolder =
      QDir(ProgramFolder).filePath(QStringLiteral("config/user") + OperatorCode);
  EnsureFolder(OperatorConfigFolder);
  return true;
}

// Replaces the dialog when the first argument is QVA: the second is the operator, the third the
// company, and a missing one becomes an empty string.
void TWinSelUser2009::StartFromQva() {
  QvaStart.started = true;
  QvaStart.operatorCode = arguments_.value(1);
  QvaStart.companyCode = arguments_.value(2);
  OperatorCode = QvaStart.operatorCode;
  // Emptied before the query, so that an operator not found or a failed read leaves no earlier
  // name or password behind.
  OperatorName.clear();
  OperatorPassword.clear();
  QList<QVariantList> rows;
  if (DBGlobal.Select(QStringLiteral("SELECT DES, PASSWORD FROM \"USER\" WHERE COD = ?"),
                      {OperatorCode}, &rows) &&
      !rows.isEmpty()) {
    OperatorName = rows[0][0].toString();
    OperatorPassword = rows[0][1].toString();
  }
  CurrentCompanyCode = QvaStart.companyCode;
  // Not a log-in, but what the run marks and locks stands while it lives.
  OpenUserPresenceLock(OperatorCode);
  // FormShow, which closes the wait box in the other case, does not run on this path.
  CloseWaitBox();
}

void TWinSelUser2009::CODChangeValue(const QString& code) {
  // An emptied code also drops the password, group and company remembered for the previous
  // operator.
  if (code.isEmpty()) {
    USERNAME->SetValue(QString());
    storedPassword_.clear();
    acceptedCompany_.clear();
    group_.clear();
    return;
  }
  LoginOperator found;
  bool failed = false;
  if (!ReadLoginOperator(DBGlobal, code, found, &failed)) {
    // A failed read ends here, so the message about a nonexistent operator appears only when the
    // query worked and found none.
    if (failed) return;
    ShowErrorBox(QStringLiteral("Codice utente inesistente ..."));
    // Emptied once the field's exit has ended, so that the required-field
    // check of that exit does not follow with a second message.
    QMetaObject::invokeMethod(
        this,
        [this] {
          COD->SetValue(QString());
          COD->setFocus();
        },
        Qt::QueuedConnection);
    return;
  }
  USERNAME->SetValue(found.name);
  storedPassword_ = found.password;
  // The group must be known before the company is set below, because the company's change handler
  // checks the code against it.
  group_ = found.group;
  // While this flag is up, an empty or refused proposal does not pull the focus to the company
  // field.
  proposingCompany_ = true;
  CODDITTA->SetValue(found.lastCompany);
  proposingCompany_ = false;
}

void TWinSelUser2009::CODDITTAChangeValue(const QString& code) {
  if (code.isEmpty()) {
    DITTA_DES->SetValue(QString());
    // Cleared before the list opens: a choice there sets the field, which runs this handler again
    // and stores the new company. Clearing afterwards would lose it.
    acceptedCompany_.clear();
    // After a refusal the operator has just read a message, so the list does not open on top of
    // it.
    if (!refusingCompany_) OpenCompanyList();
    if (!proposingCompany_) CODDITTA->setFocus();
    return;
  }
  QString name;
  bool failed = false;
  if (!ReadLoginCompany(DBGlobal, code, group_, name, &failed)) {
    if (failed) return;
    // A company that exists outside the operator's group is refused with
    // the reason, as the choice of the company does once logged in.
    const bool exists =
        !group_.isEmpty() &&
        !DBGlobal.SelectValue(QStringLiteral("SELECT COD FROM DITTE WHERE COD = ?"), {code}).isNull();
    // The query for a company outside the group is made only when the operator has a group;
    // otherwise the code is simply reported as nonexistent.
    ShowErrorBox(exists ? QString::fromUtf8(kForeignCompanyText) : QStringLiteral("Codice ditta inesistente ..."));
    // Emptying the field runs this handler again, which clears the name and the accepted company;
    // the flag keeps that inner run from opening the list.
    refusingCompany_ = true;
    CODDITTA->SetValue(QString());
    refusingCompany_ = false;
    return;
  }
  DITTA_DES->SetValue(name);
  // The one place where acceptedCompany_ gets a value: it holds a code only after the lookup has
  // found it.
  acceptedCompany_ = code;
}

// A chosen code goes through SetValue and so through the same check as a typed one. On cancel the
// field keeps its content.
bool TWinSelUser2009::OpenCompanyList() {
  QString code;
  if (!ChooseCompany || !ChooseCompany(group_, code)) return false;
  CODDITTA->SetValue(code);
  return true;
}

bool TWinSelUser2009::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Only Alt and Ctrl are excluded, so Shift with F3 or Return still counts.
  const bool plain = !(shift & (Qt::AltModifier | Qt::ControlModifier));
  if (key == Qt::Key_F3 && plain && focusWidget() == CODDITTA) {
    OpenCompanyList();
    return true;
  }
  // Return off the fields (Tab leaves the company code for the card, then
  // the buttons) presses the focused button, else "entra": the fields keep
  // their own Return.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && !qobject_cast<TMEdit*>(focusWidget())) {
    // Return follows the focused button, so on a button other than "entra" it does not start the
    // log-in.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()))
      button->click();
    else
      BOKClick();
    return true;
  }
  return TWinDialog::FormKeyDown(key, shift);
}

bool TWinSelUser2009::ConfirmNew() {
  // The field being edited is committed first, so that the required-field check sees its final
  // value.
  return CommitCurrentField() && Config->CheckRequiredFields();
}

void TWinSelUser2009::BOKClick() {
  // The commit can run the change handlers, which may replace the stored password or the accepted
  // company; both are compared only afterwards.
  if (!CommitCurrentField()) return;
  if (PASSWORD->Value() != storedPassword_) {
    ShowErrorBox(QStringLiteral("Password errata ..."));
    // The operator types the password again over the wrong one.
    PASSWORD->setFocus(Qt::OtherFocusReason);
    PASSWORD->selectAll();
    return;
  }
  // With no operator or no accepted company the dialog just stays open, without a message.
  if (COD->Value().isEmpty() || acceptedCompany_.isEmpty()) return;
  OperatorName = USERNAME->Value();
  // When the connection is refused the dialog remains open for another attempt, and the station's
  // access data is not loaded.
  if (!ConnectLoginOperator(COD->Value(), acceptedCompany_)) return;
  LoadStationAccessBytes(ProgramFolder, COD->Value());
  // The base class's click comes last, since Execute goes on only when the dialog ends with mrOk.
  TWinDialog::BOKClick();
}

}  // namespace crv
