#pragma once
// TReportAghi: prints one stored document from a direct dot-matrix model
// (AGHI 2) as text on a printer port: header, one detail band per document
// row and footer in lines, fields in character columns. Output goes to the
// port of the run's print options or to the text preview.
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "invoicing/engine/document_fields.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/print_geometry.h"
#include "printing/engine/text_report.h"

namespace crv {

class CompanyContext;

class TReportAghi {
 public:
  explicit TReportAghi(CompanyContext& company);

  // Prints the document; true when it was sent to the port or previewed.
  // An empty destination asks the print options first.
  bool PrintDocument(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                     const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                     const QString& registryTable);
  bool PrintDocumentEx(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                       const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                       const QString& registryTable, const QString& extraHeaderTable);
  // The print options on their dot-matrix page, prepared from the model's
  // AGHIDIRETTA section; false when cancelled; *destination "P" or "S".
  bool AskPrintOptions(const QString& modelPath, QString* destination);

  // Shows the text preview (default: the text preview window, maximised).
  std::function<void(const std::vector<TTextPage>& pages, const QString& title)> ShowPreview;
  const std::vector<TTextPage>& Pages() const { return report_.Pages(); }

 private:
  bool RunJob(const TDocumentPrintRequest& request);
  bool LayOut(const QString& modelPath, qint64 documentId);
  void AddElement(const TPreparedField& field);
  TTextBand* BandOf(const QString& section);

  CompanyContext& company_;
  TDocumentData data_;
  TModelSession session_;
  TTextReport report_;
  TDotMatrixGeometry geometry_;
  TCompanyMoney money_;
  QSet<QString> problems_;
  QString extraHeader_;
  int lastPage_ = 0;  // 0 while the pages are counted
};

}  // namespace crv
