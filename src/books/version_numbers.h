#pragma once
#include <QString>

namespace crv {

// Compares two release texts as version numbers, part by part between the
// points ("2.10" is after "2.9", "2.1" equals "2.1.0"); a part that is not a
// number counts as 0. Negative, 0 or positive as a is before, equal to or
// after b.
int CompareVersionNumbers(const QString& a, const QString& b);

}  // namespace crv
