#pragma once
// TReportAghi: prints one stored document from a direct dot-matrix model
// (AGHI 2) as text on a printer port: header, one detail band per document
// row and footer in lines, fields in character columns. Output goes to the
// port of the run's print options or to the text preview.
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

#include "invoicing/engine/document_fields.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/print_geometry.h"
#include "invoicing/windows/document_printer.h"
#include "printing/engine/text_report.h"

namespace crv {

class TReportAghi : public TDocumentPrinter {
 public:
  explicit TReportAghi(CompanyContext& company);

  // The print options on their dot-matrix page, prepared from the model's
  // AGHIDIRETTA section (copies, port, lines, print type, Epson mode).
  bool AskPrintOptions(const QString& modelPath, QString* destination) override;

  // Shows the text preview (default: the text preview window, maximised).
  std::function<void(const std::vector<TTextPage>& pages, const QString& title)> ShowPreview;
  const std::vector<TTextPage>& Pages() const { return report_.Pages(); }

 protected:
  bool RunJob(const TDocumentPrintRequest& request) override;

 private:
  bool PrintJob(const TDocumentPrintRequest& request);
  bool LayOut(const QString& modelPath, const QList<ModelFieldRecord>& records, qint64 documentId);
  void AddElement(const TPreparedField& field, const TFieldPlace& place);
  TTextBand* BandOf(const QString& section);

  TTextReport report_;
  TDotMatrixGeometry geometry_;
  TCompanyMoney money_;
  QMap<QString, QString> problems_;  // failing expressions: field -> reason
  int lastPage_ = 0;  // 0 while the pages are counted
};

}  // namespace crv
