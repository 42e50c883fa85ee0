#pragma once
#include <QString>

#include <functional>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

// An operator has one log-in at a time among the stations sharing the
// program folder (user_lock.h), besides the runs sibling programs start
// for him; each is a session of its own (session_liveness.h). What a
// session leaves behind it - the company taken alone (AZ file), its
// connection to a company (USER file) - names that session and stands
// while it lives; the rows an operator marks while changing them
// (STATMODE, STATOP) name him, are his in any session of his, and stand
// while one of his sessions lives. One left by a session that is gone (its
// station killed, switched off, its program ended by force) is released by
// the next station that meets it, and its operator is told whose it was.
// Whether a session lives is read, never taken: a look takes nothing a
// log-in needs, and nothing done to the folder's files makes a live
// session look gone.

// True while a session of the operator lives, this process's included: his
// log-in, or a run a sibling program started for him.
bool IsOperatorConnected(const QString& operatorCode);

// True while the log-in his USER file names lives, unless it is this
// process's: a log-in of his elsewhere, whatever became of its held files.
bool RecordedLogInLives(const QString& operatorCode);

// Runs release holding the operator's log-in file, so that he cannot log
// in meanwhile. False, and nothing run, while he is connected.
bool WhileOperatorAway(const QString& operatorCode, const std::function<void()>& release);

// The station of the operator's last log-in as a notice names it (its
// computer's name), as his USER file says it; empty without the file (he
// left properly, or never logged in here).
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
