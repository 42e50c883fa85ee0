#pragma once
#include <QString>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The purchases of a year over which the takings are ventilated when the
// registers hold none flagged for it (PARAVENT: ANNO, NRIG 1..n, CODIVA,
// TOTACQ, VAT included), as the operator types them.
struct VentilationPurchase {
  QString CODIVA;
  Currency TOTACQ;
};

// The year's rows in NRIG order.
Outcome LoadVentilationPurchases(CompanyContext& company, const QString& year,
                                 std::vector<VentilationPurchase>* rows);

// Replaces the year's rows with rows, numbered 1..n in their order, in one
// transaction: on a failure the year keeps its old rows. Other years are
// never touched.
Outcome SaveVentilationPurchases(CompanyContext& company, const QString& year,
                                 const std::vector<VentilationPurchase>& rows);

// What the operator reads when a save fails.
inline const QString kVentilationSaveFailed =
    QStringLiteral("Errore durante il salvataggio dei dati\rLe modifiche effettuate non sono state salvate");

}  // namespace crv
