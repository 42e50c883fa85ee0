#pragma once
#include <QString>
#include <QStringList>

#include <vector>

#include "ledger/engine/parameter_accounts.h"

namespace crv {

class TMAdoConnection;

// A parameter account some causal or withholding code of the company needs
// and the parameters leave empty.
struct MissingParameterAccount {
  const ParameterAccount* account = nullptr;
  QStringList neededBy;  // "causale FX", "codici ritenuta"
};

// The parameter accounts the documents of the company's VAT causals and
// withholding codes can post on, that parameters leaves empty, in the
// parameters window's order. What a causal needs follows its register and
// switches: the VAT account of its handling, cash for payment at once, the
// non-deductible costs when its cost is not wholly deductible, the
// suspended costs and fees of professionals' books, and the contribution
// accounts of documents with withholding (every withholding code opens
// them to the documents of the general journal too).
std::vector<MissingParameterAccount> MissingNeededParameterAccounts(TMAdoConnection& db,
                                                                    const TRecParacon& parameters);

// The warning the parameters window shows after a save (empty when none is
// missing): each account with its caption and who needs it.
QString MissingParameterAccountsWarning(const std::vector<MissingParameterAccount>& missing);

}  // namespace crv
