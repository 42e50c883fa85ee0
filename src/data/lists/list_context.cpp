/*
 * Keeps the single process-wide set of company values, handed out by reference so that callers can
 * fill it.
 */
#include "data/lists/list_context.h"

namespace crv {

ListCompanyValues& CurrentListCompanyValues() {
  static ListCompanyValues values;
  return values;
}

}  // namespace crv
