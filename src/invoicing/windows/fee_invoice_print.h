#pragma once
#include <QString>

namespace crv {

class CompanyContext;
struct FeeBillingSetup;

// Prints a saved fee invoice on the model of its kind (MODPROF for a
// pro-forma, MODPARC for a final invoice): a dot-matrix model (AGHI above
// 1) through the port printer, any other through the page printer. An
// empty destination asks the print options (skipped while
// PrintOptionsChosen is set). Failures are shown; false when nothing was
// printed.
bool PrintFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, bool proForma, qint64 iddoc,
                     const QString& destination = QString());

// The model's refusal, empty when it exists: "Non esiste il modello di
// stampa: " and its name.
QString MissingFeeModel(const QString& model);

}  // namespace crv
