#pragma once
#include <QChar>
#include <QString>

#include "common/outcome.h"

namespace crv {

// The balances file of the reclassification, read by form programs: one
// line per code, "code<sep>opening balance<sep>fiscal balance", DOS text.
// The separator is "," for models before 2004 (the numbers then take "."
// for decimals) and ";" after (decimal comma or point).
enum class ReclassColumn { Opening = 1, Fiscal = 2 };

// The separator of the model year's files ("," below "2004" as text, an
// empty year counting as below).
QChar ReclassSeparator(const QString& modelYear);

// The balance of the first line whose code is key (0 when no line has it).
// A line that does not split into its three fields, or whose balances do
// not read as numbers, fails with a message naming the file and the line;
// the lines after the first holding the key are not read.
Outcome ReadReclassBalance(const QString& path, QChar separator, const QString& key, ReclassColumn column,
                           double* balance);

}  // namespace crv
