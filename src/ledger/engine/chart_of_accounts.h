#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The rules of the chart of accounts (ledgers, accounts, sub-accounts) and
// of the payment types that need no window: the next sub-account code, the
// tests that refuse a deletion and the coherence of the reclassifications.
// Every test reads with bound values; one that cannot run refuses.

// What a new sub-account takes from the last one of its ledger and account.
struct NextSubAccount {
  QString code;  // two digits
  QString CLASSE, CODFISC, RICADARE, RICAAVERE;
};

// The highest SOTTOCONTO of the ledger and account read as a number (0 when
// none or not a number) plus one, as two digits (the last two when longer),
// with the reclassifications of that last row.
Outcome NextSubAccountCode(CompanyContext& company, const QString& ledger, const QString& account,
                           NextSubAccount* next);

// Whether a row with these key values exists ("Codice esistente" on a new
// key). columns and values pair up.
Outcome KeyExists(TMAdoConnection& db, const QString& table, const QStringList& columns,
                  const QStringList& values, bool* exists);

// The messages that refuse the deletion, each once, in the order the tests
// run; empty when the row may go.
Outcome LedgerDeleteRefusals(CompanyContext& company, const QString& ledger, QStringList* messages);
Outcome AccountDeleteRefusals(CompanyContext& company, const QString& ledger, const QString& account,
                              QStringList* messages);
// Every test runs: customers and suppliers summarised on it (by its TIPO),
// journal lines, withholding codes paid or owed on it.
Outcome SubAccountDeleteRefusals(CompanyContext& company, const QString& key, int kind, QStringList* messages);
// DOCFATT, TORDCLI and TORDFOR in that order; the first use refuses.
Outcome PaymentTypeDeleteRefusal(CompanyContext& company, const QString& code, QString* message);

// The EU ordering codes of the fiscal and EU reclassifications agree when
// the ones that are not empty and not "Z" or "Y" are all equal.
bool ReclassificationsCoherent(const QStringList& ordceeCodes);

inline constexpr const char* kExistingCodeMessage = "Codice esistente";
inline constexpr const char* kIncoherentReclassificationQuestion =
    "Incoerenza tra riclassificazione fiscale e riclassificazione Ue\rIgnora e memorizza ?";
inline constexpr const char* kTotalLineMessage = "Non è possibile riclassificare in una voce di totale";

}  // namespace crv
