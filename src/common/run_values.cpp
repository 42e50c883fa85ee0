/*
 * Defines the run values shared across the program; texts start empty and flags false.
 */
#include "common/run_values.h"

namespace crv {

QString OperatorCode;
QString OperatorName;
QString OperatorPassword;
QString CurrentCompanyCode;
QString OperatorConfigFolder;
TQvaStart QvaStart;
QString VersionText;
bool SplashShown = false;
bool BookletRunning = false;

}  // namespace crv
