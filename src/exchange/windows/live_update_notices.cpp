#include "exchange/windows/live_update_notices.h"

#include "framework/operator_boxes.h"
#include "exchange/engine/data_center.h"

namespace crv {

void InstallLiveUpdateNotices(TDataCenter& center, StatusTextSink status) {
  center.OnReply = [status = std::move(status)](const UpdateReply& reply) {
    if (reply.kind == UpdateReply::Announced)
      ShowErrorBox(reply.message);
    else if (reply.kind == UpdateReply::Unrecognised && status)
      status(reply.message);
  };
}

void RunLiveUpdateCheck(TDataCenter& center, bool qvaStart, const StatusTextSink& status) {
  InstallLiveUpdateNotices(center, status);
  if (center.CheckLiveUpdate(qvaStart) == TDataCenter::CheckResult::Disabled && status)
    status(QString::fromUtf8(kUpdateCheckDisabledText));
}

}  // namespace crv
