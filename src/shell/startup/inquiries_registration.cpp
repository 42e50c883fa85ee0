/*
 * Binds the consultation codes of the menus to their inquiry dialogs and fills the static hooks
 * through which the dialogs open one another. A request brings the account, the document to locate
 * and an optional host whose widget becomes the parent. The dialog lives on the stack for one run,
 * and the document picked in it goes back in the ConsultationResult, which keeps its default when
 * nothing is picked. Hooks that depend on other modules are tested when called, so those modules
 * may be registered later.
 */
#include "shell/startup/inquiries_registration.h"

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "framework/window_list_services.h"
#include "entry/windows/due_dates_inquiry_dialog.h"
#include "entry/windows/open_items_dialog.h"
#include "entry/windows/payments_inquiry_dialog.h"
#include "entry/windows/statement_dialog.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_inquiry_dialog.h"
#include "entry/windows/withholding_payment_dialog.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/balances_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

namespace {

// The account card on an account; the host, when given, lets it open the
// documents of its lines.
ConsultationResult RunAccountCard(const QString& account, const QDate& from, const QDate& to, ProcedureHost* host) {
  // Only one card analysis runs at a time: while one is open the request ends with a default
  // result and no message.
  if (TWinDlgSpunta::AnalysisOpen()) return {};
  TWinDlgSpunta dialog(host ? host->HostWidget() : nullptr);
  dialog.PresetFrom = from;
  dialog.PresetTo = to;
  // Without a host the OpenDocument hook stays unset.
  if (host)
    dialog.OpenDocument = [host](int procedure, qint64 iddoc) {
      // The document number travels to the opened procedure as text in the shared lookup key. It
      // is cleared afterwards, so that the next procedure opened does not start on this document.
      SetCurrentLookupKey(QString::number(iddoc));
      host->OpenProcedureFor(procedure, 2, nullptr);
      SetCurrentLookupKey(QString());
    };
  // The preset dates and the hook must be in place before this call, and ChosenDocument is read
  // only once it has returned.
  dialog.ShowAccountMovements(account);
  ConsultationResult result;
  result.document = dialog.ChosenDocument;
  return result;
}

// The request's account when it is one of the kind's ("C-" customers,
// "F-" suppliers): a ledger account chosen elsewhere would empty a list of
// customers.
QString AccountOfKind(const QString& account, const QString& kind) {
  // The dash belongs to the test: for kind "C", "C-120" and "c-120" pass unchanged, while "CA120"
  // and "F-120" give an empty string.
  return account.startsWith(kind + QStringLiteral("-"), Qt::CaseInsensitive) ? account : QString();
}
// An account cannot start with both prefixes, so at least one half is empty and the sum is the
// account itself or nothing: "F-7" gives "" + "F-7", "S-7" gives "".
QString CounterpartAccount(const QString& account) {
  return AccountOfKind(account, QStringLiteral("C")) + AccountOfKind(account, QStringLiteral("F"));
}

// Shared run for dialogs that have LocateDocument, PickedDocument and an Execute whose result
// tells whether to take the pick. The extra arguments go to Execute in the order given.
template <typename Dialog, typename... Args>
ConsultationResult RunInquiry(const ConsultationRequest& request, Args... args) {
  Dialog dialog(request.host ? request.host->HostWidget() : nullptr);
  dialog.LocateDocument = request.document;
  ConsultationResult result;
  if (dialog.Execute(args...)) result.document = dialog.PickedDocument;
  return result;
}

}  // namespace

void RegisterInquiryWindows() {
  TWinDlgSpunta::ShowLinkedQuadro = [](const QString& year, const QString& key) {
    // Tested at each call, because the service can be set after this registration or be absent.
    // False tells the card that no form could be shown; true means only that the request was
    // passed on.
    if (!MainServices().ShowLinkedQuadro) return false;
    MainServices().ShowLinkedQuadro(year, QStringLiteral("F24"), key, QString(), QString());
    return true;
  };
  // The card's own first date (the one last typed, never before the fiscal
  // year): a month back from today would hide the rest of the year.
  RegisterConsultation(QStringLiteral("MASTRINI"), [](const ConsultationRequest& request) {
    return RunAccountCard(request.account, QDate(), Today(), request.host);
  });
  // These codes all behave alike, so the lambda does not capture the code: the account comes from
  // the request, and both dates are left null.
  for (const char* code : {"CASSA", "IVAACQ", "IVAVEN", "IVASOSP", "IVAIND", "IVAERA", "COSTIIND"})
    RegisterConsultation(QLatin1String(code), [](const ConsultationRequest& request) {
      return RunAccountCard(request.account, QDate(), QDate(), request.host);
    });
  // The request's account is passed unfiltered here, unlike in the lists kept by customer or
  // supplier.
  RegisterConsultation(QStringLiteral("ESTRATTICONTO"), [](const ConsultationRequest& request) {
    TWinDlgPartite dialog(request.host ? request.host->HostWidget() : nullptr);
    dialog.LocateDocument = request.document;
    ConsultationResult result;
    if (dialog.Execute(request.account)) result.document = dialog.PickedDocument;
    return result;
  });
  // Each lambda owns its kind as a QString, so it does not depend on the loop's variables. Only
  // the kind reaches the dialog; the request's account is not used.
  for (const auto& [code, kind] : {std::pair{"PARTCLI", "C"}, std::pair{"PARTFOR", "F"}, std::pair{"PARTCONT", "S"}})
    RegisterConsultation(QLatin1String(code), [kind = QString::fromLatin1(kind)](const ConsultationRequest& request) {
      TWinDlgMovPart dialog(request.host ? request.host->HostWidget() : nullptr);
      dialog.LocateDocument = request.document;
      ConsultationResult result;
      if (dialog.Execute(kind)) result.document = dialog.PickedDocument;
      return result;
    });
  // With SCADFOR, a request on "C-12" opens the suppliers' list with no account rather than with
  // one it cannot contain.
  for (const auto& [code, kind] : {std::pair{"SCADCLI", "C"}, std::pair{"SCADFOR", "F"}})
    RegisterConsultation(QLatin1String(code), [kind = QString::fromLatin1(kind)](const ConsultationRequest& request) {
      return RunInquiry<TWinDlgMovScad>(request, kind, AccountOfKind(request.account, kind));
    });
  // These kinds name the operation and not the side, so a customer or a supplier account is
  // accepted; any other becomes empty.
  for (const auto& [code, kind] : {std::pair{"PAGAMENTI", "PAG"}, std::pair{"INCASSI", "INC"},
                                   std::pair{"INSOLUTI", "INS"}, std::pair{"COMPENSAZIONI", "STO"}})
    RegisterConsultation(QLatin1String(code), [kind = QString::fromLatin1(kind)](const ConsultationRequest& request) {
      return RunInquiry<TWinDlgMovPag>(request, kind, CounterpartAccount(request.account));
    });
  for (const auto& [code, kind] : {std::pair{"COMPCLI", "C"}, std::pair{"COMPFOR", "F"}})
    RegisterConsultation(QLatin1String(code), [kind = QString::fromLatin1(kind)](const ConsultationRequest& request) {
      return RunInquiry<TWinDlgInfoCompter>(request, kind, AccountOfKind(request.account, kind));
    });
  // Must follow the assignment at the top of this function, since it copies the hook as it stands
  // now.
  TWinDlgInfoCompter::ShowLinkedQuadro = TWinDlgSpunta::ShowLinkedQuadro;
  // Without the tax forms an F24 shows in the withholding's plain view.
  const auto plainF24 = [](const QString& year, const QString& key) {
    // Looked up when called: without the form's hook the request does nothing.
    if (TWinDlgCompter::ShowF24Form) TWinDlgCompter::ShowF24Form(year, QStringLiteral("F24"), key);
  };
  TWinDlgSpunta::ShowPlainF24 = plainF24;
  TWinDlgInfoCompter::ShowPlainF24 = plainF24;
  // The withholding record in view mode: its payment data can be entered
  // from it, which is the change the list reads again.
  TWinDlgInfoCompter::ShowWithholdingRecord = [](QWidget* parent, qint64 iddoc) {
    TWinDlgCompter dialog(parent);
    // A record that cannot be read is reported and counts as unchanged, so the list is not read
    // again.
    if (const Outcome read = dialog.LoadForDocument(iddoc); !read) {
      ShowErrorBox(read.Message());
      return false;
    }
    dialog.Execute(false, sfNORMAL);
    return dialog.JournalAffected() || dialog.ToSave();
  };
  TWinDlgInfoCompter::EditWithholdingPayment = [](QWidget* parent, qint64 iddoc) {
    TWinDlgVersRit dialog(parent);
    return dialog.Execute(iddoc);
  };
  // From the balances there is no host: the card has no parent, cannot open documents through
  // OpenDocument, and its chosen document is dropped. The end date stays null.
  TWinSaldi::OpenAccountMovements = [](const QString& account, const QDate& from) {
    RunAccountCard(account, from, QDate(), nullptr);
  };
}

}  // namespace crv
