/*
 * Sets up the annual customer and supplier lists window as consultation ALLCLIFOR. Its links to
 * the tax package, the document lists and the registers are static members of the window class:
 * the first two are set once at registration, the register link only for the length of a request.
 * RemoveAnnualListsWindow clears the links and the consultation.
 */
#include "shell/startup/annual_lists_registration.h"

#include <QVariant>

#include "books/company_context.h"
#include "common/program_identity.h"
#include "data/ado_connection.h"
#include "framework/lists/win_runquery.h"
#include "framework/window_list_services.h"
#include "shell/fiscal_link/fiscal_link.h"
#include "shell/mainform/procedure_registry.h"
#include "vat/windows/annual_lists_window.h"

namespace crv {

namespace {

// The register row as stored, to tell whether the operator changed it.
QList<QVariantList> RegisterRow(int procedure, const QString& code) {
  CompanyContext company = CurrentCompanyContext();
  QList<QVariantList> rows;
  company.Connection().Select(
      procedure == 271 ? QStringLiteral("SELECT * FROM CLIENTI WHERE COD=?") : QStringLiteral("SELECT * FROM FORNITO WHERE COD=?"),
      {code}, &rows);
  return rows;
}

}  // namespace

void RegisterAnnualListsWindow() {
  TWinDlgALLCliFor::ProgramYear = QString::fromLatin1(ProgramYear);
  TWinDlgALLCliFor::FiscalLink = [](const QString& year, const QString& module) {
    return LinkToFiscalProgram(year, module);
  };
  TWinDlgALLCliFor::OpenDocumentList = [](const QString& list, const QString& condition, const QString& title) {
    TWinRUNQUERY window;
    window.CaptionOverride = title;
    window.Execute(list, QStringLiteral("DEFAULT"), condition, QVariant(), QString());
  };
  RegisterConsultation(QStringLiteral("ALLCLIFOR"), [](const ConsultationRequest& request) {
    TWinDlgALLCliFor dialog(request.host ? request.host->HostWidget() : nullptr);
    ProcedureHost* host = request.host;
    if (host)
      TWinDlgALLCliFor::OpenRegister = [host](int procedure, const QString& code) {
        const QList<QVariantList> before = RegisterRow(procedure, code);
        // The key is set before the register opens so that it can find the record, and cleared
        // afterwards so that a later window doesn't start from it.
        SetCurrentLookupKey(code);
        host->OpenProcedureFor(procedure, 2, nullptr);
        SetCurrentLookupKey(QString());
        return RegisterRow(procedure, code) != before;
      };
    dialog.Execute();
    // The link holds this request's host pointer, so it must not remain set once the dialog has
    // closed. Without a host it was not set at all.
    TWinDlgALLCliFor::OpenRegister = nullptr;
    return ConsultationResult();
  });
}

void RemoveAnnualListsWindow() {
  TWinDlgALLCliFor::FiscalLink = nullptr;
  TWinDlgALLCliFor::OpenDocumentList = nullptr;
  TWinDlgALLCliFor::OpenRegister = nullptr;
  RegisterConsultation(QStringLiteral("ALLCLIFOR"), nullptr);
}

}  // namespace crv
