#include "shell/mainform/session_values.h"

#include "common/run_values.h"
#include "data/company_values.h"

namespace crv {

namespace {
QString versionText;
}

QString SessionOperatorName() { return OperatorCode; }
QString SessionCompanyCode() { return QString(); }
QString SessionCompanyName() { return CompanyRegistryName; }
bool SessionStandardArchive() { return false; }
QString SessionYearText() { return CurrentYearText; }
void SetSessionVersionText(const QString& text) { versionText = text; }
bool SessionSplashShown() { return false; }

}  // namespace crv
