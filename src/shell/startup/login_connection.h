#pragma once
#include <QString>

namespace crv {

// Registers the operator's log-in for the company (ConnectUser) and checks
// the company's exclusive lock. When another operator or station holds the
// company, asks "Se nessun utente è connesso alla ditta scelta forza
// l'accesso?": Yes removes the lock when its holder is no longer connected
// and lets the log-in go on; No takes the registration back, so that
// nothing of this attempt stays registered. False when the log-in stops.
bool ConnectLoginOperator(const QString& operatorCode, const QString& companyCode);

// True while some process holds the operator's log-in (its session lock).
bool IsOperatorConnected(const QString& operatorCode);

// Removes the company's lock file when the operator it names is no longer
// connected. True when no lock is left.
bool RemoveStaleCompanyLock(const QString& companyCode);

}  // namespace crv
