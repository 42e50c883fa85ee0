/*
 * Builds the set of callbacks through which a schema update reports failures, waits and progress,
 * each one forwarding to the matching box or progress function of the framework, so the update
 * code can run without depending on how they are shown.
 */
#include "framework/update_notices.h"

#include "framework/operator_boxes.h"
#include "framework/progress.h"

namespace crv {

UpdateNotices OperatorUpdateNotices() {
  UpdateNotices notices;
  notices.failure = [](const QString& text) { ShowErrorBox(text); };
  notices.waitShow = [](const QString& text) { ShowWaitBox(text); };
  notices.waitClose = [] { CloseWaitBox(); };
  notices.progressIsOpen = [] { return ProgressIsOpen(); };
  notices.progressInterrupted = [] { return ProgressInterrupted(); };
  notices.progressOpen = [](const QString& title, int total) { ProgressOpen(title, total); };
  notices.progressAddTotal = [](const QString& title, int amount) { ProgressAddTotal(title, amount); };
  notices.progressStep = [] { ProgressStep(); };
  notices.progressClose = [] { ProgressClose(); };
  return notices;
}

}  // namespace crv
