#pragma once

#include <QString>

namespace crv::test {

// A file of the source tree the tests read (list definitions, forms,
// pictures), by its path below the tree's root. Only this routine knows
// where the tree is, so the tests compile the same in every clone.
QString SourceTreePath(const QString& relative);

}  // namespace crv::test
