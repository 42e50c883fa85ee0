#include "vat/windows/annual_return_save_action.h"

#include <QStringList>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "vat/engine/annual_return_save.h"
#include "vat/windows/settlement_window.h"

namespace crv {

bool SaveAnnualReturnFromWindow(TWinDlgCalcIva& window, const QString& year) {
  // The save settles every activity on a run of its own: what the window
  // shows (year, activity, period) stays as it was.
  Q_UNUSED(window);
  CompanyContext company = CurrentCompanyContext();
  QStringList notices;
  const Outcome r = SaveAnnualReturnData(company, year, &notices);
  for (const QString& n : notices) ShowErrorBox(n);
  // The button follows a failure with its own message; the failure says
  // first why.
  if (!r) ShowErrorBox(r.Message());
  return bool(r);
}

}  // namespace crv
