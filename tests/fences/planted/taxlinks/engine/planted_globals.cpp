// An engine file that keeps process-wide state, for the test that the fence
// check catches it: a variable at namespace scope, a static variable and a
// mutable extern read. The constants beside them pass.
#include "common/model_year.h"

namespace crv {

int RunsSoFar = 0;
const int kLimit = 3;
static constexpr const char* kNames[] = {"A", "B"};

QString PlantedYear() {
  static QString last;
  static const QString kEmpty;
  last = ModelYear;  // ModelYear, said in a comment, is no use
  return last.isEmpty() ? kEmpty : QString::fromLatin1("ModelYear");
}

}  // namespace crv
