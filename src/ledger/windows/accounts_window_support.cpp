/*
 * Joins the engine's checks to the operator's message boxes for several ledger windows. Each check
 * runs, shows whatever went wrong, and returns a plain bool that the window uses to go on or stop.
 * A check that could not run counts as a refusal. The file also fills in the lookup settings of a
 * code edit.
 */
#include "ledger/windows/accounts_window_support.h"

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv {

TMAdoConnection& CompanyDatabase() { return CurrentCompanyContext().Connection(); }

bool RefuseExistingKey(TMAdoConnection& db, const QString& table, const QStringList& columns,
                       const QStringList& values) {
  // Starts as true, so only a check that completed can report the key as free.
  bool exists = true;
  const Outcome checked = KeyExists(db, table, columns, values, &exists);
  if (!checked) {
    ShowErrorBox(checked.Message());
    return true;
  }
  if (exists) ShowErrorBox(QString::fromUtf8(kExistingCodeMessage));
  return exists;
}

bool ReclassificationCodesAccepted(TMAdoConnection& tables, const ReclassificationCodes& codes) {
  ReclassificationVerdict verdict;
  if (const Outcome read = CheckReclassificationCodes(tables, codes, &verdict); !read) {
    ShowErrorBox(read.Message());
    return false;
  }
  if (verdict.kind == ReclassificationVerdict::Refused) {
    ShowErrorBox(verdict.refusal);
    return false;
  }
  // Short-circuit: the question is asked only for AskIncoherence, and the operator's answer is
  // then the result; the remaining verdicts are accepted without a box.
  return verdict.kind != ReclassificationVerdict::AskIncoherence ||
         AskConfirmation(QString::fromUtf8(kIncoherentReclassificationQuestion));
}

bool DeletionAllowed(const Outcome& checked, const QStringList& refusals) {
  if (!checked) ShowErrorBox(checked.Message());
  // Each refusal gets its own box, so the operator sees all the reasons in one attempt.
  for (const QString& message : refusals) ShowErrorBox(message);
  return checked.Ok() && refusals.isEmpty();
}

void LinkCompanyCode(TMEditStr* edit, const QString& table, TMEditStr* description, const QString& keyColumn) {
  edit->PTable = QStringLiteral("@LINK");
  edit->Link.Table = table;
  edit->Link.DataBase = QString();
  edit->Link.FieldKey = keyColumn;
  edit->Link.FieldDes = QStringLiteral("DES");
  edit->Link.LibName = table;
  edit->Link.ObjName = QStringLiteral("DEFAULT");
  edit->Link.SyncField1 = description;
}

}  // namespace crv
