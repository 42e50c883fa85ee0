#include "data/db_errors.h"

#include "common/operator_boxes.h"

namespace crv {

void Abort() { throw EAbort(); }

void DatabaseError(const QString& message) { throw EDatabaseError(message); }

void ShowException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  if (auto db = dynamic_cast<const EDatabaseError*>(&error)) {
    ShowErrorBox(db->Message());
    return;
  }
  ShowErrorBox(QString::fromUtf8(error.what()));
}

}  // namespace crv
