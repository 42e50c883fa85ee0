#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// What the asset book and the summaries write of a yearly row and of an
// account.

// "amm.ord.", "amm.ant.", "amm.rid.", "amm.to man", "amm.to res",
// "rivalutaz.", "inc f.do" for the kinds 1 to 7; empty for another.
QString AssetOperationText(const QString& kind);

// DES of the account key in DESCONTI, empty when it has none.
Outcome AccountDescriptionOf(CompanyContext& company, const QString& key, QString* description);

}  // namespace crv
