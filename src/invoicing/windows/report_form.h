#pragma once
// TReportForm: prints one stored document from its print model on a page
// printer. Each job lays the model out on a banded page report (header,
// one detail band per document row, footer) and shows it in the preview,
// exports it to PDF or prints it, as the print options dialog last chose.
// A caller creates one, calls PrintDocument once and frees it.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "invoicing/engine/document_fields.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/print_geometry.h"
#include "printing/engine/band_report.h"
#include "printing/engine/page_store.h"

namespace crv {

class CompanyContext;
class TPreviewForm;

class TReportForm {
 public:
  // FormCreate: the company's PARACON and AnaDitta are opened.
  explicit TReportForm(CompanyContext& company);
  ~TReportForm();

  // Prints the document; true when it was printed, exported or previewed.
  // An empty destination asks the print options first. Failures are shown
  // and give false; a cancelled dialog gives false without a message.
  bool PrintDocument(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                     const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                     const QString& registryTable);
  // The same with an extra header table read by the same id (TMAG).
  bool PrintDocumentEx(const QString& masterTable, const QString& detailTable, const QString& documentClass,
                       const QString& modelFile, int copies, const QString& destination, qint64 documentId,
                       const QString& registryTable, const QString& extraHeaderTable);
  // The print options on their page-printer page (copies from LASER_INK
  // COPIE); false when cancelled; *destination "P" for a preview, else "S".
  bool AskPrintOptions(const QString& modelPath, QString* destination);

  // Report events: keep the preview's counters.
  void NewReportPreview();
  void NewReportBeforePrint();
  void NewReportStartPage();
  void NewReportEndPage();
  void NewReportAfterPrint();

  // ---- for callers and tests
  // Where "Pdf .." writes (empty: the operator's stampa.pdf) and whether the
  // written file is shown.
  QString PdfFileName;
  bool SilentPdf = false;
  // Runs the preview window (default: maximised and modal).
  std::function<void(TPreviewForm& preview)> RunPreview;
  // The pages of the last job.
  const TPageStore& Pages() const { return store_; }
  int PageCount() const { return pageCount_; }
  // The last job failed with a message (a cancelled dialog is no failure).
  bool Failed() const { return failed_; }

 private:
  bool RunJob(const TDocumentPrintRequest& request);
  bool LayOut(const QString& modelPath, qint64 documentId);
  void AddElement(const TPreparedField& field);
  void AddPicture(const TPreparedField& field);
  TReportBand* BandOf(const QString& section);
  bool IsLastPage() const;
  Outcome Output();
  bool Fail(const QString& message);

  CompanyContext& company_;
  TDocumentData data_;
  TModelSession session_;
  TBandReport report_;
  TPageStore store_;
  TLaserGeometry geometry_;
  TCompanyMoney money_;
  QSet<QString> problems_;
  QString extraHeader_;
  int copies_ = 1;
  int pageCount_ = 1;
  bool failed_ = false;
  QPointer<TPreviewForm> preview_;
};

}  // namespace crv
