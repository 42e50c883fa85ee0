/*
 * Stores the new year first, then recomputes the link folders if a program folder is set.
 */
#include "common/model_year.h"

#include "common/folders.h"
#include "common/run_values.h"

namespace crv {

QString ModelYear;

void SetModelYear(const QString& year) {
  if (year == ModelYear) return;
  ModelYear = year;
  if (!ProgramFolder.isEmpty()) SetupLinkFolders(OperatorCode);
}

}  // namespace crv
