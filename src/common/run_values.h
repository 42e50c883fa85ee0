#pragma once
#include <QString>

namespace crv {

// Run values set by the log-in and read everywhere.
// The logged-in operator's code (up to 3 characters; "SYS" the administrator).
extern QString OperatorCode;
extern QString OperatorName;
// The typed password (up to 10 characters).
extern QString OperatorPassword;
// The company of the run (DITTE.COD, up to 4 characters): the log-in
// company until a company opening makes another one current.
extern QString CurrentCompanyCode;
// <program folder>/config/user<operator code>, made at log-in.
extern QString OperatorConfigFolder;

// A start by a sibling program: "QVA <operator> <company>" on the command
// line, with no log-in dialog.
struct TQvaStart {
  bool started = false;
  QString operatorCode;
  QString companyCode;
};
extern TQvaStart QvaStart;

// First line of Vers<program year>.inf, read by the splash.
extern QString VersionText;
// While the start-up splash shows.
extern bool SplashShown;
// While the register booklet is being generated: the prints and the VAT
// settlement it drives compute only the period asked.
extern bool BookletRunning;

}  // namespace crv
