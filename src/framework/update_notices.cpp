#include "framework/update_notices.h"

#include "common/operator_boxes.h"

namespace crv {

UpdateNotices OperatorUpdateNotices() {
  UpdateNotices notices;
  notices.failure = [](const QString& text) { ShowErrorBox(text); };
  notices.waitShow = [](const QString& text) { ShowWaitBox(text); };
  notices.waitClose = [] { CloseWaitBox(); };
  return notices;
}

}  // namespace crv
