/*
 * Makes the accounting report windows reachable from the main window. Most are registered as
 * factories under their procedure number, so a window is created only when its procedure is
 * opened. The booklet is registered as an action instead, and it reaches the VAT summaries print
 * and the PDF viewer through static hooks set here. A last hook in the main window's services
 * opens the window that consults the printed documents.
 */
#include "shell/startup/accounting_reports_registration.h"

#include <QApplication>

#include "printing/windows/balance_sheet_window.h"
#include "printing/windows/booklet_window.h"
#include "printing/windows/fee_certificates_window.h"
#include "printing/windows/journal_print_window.h"
#include "printing/windows/ledger_cards_window.h"
#include "printing/windows/pdf_viewer_window.h"
#include "printing/windows/printed_documents_window.h"
#include "printing/windows/title_pages_window.h"
#include "printing/windows/trial_balance_window.h"
#include "printing/windows/unlock_window.h"
#include "printing/windows/vat_registers_window.h"
#include "printing/windows/vat_summary_register_window.h"
#include "books/company_values.h"
#include "common/run_values.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "vat/windows/vat_summaries_window.h"

namespace crv {

void RegisterAccountingReportWindows() {
  RegisterProcedureWindow(TWinSTPCOMP::kProcedure, [] { return new TWinSTPCOMP(); });
  RegisterProcedureWindow(TWinBILVER::kProcedure, [] { return new TWinBILVER(); });
  RegisterProcedureWindow(TWinSTPCON::kProcedure, [] { return new TWinSTPCON(); });
  RegisterProcedureWindow(TWinSTAMPASC::kProcedure, [] { return new TWinSTAMPASC(); });
  RegisterProcedureWindow(TWinREGISTRI::kProcedure, [] { return new TWinREGISTRI(); });
  RegisterProcedureWindow(TWinSTPGIO::kProcedure, [] { return new TWinSTPGIO(); });
  RegisterProcedureWindow(TWinSBLOCCA::kProcedure, [] { return new TWinSBLOCCA(); });
  RegisterProcedureWindow(TWinINTREG::kProcedure, [] { return new TWinINTREG(); });
  RegisterProcedureWindow(TWinSTPRIEP::kProcedure, [] { return new TWinSTPRIEP(); });
  // The booklet files the VAT summaries too, whose print lives with the
  // settlement windows.
  TWinDLGAUTOSTP::VatSummariesAutoPrint = [](int kind, const QString& year, int period) {
    // A separate window is built for each print and destroyed on return. PrepareForm comes first,
    // and the result of AutoPrintPdf goes back to the booklet.
    TWinSTPIVA window;
    window.PrepareForm();
    return window.AutoPrintPdf(kind, year, period, false);
  };
  // The dialog lives on the stack with the host's widget as parent, so it exists only while
  // Execute runs.
  RegisterProcedureAction(TWinDLGAUTOSTP::kProcedure, [](ProcedureHost& host) {
    TWinDLGAUTOSTP window(host.HostWidget());
    window.Execute(QString());
  });
  TWinDLGAUTOSTP::OpenViewer = [](const QString& year) {
    // The company values are read when the viewer opens, not at registration, so they follow the
    // company that is current at that moment.
    TWinDLGVisualPDF viewer(QApplication::activeWindow());
    viewer.Execute(CurrentCompanyCode, year, CompanyTaxCode,
                   CompanyRegistryName.isEmpty() ? CurrentCompanyName : CompanyRegistryName);
  };
  MainServices().ConsultaStampe = [](const QString& folder) {
    TWinConsultaStampe window(QApplication::activeWindow());
    window.Execute(folder);
  };
}

}  // namespace crv
