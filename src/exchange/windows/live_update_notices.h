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

// Waits, with the windows live, for the end of the wait of a sent check;
// true when it was answered in time. False at once when none is waiting.
bool WaitForLiveUpdate(TDataCenter& center);

// The check of the run, with the notices above, waited for.
void RunLiveUpdateCheck(TDataCenter& center, bool qvaStart, const StatusTextSink& status);

}  // namespace crv
