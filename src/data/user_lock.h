#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// USER<operator>.LOK in the program folder: from which station and for
// which company the operator logged in.
QString UserLockFile(const QString& operatorCode);

// Registers the operator's log-in: takes the held ACTIVEUSER file (the
// failure "Utente già connesso" when another process has it; a station
// looking whether he is connected holds it for an instant, so it is tried
// a few times) and writes the USER file (a failure without a text when it
// cannot). The caller shows it.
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

// A run a sibling program started for the operator ("QVA") acts for him
// without logging him in, so his log-in elsewhere is not refused: it holds
// a presence file of its own, ACTIVEUSER<operator>-<station>-<process>.lck,
// for as long as it runs, and what it marks and locks stands meanwhile.
bool OpenUserPresenceLock(const QString& operatorCode);
// The presence files of the operator's runs, held or left behind.
QStringList UserPresenceFiles(const QString& operatorCode);

// ACTIVEUSER<operator>.lck, held by this process from log-in to the end.
bool OpenUserSessionLock(const QString& operatorCode);
// Releases the log-in's file, and the presence of a run started by a
// sibling program.
bool CloseUserSessionLock(const QString& operatorCode);

}  // namespace crv
