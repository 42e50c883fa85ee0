#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace crv {

class FiscalPackageLink;

// What the analysis windows reach beyond their own area, set at start-up by
// the shell (windows never include it): the tax-return package's program
// and archives.
struct AnalysisLinks {
  // Starts the package on a module ("RED", "BIL") for the year.
  std::function<bool(const QString& year, const QString& module)> StartPackage;
  // The package's archives: open, find the package's company of an
  // accounting company, its release, close.
  std::function<bool()> OpenPackage;
  std::function<QString(const QString& companyCode)> FindPackageCompany;
  std::function<QString()> PackageRelease;
  std::function<void()> ClosePackage;
  // The reader of the package's figures for a package company; empty while
  // no reader exists, and the link then counts as inactive.
  std::function<std::unique_ptr<FiscalPackageLink>(const QString& packageCompany)> CreatePackageLink;
};
AnalysisLinks& AnalysisServices();

}  // namespace crv
