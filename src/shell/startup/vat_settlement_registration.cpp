/*
 * Ties the VAT windows to the rest of the program in three ways: static hooks on the settlement
 * window, consultations registered under a text code, and entries in shared service tables. Each
 * opening makes its window as a local object, runs it and destroys it, and the consultations
 * return an empty result. The removal function clears the same hooks and codes, so the two must be
 * kept in step when an entry is added.
 */
#include "shell/startup/vat_settlement_registration.h"

#include "books/company_context.h"
#include "ledger/engine/tax_payments.h"
#include "books/f24_credit.h"
#include "shell/fiscal_link/fiscal_link.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/overview/query_studio.h"
#include "shell/startup/annual_lists_registration.h"
#include "vat/windows/annual_return_save_action.h"
#include "vat/windows/settlement_window.h"
#include "vat/windows/vat_consolidation_dialog.h"
#include "vat/windows/vat_summaries_window.h"
#include "vat/windows/vat_year_parameters_dialog.h"

namespace crv {
namespace {

// The one way into the settlement window for the menu, the main window and the annual services;
// they differ only in the year, the period and whether the calculation starts by itself.
void OpenSettlement(const QString& year, int period, bool autoRun) {
  TWinDlgCalcIva window;
  window.Execute(year, period, autoRun);
}

}  // namespace

void RegisterVatSettlementWindows() {
  TWinDlgCalcIva::F24Source = [](const QString& year, const QDate& from, const QDate& to) {
    return SumF24Credit6099(year, from, to);
  };
  TWinDlgCalcIva::FiscalLink = [](const QString& year, const QString& module, const QString& key,
                                  const QString& recordNumber, const QString& parameters) {
    return LinkToFiscalProgram(year, module, key, recordNumber, parameters);
  };
  TWinDlgCalcIva::ShowF24Form = [](const QString& year, const QString& model, const QString& key) {
    // Looked up at the moment of the call, so the viewer may be registered after this function, as
    // the program start does. While it is empty the request does nothing.
    if (MainServices().ShowLinkedQuadro) MainServices().ShowLinkedQuadro(year, model, key, QString(), QString());
  };
  TWinDlgCalcIva::SaveAnnualReturnData = SaveAnnualReturnFromWindow;
  RegisterConsultation(QStringLiteral("LIQUIVA"), [](const ConsultationRequest&) {
    // The menu names no period, so it passes an empty year and -1, and does not start the
    // calculation.
    OpenSettlement(QString(), -1, false);
    return ConsultationResult();
  });
  RegisterConsultation(QStringLiteral("PARAIVA"), [](const ConsultationRequest&) {
    TWinDlgParaiva dialog;
    dialog.Execute();
    return ConsultationResult();
  });
  for (const char* code : {"CLOSEIVA", "OPENIVA"}) {
    // One dialog serves both codes: CLOSEIVA runs it with true, OPENIVA with false. The answer is
    // worked out here and captured by value, so the callback does not depend on the loop variable.
    const bool consolidate = QLatin1String(code) == QLatin1String("CLOSEIVA");
    RegisterConsultation(QString::fromLatin1(code), [consolidate](const ConsultationRequest&) {
      TWinDlgConsIva dialog;
      dialog.Execute(consolidate);
      return ConsultationResult();
    });
  }
  RegisterConsultation(QStringLiteral("STPIVA"), [](const ConsultationRequest&) {
    TWinSTPIVA window;
    window.Execute(QString(), 0, false);
    return ConsultationResult();
  });
  MainServices().VatSettlementDialog = [](const QString& year, int period, bool runAtOnce) {
    OpenSettlement(year, period, runAtOnce);
  };
  AnnualVatServices vat;
  vat.IsQuarterlyVatYear = [](const QString& year) { return IsQuarterlyVatYear(CurrentCompanyContext(), year); };
  // Unlike the menu, the annual services name the period and start the calculation at once.
  vat.RunSettlement = [](const QString& year, int period) { OpenSettlement(year, period, true); };
  RegisterAnnualVatServices(std::move(vat));
  RegisterAnnualListsWindow();
}

void RemoveVatSettlementWindows() {
  TWinDlgCalcIva::F24Source = nullptr;
  TWinDlgCalcIva::FiscalLink = nullptr;
  TWinDlgCalcIva::ShowF24Form = nullptr;
  TWinDlgCalcIva::SaveAnnualReturnData = nullptr;
  // Registering null under the same code replaces the callback put there at start-up.
  RegisterConsultation(QStringLiteral("LIQUIVA"), nullptr);
  for (const char* code : {"PARAIVA", "CLOSEIVA", "OPENIVA", "STPIVA"}) RegisterConsultation(QString::fromLatin1(code), nullptr);
  MainServices().VatSettlementDialog = nullptr;
  // An object with no functions set takes the place of the two installed above.
  RegisterAnnualVatServices(AnnualVatServices());
  RemoveAnnualListsWindow();
}

}  // namespace crv
