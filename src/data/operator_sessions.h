#pragma once
#include <QString>

#include <functional>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

// An operator has one log-in at a time among the stations sharing the
// program folder: his ACTIVEUSER file, held open by the log-in's process
// for as long as it runs (user_lock.h), the operating system letting it go
// when the process ends however it ends. What a log-in leaves behind it -
// the company taken alone (AZ file), its connection to a company (USER
// file), the rows it marks while changing them (STATMODE, STATOP) - stands
// while that log-in runs. One left by a log-in that is gone (the station
// killed, switched off, its program ended by force) is released by the
// next station that meets it, and its operator is told whose it was.

// True while some process, this one included, holds the operator's log-in,
// or a run started for him by a sibling program lives (user_lock.h).
bool IsOperatorConnected(const QString& operatorCode);

// Runs release holding the operator's log-in file, so that he cannot log
// in meanwhile. False, and nothing run, while he is connected.
bool WhileOperatorAway(const QString& operatorCode, const std::function<void()>& release);

// The station of the operator's last log-in, as his USER file says it;
// empty without the file (he left properly, or never logged in here).
QString LastStationOf(const QString& operatorCode);

// "<what> lasciato da <operator> su <station>, non più connesso: liberato";
// without " su <station>" when the station is not known.
Notice GoneHolderNotice(const QString& what, const QString& operatorCode, const QString& station);

// A row's mark (STATMODE, STATOP) met by operatorCode about to take the
// row. Success when the row is free, his own, or held by an operator who
// is no longer connected: then *released is told so, and the caller's
// writing of its own mark frees the old one. Otherwise the failure
// "Record bloccato dall' operatore: <holder>".
Outcome MeetRowMark(int statMode, const QString& holder, const QString& operatorCode, Notices* released);

}  // namespace crv
