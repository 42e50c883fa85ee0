#pragma once
// What the page printer and the dot-matrix printer share: the print request
// a caller gives, the document's data and the operator's input boxes.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_parts.h"
#include "printing/engine/band_report.h"

namespace crv {

class CompanyContext;

// The printer kind of a model of the models folder (its page record's
// AGHI: 2 a dot-matrix printer on a port); 0 when it cannot be read.
int ModelPrinterKind(const QString& modelFile);

class TDocumentPrinter {
 public:
  TDocumentPrinter(CompanyContext& company, PrinterVariant variant);
  virtual ~TDocumentPrinter() = default;
  TDocumentPrinter(const TDocumentPrinter&) = delete;
  TDocumentPrinter& operator=(const TDocumentPrinter&) = delete;

  // Prints the document; true when it was printed, exported, sent to the
  // port or previewed. An empty destination asks the print options first.
  // Failures are shown and give false; a cancelled dialog gives false
  // without a message.
  bool PrintDocument(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                     const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                     const QString& registryTable);
  // The same with an extra header table read by the same id (TMAG).
  bool PrintDocumentEx(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                       const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                       const QString& registryTable, const QString& extraHeaderTable);
  // The print options dialog on the printer's page; false when cancelled;
  // *destination "P" for a preview, else "S".
  virtual bool AskPrintOptions(const QString& modelPath, QString* destination) = 0;

  // The last job failed with a message (a cancelled dialog is no failure).
  bool Failed() const { return failed_; }

 protected:
  virtual bool RunJob(const TDocumentPrintRequest& request) = 0;
  // Shows the failure and gives false.
  bool Fail(const QString& message);
  // The operator's input boxes ("Dati ausiliari") and error box.
  static TInputServices OperatorInputs();
  // The model's stored records ("*"), in their order, Tabella "CLIMAG"
  // (and on the page printer "FORMAG") rewritten; records without the mark
  // are skipped.
  Outcome ReadStoredFields(const QString& modelPath, PrinterVariant variant, QList<ModelFieldRecord>* records);
  // How many instalments and VAT rates the loaded document has.
  TPartCounts PartCounts() const;
  // Refuses a model with fields that would not print whole on its page,
  // naming each (the designer's own check).
  bool RefuseBadFields(const QList<ModelFieldRecord>& records, const TModelPrintPage& page);
  // After the pages are made and before they go anywhere: the document is
  // refused, naming the model and each field, when a text did not fit its
  // field's room (the engine's overflows) or a field could not print its
  // value truly (refusals_).
  Outcome WholeOrRefused(const QString& modelPath, const std::vector<TCellOverflow>& overflows);

  // The record of each element laid out, by the element's name.
  QMap<QString, ModelFieldRecord> cellFields_;
  // Field name -> why it cannot print its value (FieldText).
  QMap<QString, QString> refusals_;

  CompanyContext& company_;
  TDocumentData data_;
  TModelSession session_;
  bool failed_ = false;

 private:
  QString extraHeader_;
};

}  // namespace crv
