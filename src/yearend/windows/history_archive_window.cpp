/*
 * Moves one year's accounting movements out of the company database into a history database. The
 * constructor lays out a year field and a box for a typed confirmation; ConfirmNew does the rest
 * in a fixed order: refusals, question, company lock, closing of the connection, transfer, unlock,
 * reopening. What the transfer needs from the company is gathered before the connection closes. A
 * refusal before the transfer leaves the window open for another try, while after the transfer the
 * window closes whatever the result.
 */
#include "yearend/windows/history_archive_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "data/history_copies.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/maintenance_frame.h"
#include "ledger/windows/register_form_rows.h"
#include "yearend/engine/history_archive.h"

namespace crv {

// Empty until the program sets it, which is why ConfirmNew tests it before the call.
std::function<bool()> TWinGENSTO::ReopenCompany;

TWinGENSTO::TWinGENSTO(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinGENSTO");
  setWindowTitle(QStringLiteral("Crea archivio storico movimenti"));
  ProcedureNo = kProcedure;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  RegisterFormRows r(this, area, 10);
  r.Heading(QStringLiteral(" Crea archivio storico movimenti anno .."));
  auto* text = new QLabel(QStringLiteral("La procedura elimina tutti i movimenti contabili relativi all'anno "
                                         "selezionato e li trasferisce nell'archivio storico"),
                          area);
  text->setWordWrap(true);
  r.Add(text);
  r.Row();
  ANNOTRASF = r.Digits("ANNOTRASF_", QStringLiteral(" Anno da trasferire .............................. "), 4);
  ANNOTRASF->Required = true;
  ANNOTRASF->HelpOnLine = QStringLiteral("Indicare l'anno da eliminare");
  r.Row();
  r.Heading(QStringLiteral(" Attenzione !!! "));
  auto* instruction = new QLabel(QStringLiteral("Attenzione! \r\nPer avviare la procedura di azzeramento \r\nscrivere "
                                                "nella casella sottostante: \r\nSONO SICURO e  cliccare su Ok o con F2 "
                                                "....")
                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                 area);
  r.Add(instruction);
  r.Row();
  TESTAVVIA = r.Upper("TESTAVVIA_", QString(), 15);
  TESTAVVIA->HelpOnLine = QStringLiteral("Scrivere 'SONO SICURO'");
  r.Stretch();
  Config->FocusNEW = ANNOTRASF;
  Config->FocusVAR = ANNOTRASF;
  resize(520, 340);
}

void TWinGENSTO::InitDisplay() {
  TWinNormal::InitDisplay();
  // A failure without a message is passed over in silence, and the window opens in either case.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  SaveKeyState();
  UpdateKeyPanel();
}

bool TWinGENSTO::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  CompanyContext company = CurrentCompanyContext();
  const QString code = company.CompanyCode();
  // Text that is not a number becomes 0 here; HistoryTransferRefusal then judges the year together
  // with the typed confirmation and the two file names.
  const int year = ANNOTRASF->Value().trimmed().toInt();
  const QString history = GetHistoryDatabasePath(QString::number(year), code);
  if (const QString refusal = HistoryTransferRefusal(year, company.FiscalYear(), TESTAVVIA->Value(), history,
                                                     CurrentCompanyContext().Connection().FileName());
      !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma passaggio dati a storico ?\rNon sarà più possibile annullare "
                                      "l'operazione")))
    return false;
  const QString op = company.OperatorCode();
  // From here on the company is locked. No path below may return before UnlockCompany, which needs
  // the same operator and company code.
  if (!LockCompanyTelling(op, code)) {
    ShowErrorBox(QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'azzeramento."));
    return false;
  }
  HistoryTransfer transfer;
  // The structure is filled while the connection is still open, since the file name, the decimals
  // and the session are all asked of the company.
  transfer.companyDatabase = CurrentCompanyContext().Connection().FileName();
  transfer.historyDatabase = history;
  transfer.safetyCopy = QDir(OperatorConfigFolder).filePath(QStringLiteral("KV-") + code + DatabaseFileExt());
  transfer.year = year;
  transfer.companyCode = code;
  transfer.decimals = company.Decimals();
  transfer.session = company.CurrentSession();
  // The files are copied with the company's connection closed.
  CurrentCompanyContext().Connection().Close();
  // Pending events, repaints among them, are handled now because the transfer runs in this same
  // call and holds up the event loop.
  QCoreApplication::processEvents();
  ProgressOpen(QStringLiteral("Passaggio dati a storico"), 1);
  const Outcome r = TransferYearToHistory(transfer, ProgressWindowSteps());
  ProgressClose();
  // Done after a failed transfer too, and before the reopening, so that the company is not opened
  // again under this window's own lock.
  UnlockCompany(op, code);
  if (ReopenCompany) ReopenCompany();
  if (r)
    ShowErrorBox(QStringLiteral("Passaggio dati a storico effettuato con successo"), 1);
  else
    ShowErrorBox(r.Message());
  Config->DisableConfCANCEL = true;
  // The close request waits for the next turn of the event loop, so ConfirmNew returns to its
  // caller before the window goes.
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv
