/*
 * Compares the parts from the left and stops at the first that differs; past the end of the
 * shorter list value() reads as 0.
 */
#include "books/version_numbers.h"

#include <QStringList>

namespace crv {

int CompareVersionNumbers(const QString& a, const QString& b) {
  const QStringList left = a.trimmed().split('.'), right = b.trimmed().split('.');
  for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
    const int x = left.value(i).trimmed().toInt(), y = right.value(i).trimmed().toInt();
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace crv
