#pragma once
#include <QString>

namespace crv {

// Registers the operator's log-in for the company (ConnectUser) and checks
// the company's exclusive lock; a lock whose operator is no longer
// connected is released on the way, telling whose it was. When another
// operator or station holds the company, asks "Se nessun utente è connesso
// alla ditta scelta forza l'accesso?": Yes lets the log-in go on (the lock,
// looked at again, is released when its holder has gone meanwhile); No
// takes the registration back, so that nothing of this attempt stays
// registered. False when the log-in stops.
bool ConnectLoginOperator(const QString& operatorCode, const QString& companyCode);

}  // namespace crv
