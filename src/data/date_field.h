#pragma once
#include <QDate>
#include <QString>

namespace crv {

class TDataSet;

// Sets the date field of the dataset's current record, or empties it for
// the empty date.
void SetDateFieldOrNull(TDataSet& table, const QString& fieldName, const QDate& date);

}  // namespace crv
