/*
 * Chooses the invoice model present in the models folder and prints one saved document on it, with
 * the dot-matrix or the page printer according to the model's kind.
 */
#include "invoicing/windows/goods_invoice_print.h"

#include <QDir>
#include <QFileInfo>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/windows/document_printer.h"
#include "invoicing/windows/report_aghi.h"
#include "invoicing/windows/report_form.h"

namespace crv {

QString GoodsInvoiceModel() {
  for (const char* name : {"FATTURA.SDF", "FATTURAAGHI.SDF"})
    if (QFileInfo::exists(QDir(ConfigModelsFolder).filePath(QLatin1String(name)))) return QLatin1String(name);
  return QString();
}

bool PrintGoodsInvoice(CompanyContext& company, qint64 iddoc) {
  const QString model = GoodsInvoiceModel();
  // An id of zero or less means no saved document; it ends quietly, as a missing model does.
  if (iddoc <= 0 || model.isEmpty()) return false;
  const QString path = QDir(ConfigModelsFolder).filePath(model);
  const int kind = ModelPrinterKind(model);
  const QString master = QStringLiteral("MOVIVA"), detail = QStringLiteral("RIGMAG");
  const QString documentClass = QStringLiteral("DOCFATT"), registry = QStringLiteral("CLIENTI");
  const QString extraHeader = QStringLiteral("TMAG");
  bool printed = false, failed = false;
  if (kind == 2) {
    TReportAghi printer(company);
    QString destination;
    // Cancelled options leave before the failure check, so the operator gets no error box.
    if (!printer.AskPrintOptions(path, &destination)) return false;
    printed = printer.PrintDocumentEx(master, detail, documentClass, model, 0, destination, iddoc, registry,
                                      extraHeader);
    failed = printer.Failed();
  } else {
    TReportForm printer(company);
    printed = printer.PrintDocumentEx(master, detail, documentClass, model, 0, QString(), iddoc, registry,
                                      extraHeader);
    failed = printer.Failed();
  }
  // Printing and failing are asked separately: a printer may report nothing printed without a
  // failure, and then the result is false with no message.
  if (failed) ShowErrorBox(QStringLiteral("Errore durante la stampa."));
  return printed;
}

}  // namespace crv
