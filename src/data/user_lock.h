#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// USER<operator>.LOK in the program folder: from which station and for
// which company the operator logged in, and which session of his it is.
QString UserLockFile(const QString& operatorCode);

// Registers the operator's log-in: takes the held ACTIVEUSER file and his
// log-in's slot (the failure "Utente già connesso" while a log-in of his
// lives elsewhere, however its files fared; a station releasing what he
// left holds the file for that time, so it is tried a few times) and
// writes the USER file (a failure without a text when it cannot). The
// caller shows it.
Outcome ConnectUser(const QString& operatorCode, const QString& companyCode);
// Removes the USER file and releases the ACTIVEUSER file.
bool DisconnectUser(const QString& operatorCode);

// True when the USER file's CODDITTA equals the company code.
bool UserLockHasCompany(const QString& userLockPath, const QString& companyCode);

// ACTIVEUSER<operator>.lck in the program folder, held by the operator's
// log-in from its start to its end (operator_sessions.h).
QString SessionLockFile(const QString& operatorCode);

// True when this process holds the operator's log-in.
bool HoldsUserSession(const QString& operatorCode);
// True when this process acts for the operator: his log-in, or a run
// started for him.
bool ActsForOperator(const QString& operatorCode);

// A run a sibling program started for the operator ("QVA") acts for him
// without logging him in, so his log-in elsewhere is not refused: it holds
// a session file of its own (data/session_liveness.h) for as long as it
// runs, and what it marks and locks stands meanwhile.
bool OpenUserPresenceLock(const QString& operatorCode);

// ACTIVEUSER<operator>.lck, held by this process from log-in to the end.
bool OpenUserSessionLock(const QString& operatorCode);
// Releases the log-in's files, and the presence of a run started by a
// sibling program.
bool CloseUserSessionLock(const QString& operatorCode);

// Puts back the files of this process's log-in or run that somebody
// removed or replaced; run every few seconds while the program's event
// loop turns.
void KeepSessionFilesInPlace();

}  // namespace crv
