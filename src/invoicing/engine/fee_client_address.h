#pragma once
// The address a fee invoice is sent to: the client's street, postcode, town
// and province (CLIENTI INDANA, CAP, CITTA, PR). An invoice is issued only
// to a client whose address is whole; what the operator types on the
// invoice is kept with the client, so that the print and every later
// invoice find it there. The manual invoices and the automatic issue go
// through the same rule.
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct FeeClientAddress {
  QString INDANA, CAP, CITTA, PR;

  bool operator==(const FeeClientAddress&) const = default;
};

// The client's address as CLIENTI holds it (empty fields for an unknown
// client).
Outcome ReadFeeClientAddress(CompanyContext& company, const QString& client, FeeClientAddress* address);

// The captions of the fields the address lacks, in the order the window
// shows them ("Indirizzo", "Cap", "Città", "Pr").
QStringList MissingAddressFields(const FeeClientAddress& address);

// The refusal of a client whose address lacks the given fields: it names
// each of them and where they are filled in.
QString IncompleteAddressMessage(const QString& client, const QStringList& missing);

// Inside the caller's transaction: the fields typed on the invoice (typed;
// an empty field keeps what the client has) are written to the client with
// its change stamp, then a client whose address is still not whole is
// refused with IncompleteAddressMessage.
Outcome KeepFeeClientAddress(CompanyContext& company, const QString& client, const FeeClientAddress& typed);

}  // namespace crv
