// The link as the program's windows ask for it: for the logged-in operator
// and the open company.
#include "common/run_values.h"
#include "books/company_values.h"
#include "shell/fiscal_link/fiscal_link.h"

namespace crv {

bool LinkToFiscalProgram(const QString& year, const QString& module, const QString& key,
                         const QString& recordNumber, const QString& fileName, bool onlyCheck) {
  return LinkToFiscalProgram(CurrentFiscalLinkCaller(), year, module, key, recordNumber, fileName, onlyCheck);
}

}  // namespace crv
