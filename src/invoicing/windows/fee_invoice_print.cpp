/*
 * Chooses the model and the printer for a saved fee invoice and starts the print. The setup gives
 * the model's name, the file must exist, and its kind then decides between two printers that take
 * the same arguments. Only the id of the invoice is handled here; its data is read by the printer
 * from the tables named in the call.
 */
#include "invoicing/windows/fee_invoice_print.h"

#include <QDir>
#include <QFileInfo>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "invoicing/engine/fee_invoice.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/windows/document_printer.h"
#include "invoicing/windows/report_aghi.h"
#include "invoicing/windows/report_form.h"

namespace crv {

QString MissingFeeModel(const QString& model) {
  const QString path = QDir(ConfigModelsFolder).filePath(model);
  // The blank test is needed beside the file test: with an empty name the path is the models
  // folder itself, which exists.
  if (!model.trimmed().isEmpty() && QFileInfo::exists(path)) return QString();
  return QStringLiteral("Non esiste il modello di stampa: ") + model;
}

bool PrintFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, bool proForma, qint64 iddoc,
                     const QString& destination) {
  const QString model = proForma ? setup.MODPROF : setup.MODPARC;
  if (const QString missing = MissingFeeModel(model); !missing.isEmpty()) {
    ShowErrorBox(missing);
    return false;
  }
  if (iddoc == 0) {
    ShowErrorBox(QStringLiteral("Occorre selezionare la parcella da stampare"));
    return false;
  }
  const int kind = ModelPrinterKind(model);
  const QString master = QStringLiteral("PARCFAT"), detail = QStringLiteral("PARCFATRIG");
  const QString documentClass = QStringLiteral("DOCFATT"), registry = QStringLiteral("CLIENTI");
  // Kind 2 takes the port printer; 0, given when the model's page cannot be read, goes on to the
  // page printer below.
  if (kind > 1) {
    TReportAghi printer(company);
    return printer.PrintDocument(master, detail, documentClass, model, 1, destination, iddoc, registry);
  }
  TReportForm printer(company);
  return printer.PrintDocument(master, detail, documentClass, model, 1, destination, iddoc, registry);
}

}  // namespace crv
