/*
 * Looks the field up by name and treats any invalid QDate as no value.
 */
#include "data/date_field.h"

#include "data/dataset.h"

namespace crv {

void SetDateFieldOrNull(TDataSet& table, const QString& fieldName, const QDate& date) {
  TField* field = table.FieldByName(fieldName);
  if (date.isValid())
    field->SetAsDate(date);
  else
    field->Clear();
}

}  // namespace crv
