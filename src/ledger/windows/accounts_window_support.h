#pragma once
// What the chart of accounts, counterparty and payment-type windows share:
// the company connection, the new-key check and the display of the tests
// that refuse a deletion.
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;
class TMEditStr;
struct ReclassificationCodes;

// The open company's database.
TMAdoConnection& CompanyDatabase();

// True (after "Codice esistente", or the failure of the check) when the
// key columns already hold these values.
bool RefuseExistingKey(TMAdoConnection& db, const QString& table, const QStringList& columns,
                       const QStringList& values);

// Shows the failure of a test that could not run and every refusal; true
// when the deletion may go on.
bool DeletionAllowed(const Outcome& checked, const QStringList& refusals);

// The confirmation of a sub-account's reclassification codes against the
// shared tables: a failed read or a refusal is shown and refuses; an
// incoherence between the fiscal and the EU codes is put to the operator.
bool ReclassificationCodesAccepted(TMAdoConnection& tables, const ReclassificationCodes& codes);

// A code edit of the window's own table looked up in a company table.
void LinkCompanyCode(TMEditStr* edit, const QString& table, TMEditStr* description,
                     const QString& keyColumn = QStringLiteral("COD"));

}  // namespace crv
