#pragma once
#include <QStringList>

#include <functional>

#include "data/ado_connection.h"
#include "framework/window_dialog.h"

namespace crv {

class TMEditStr;
class TMLabel;

// The log-in: operator code, password and company, checked against the
// global database through the dialog's own connection. Execute runs the
// whole log-in and sets the run values (OperatorCode, OperatorName,
// OperatorPassword, CurrentCompanyCode, OperatorConfigFolder, QvaStart).
class TWinSelUser2009 : public TWinDialog {
  Q_OBJECT
 public:
  // programFolder: the installation folder; arguments: the command line
  // after the program name (a first "QVA" starts without the dialog).
  TWinSelUser2009(const QString& programFolder, const QStringList& arguments,
                  QWidget* parent = nullptr);
  ~TWinSelUser2009() override;

  // The whole log-in; true when the run may go on.
  bool Execute();
  // The folder set-up and the dialog's connection to the global database;
  // false after the message when the log-in cannot run. Execute runs it
  // first.
  bool OpenGlobalDatabase();

  TMAdoConnection DBGlobal;
  TMEditStr* COD;
  TMEditStr* USERNAME;
  TMEditStr* PASSWORD;
  TMEditStr* CODDITTA;
  TMEditStr* DITTA_DES;

  void CODChangeValue(const QString& code);
  void CODDITTAChangeValue(const QString& code);
  void BOKClick() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  bool ConfirmNew() override;
  void FormShow() override;

  // Opens the company list with the operator's group; replaced by tests.
  std::function<bool(const QString& group, QString& code)> ChooseCompany;
  // The company the dialog accepted and the operator's group.
  QString AcceptedCompany() const { return acceptedCompany_; }
  QString Group() const { return group_; }

 private:
  bool OpenCompanyList();
  void StartFromQva();

  QString programFolder_;
  QStringList arguments_;
  QString storedPassword_;
  QString acceptedCompany_;
  QString group_;
  // The company code emptied after a refusal: the operator types another,
  // no list opens over the box he just answered.
  bool refusingCompany_ = false;
  // The operator's last company is being proposed: the keyboard is on the
  // code or the password, and stays there when it is refused.
  bool proposingCompany_ = false;
};

}  // namespace crv
