/*
 * Checks a request to work in the tax-return package and, unless only the check is wanted, starts
 * the package's program with positional arguments. The accepted link is published in
 * RecLinkFiscali, which stays blank after a refusal or a failed start.
 */
#include "shell/fiscal_link/fiscal_link.h"

#include <QStringList>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/operator_right_check.h"
#include "common/appexec.h"
#include "common/appexec_launcher.h"
#include "platform/paths.h"
#include "books/fiscal_database.h"
#include "books/fiscal_files.h"

namespace crv {

// The order is the contract with the started program, so an empty value must keep its place in the
// list.
QStringList FiscalProgramArguments(const TFiscalLinkCaller& caller, const TRecLinkFiscali& link) {
  return {QStringLiteral("QVA"),
          caller.OperatorCode,
          link.FiscalCompany,
          link.Year,
          link.Module,
          caller.CompanyDatabasePath,
          link.IdKey,
          QString::number(link.NrRec),
          link.FileName};
}

bool LinkToFiscalProgram(const TFiscalLinkCaller& caller, const QString& year, const QString& module,
                         const QString& key, const QString& recordNumber, const QString& fileName,
                         bool onlyCheck) {
  RecLinkFiscali = TRecLinkFiscali{};
  if (!CheckOperatorRight(QStringLiteral("MENUFISC"), true)) return false;
  // Filled locally, so that a link refused halfway does not reach RecLinkFiscali.
  TRecLinkFiscali link;
  if (Outcome checked = CheckFiscalLink(caller, year, module, key, recordNumber, fileName, &link); !checked) {
    ShowErrorBox(checked.Message());
    return false;
  }
  if (onlyCheck) {
    RecLinkFiscali = link;
    return true;
  }
  // This program lets go of the package's database before the other one starts; a check-only call
  // has returned by now and does not close it here.
  CloseFiscalDatabase();
  // The program started is the one whose presence was checked above.
  TAppExec exec;
  exec.SetExeName(QuoteArgument(FiscalProgramPath(year)));
  exec.SetExeParams(FiscalProgramArguments(caller, link));
  exec.SetChangeDir(false);
  try {
    exec.Execute();
  } catch (const EAppExec& e) {
    ShowErrorBox(QStringLiteral("Procedura fiscali ") + year + QStringLiteral(": ") + e.Message());
    return false;
  }
  RecLinkFiscali = link;
  return true;
}

}  // namespace crv
