/*
 * Passes the log-in and company globals on to the main window, reading them at each call, so a
 * change of company shows at the next call.
 */
#include "shell/mainform/session_values.h"

#include "common/run_values.h"
#include "books/company_values.h"

namespace crv {

QString SessionOperatorName() { return OperatorName; }
QString SessionCompanyCode() { return CurrentCompanyCode; }
QString SessionCompanyName() { return CurrentCompanyName; }
bool SessionStandardArchive() { return StandardArchiveCompany; }
QString SessionYearText() { return CurrentYearText; }
void SetSessionVersionText(const QString& text) { VersionText = text; }
bool SessionSplashShown() { return SplashShown; }

}  // namespace crv
