/*
 * Carries the steps shared by the printers derived from TDocumentPrinter: it packs the caller's
 * arguments into one request, clears what the previous job left, hands the request to the derived
 * class's RunJob and closes the document's data afterwards. Around that it offers the helpers a
 * job draws on: reading the model's stored records, refusing fields that cannot print whole, and
 * checking the laid-out text before it goes out. Two maps tie the steps together: cellFields_ and
 * refusals_ are emptied when a job starts and are read by WholeOrRefused once the pages are made.
 */
#include "invoicing/windows/document_printer.h"

#include <QDir>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/input_box.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_content.h"

namespace crv {

// The kind comes from page 1 of the file named like the model but with the extension "siz". A
// failed read and a file without pages both give 0, so a caller that tests for a kind above 1
// takes its other branch.
int ModelPrinterKind(const QString& modelFile) {
  TModelSession session;
  int pages = 0;
  const QString path = QDir(ConfigModelsFolder).filePath(modelFile);
  if (session.ReadModelPage(ReplaceModelExt(path, QStringLiteral("siz")), 1, &pages) && pages > 0)
    return session.CurrentModelPage.AGHI;
  return 0;
}

TDocumentPrinter::TDocumentPrinter(CompanyContext& company, PrinterVariant variant)
    : company_(company), data_(company, variant, ConfigModelsFolder) {}

bool TDocumentPrinter::PrintDocumentEx(const QString& masterTable, const QString& detailTable,
                                       const QString& documentClass, const QString& modelFile, int copies,
                                       const QString& destination, qint64 documentId, const QString& registryTable,
                                       const QString& extraHeaderTable) {
  // PrintDocument has no parameter for this table, so it travels through the member and must be
  // set before the call, which copies it into the request.
  extraHeader_ = extraHeaderTable.trimmed();
  return PrintDocument(masterTable, detailTable, documentClass, modelFile, copies, destination, documentId,
                       registryTable);
}

bool TDocumentPrinter::PrintDocument(const QString& masterTable, const QString& detailTable,
                                     const QString& documentClass, const QString& modelFile, int copies,
                                     const QString& destination, qint64 documentId, const QString& registryTable) {
  TDocumentPrintRequest request;
  request.masterTable = masterTable;
  request.detailTable = detailTable;
  request.documentClass = documentClass;
  request.modelFile = modelFile;
  request.copies = copies;
  request.destination = destination;
  request.documentId = documentId;
  request.registryTable = registryTable;
  request.extraHeaderTable = extraHeader_;
  // A printer can run several jobs, so the marks of the last one go first: old laid-out fields or
  // refusals would otherwise be reported against this document.
  failed_ = false;
  data_.InputEntries.clear();
  cellFields_.clear();
  refusals_.clear();
  const bool done = RunJob(request);
  // Closed whether the job went well or not, which is why RunJob's result is kept before this
  // call.
  data_.CloseDocumentData();
  return done;
}

// The result is false on every call, so a job can report and return in one statement; failed_ is
// what tells this false from that of a cancelled dialog.
bool TDocumentPrinter::Fail(const QString& message) {
  failed_ = true;
  ShowErrorBox(message);
  return false;
}

// Record 0 is asked for the count, the records themselves run from 1. The first failure ends the
// reading and leaves in *records those taken before it, so the list is complete only on success.
Outcome TDocumentPrinter::ReadStoredFields(const QString& modelPath, PrinterVariant variant,
                                           QList<ModelFieldRecord>* records) {
  records->clear();
  int count = 0;
  if (Outcome read = session_.ReadModelField(modelPath, 0, &count); !read) return read;
  if (Outcome sound = CheckRecordCount(modelPath, count); !sound) return sound;
  for (int n = 1; n <= count; ++n) {
    if (Outcome read = session_.ReadModelField(modelPath, n); !read) return read;
    ModelFieldRecord record = session_.CurrentModelField;
    if (!record.Stored()) continue;
    // A size no model can hold is a damaged file, refused before any
    // value is built from it.
    if (const QString problem = StoredFieldProblem(record); !problem.isEmpty())
      return DamagedModel(modelPath, FieldError(record, problem));
    record.Tabella = RewrittenTable(record.Tabella, variant);
    *records << record;
  }
  return Outcome::Success();
}

TPartCounts TDocumentPrinter::PartCounts() const {
  return {int(data_.Instalments.size()), data_.VatRateCount()};
}

// True means refused, the opposite sense of the other helpers' results. The faults of all the
// fields go into one box, a line each, so the operator sees them together.
bool TDocumentPrinter::RefuseBadFields(const QList<ModelFieldRecord>& records, const TModelPrintPage& page) {
  const QStringList refused = ModelFieldErrors(records, page);
  if (refused.isEmpty()) return false;
  Fail(refused.join(QLatin1Char('\n')));
  return true;
}

Outcome TDocumentPrinter::WholeOrRefused(const QString& modelPath, const std::vector<TCellOverflow>& overflows) {
  QStringList errors;
  for (auto it = refusals_.cbegin(); it != refusals_.cend(); ++it)
    errors << QStringLiteral("Errore nel campo ") + it.key() + QStringLiteral(": ") + it.value();
  // Emptied once turned into messages, so that a second check in the same job does not report them
  // again.
  refusals_.clear();
  // Three cases: a cell with no record is named by its element name, a text that runs over a cell
  // with a record names both fields, and any other overflow is told as a text too long for its own
  // field.
  for (const TCellOverflow& overflow : overflows) {
    const auto field = cellFields_.constFind(overflow.cell);
    if (field == cellFields_.cend())
      errors << QStringLiteral("Errore nel campo ") + overflow.cell + QStringLiteral(": \"") + overflow.text.trimmed() +
                    QStringLiteral("\" non entra nello spazio del campo");
    else if (const auto over = cellFields_.constFind(overflow.over); over != cellFields_.cend())
      errors << FieldError(*field, TextOverOther(*field, overflow.text, over->Campo.trimmed()));
    else
      errors << FieldError(*field, TextMisfit(*field, overflow.text, data_.Variant() == PrinterVariant::DotMatrix));
  }
  if (errors.isEmpty()) return Outcome::Success();
  return Outcome::Failure(DocumentMisfitMessage(modelPath, errors));
}

TInputServices TDocumentPrinter::OperatorInputs() {
  TInputServices inputs;
  inputs.inputBox = [](const QString& caption, const QString& prompt, QString* value) {
    *value = InputBox(caption, prompt, *value);
    return true;
  };
  inputs.showError = [](const QString& message) { ShowErrorBox(message); };
  return inputs;
}

}  // namespace crv
