#pragma once
#include <QString>

#include <functional>

namespace crv {

class TDataCenter;

// Where the update check's status-bar texts go (the main window's).
using StatusTextSink = std::function<void(const QString&)>;

// The operator's side of the update check: an announcement of new updates
// in the error box (also for a reply that arrives after the wait), a reply
// that is not understood and a check switched off in the status bar, never
// in a box.
void InstallLiveUpdateNotices(TDataCenter& center, StatusTextSink status);

// The check of the run, with the notices above.
void RunLiveUpdateCheck(TDataCenter& center, bool qvaStart, const StatusTextSink& status);

}  // namespace crv
