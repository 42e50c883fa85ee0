#pragma once
#include <QString>

namespace crv {

class CompanyContext;

// The invoice model of the models folder: "FATTURA.SDF", else
// "FATTURAAGHI.SDF"; empty when neither exists.
QString GoodsInvoiceModel();

// Prints the invoice of a saved goods movement (the VAT document with its
// goods rows and header) on the invoice model: a dot-matrix model (AGHI 2)
// after its print options, any other on the page printer. Without a model
// nothing prints. "Errore durante la stampa." on a failure; false when
// nothing was printed.
bool PrintGoodsInvoice(CompanyContext& company, qint64 iddoc);

}  // namespace crv
