#pragma once
#include <QString>

namespace crv {

// The log-in and company values the main window shows, read in one place.
QString SessionOperatorName();
QString SessionCompanyCode();
QString SessionCompanyName();
// DITTE.OKARCSTD of the open company.
bool SessionStandardArchive();
// The working year shown in the status bar and the history title.
QString SessionYearText();
void SetSessionVersionText(const QString& text);
bool SessionSplashShown();

}  // namespace crv
