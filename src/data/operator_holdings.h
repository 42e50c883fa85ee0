#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// What an operator holds in the office: the rows he marked while changing
// them (STATMODE, STATOP), in the office's own databases and in every
// company's, and the companies he took alone (their AZ files). A log-in
// that ended by force leaves them; the next station meeting one releases it
// (data/operator_sessions.h), but an operator who is deleted is never met
// again as connected or not, and the office releases them here.
struct OperatorHoldings {
  QStringList rows;       // "Ditta 0001: Documento Iva prot. 3 del 02/03/2011"
  QStringList companies;  // codes of the companies held alone

  bool Empty() const { return rows.isEmpty() && companies.isEmpty(); }
  // One line each, for the operator's box.
  QString Text() const;
};

// Everything the operator holds: the global database (the connection
// given), the shared tables, the common registry and the agenda, and the
// database of every company of DITTE.
Outcome FindOperatorHoldings(TMAdoConnection& global, const QString& operatorCode, OperatorHoldings* found);

// Releases everything the operator holds, his connection file included;
// refused while he is connected ("L'utente <code> è connesso: ..."), and he
// cannot log in while it runs. *released, when given, counts the rows and
// the companies freed.
Outcome ReleaseOperatorHoldings(TMAdoConnection& global, const QString& operatorCode, int* released = nullptr);

// "L'utente <code> è connesso: non è possibile liberare i suoi blocchi"
QString ConnectedOperatorRefusal(const QString& operatorCode);

}  // namespace crv
