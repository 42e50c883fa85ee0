/*
 * Ties the balance analysis windows to the consultation codes and supplies the functions they need
 * from the tax package. One list window serves seven codes in different modes, while RICAFISC and
 * BILUEE have windows of their own. Each request builds its window, runs it and returns the chosen
 * account, if there is one. RemoveAnalysisWindows undoes the registrations, the links and the
 * forecast hook, so whatever is added to one function belongs in the other too.
 */
#include "shell/startup/analysis_registration.h"

#include "analysis/engine/fiscal_package_link.h"
#include "analysis/engine/year_end_forecast.h"
#include "analysis/windows/analysis_services.h"
#include "analysis/windows/chart_reclassification_list.h"
#include "analysis/windows/eu_analysis_window.h"
#include "analysis/windows/fiscal_reclassification_window.h"
#include "framework/operator_boxes.h"
#include "books/fiscal_database.h"
#include "shell/fiscal_link/fiscal_link.h"
#include "shell/fiscal_link/package_figures_link.h"
#include "shell/mainform/procedure_registry.h"
#include "yearend/engine/forecast_update.h"

namespace crv {
namespace {

// Consultation code and the list window's mode.
struct ListConsultation {
  const char* code;
  const char* mode;
};
const ListConsultation kListConsultations[] = {
    {"RICAECO", "E"},   {"RICAUEE", "U"},   {"RICACOMODO", "COM"}, {"RICACAPITALE", "CAP"},
    {"RICAPLURI", "PLU"}, {"PIANOCONTI", "X"}, {"BILVER", "B"},
};

// A window's requests for another consultation go to the host.
std::function<void(const QString&)> HostConsultation(ProcedureHost* host) {
  if (!host) return nullptr;
  return [host](const QString& code) { host->RunConsultation(code, -99); };
}

}  // namespace

void RegisterAnalysisWindows() {
  AnalysisLinks& links = AnalysisServices();
  links.StartPackage = [](const QString& year, const QString& module) { return LinkToFiscalProgram(year, module); };
  links.OpenPackage = [] { return OpenFiscalDatabase(); };
  links.FindPackageCompany = [](const QString& code) { return FindFiscalCompany(code); };
  links.PackageRelease = [] { return GetFiscalDatabaseRelease(); };
  links.ClosePackage = [] { CloseFiscalDatabase(); };
  // The argument is ignored: the same kind of link is created for any value, and the caller owns
  // it.
  links.CreatePackageLink = [](const QString&) -> std::unique_ptr<FiscalPackageLink> {
    return std::make_unique<PackageFiguresLink>();
  };
  // The year-end runs keep the forecast up to date through the analyses'
  // engine: nothing is shown, a failure comes back to the run.
  SetYearEndForecastUpdate(RefreshForecast);

  for (const ListConsultation& c : kListConsultations) {
    // The mode is copied into the lambda, so each code keeps its own: "RICAUEE" runs the window
    // with "U", "BILVER" with "B".
    const QString mode = QString::fromLatin1(c.mode);
    RegisterConsultation(QString::fromLatin1(c.code), [mode](const ConsultationRequest& request) {
      // The wait box covers only the building of the window in mode "U" and must be closed before
      // Execute shows it.
      if (mode == "U") ShowWaitBox();
      TWinDlgRicaSot window(request.host ? request.host->HostWidget() : nullptr);
      if (mode == "U") CloseWaitBox();
      // The coding modes start on the sub-account of the register in front.
      if (mode != "X" && mode != "B") window.LocateCode = request.account;
      window.Execute(mode);
      ConsultationResult result;
      // The account stays empty when the operator leaves without choosing, which tells the caller
      // that nothing was picked.
      if (window.Chosen) result.account = window.ChosenCode;
      return result;
    });
  }
  RegisterConsultation(QStringLiteral("RICAFISC"), [](const ConsultationRequest& request) {
    TWinDlgRicaFisc window(request.host ? request.host->HostWidget() : nullptr);
    // This window can ask for other consultations, which run through the same host that opened it.
    window.OnConsultation = HostConsultation(request.host);
    window.LocateCode = request.account;
    window.Execute(QString());
    ConsultationResult result;
    if (window.Chosen) result.account = window.ChosenCode;
    return result;
  });
  // Nothing is chosen in this window, so the result is always empty.
  RegisterConsultation(QStringLiteral("BILUEE"), [](const ConsultationRequest& request) {
    TWinDlgRicaUe window(request.host ? request.host->HostWidget() : nullptr);
    window.OnConsultation = HostConsultation(request.host);
    window.Execute();
    return ConsultationResult();
  });
}

void RemoveAnalysisWindows() {
  // A null handler replaces the one registered under each code. Going through the same table keeps
  // removal in step with registration.
  for (const ListConsultation& c : kListConsultations) RegisterConsultation(QString::fromLatin1(c.code), nullptr);
  RegisterConsultation(QStringLiteral("RICAFISC"), nullptr);
  RegisterConsultation(QStringLiteral("BILUEE"), nullptr);
  SetYearEndForecastUpdate(nullptr);
  // Assigning a default object drops all the package links at once, including any added later.
  AnalysisServices() = AnalysisLinks();
}

}  // namespace crv
