/*
 * Connects the update check to the operator: replies become boxes or status texts, and the start
 * is held in a local event loop until the wait ends.
 */
#include "exchange/windows/live_update_notices.h"

#include <QEventLoop>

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

bool WaitForLiveUpdate(TDataCenter& center) {
  // Without a pending check WaitEnded might not come, and the loop below would not end.
  if (!center.Waiting()) return false;
  bool answered = false;
  QEventLoop wait;
  // The loop is the connection's context, so the captured locals are not touched after it is
  // destroyed.
  QObject::connect(&center, &TDataCenter::WaitEnded, &wait, [&](bool a) {
    answered = a;
    wait.quit();
  });
  wait.exec();
  return answered;
}

void RunLiveUpdateCheck(TDataCenter& center, bool qvaStart, const StatusTextSink& status) {
  // The handler is in place before the check is sent.
  InstallLiveUpdateNotices(center, status);
  const TDataCenter::CheckResult result = center.CheckLiveUpdate(qvaStart);
  if (result == TDataCenter::CheckResult::Disabled && status) status(QString::fromUtf8(kUpdateCheckDisabledText));
  // The start goes on once the reply is in or the wait is over; the
  // windows stay live meanwhile.
  if (result == TDataCenter::CheckResult::Sent) WaitForLiveUpdate(center);
}

}  // namespace crv
