#pragma once
// TReportForm: prints one stored document from its print model on a page
// printer. Each job lays the model out on a banded page report (header,
// one detail band per document row, footer) and shows it in the preview,
// exports it to PDF or prints it, as the print options dialog last chose.
// A caller creates one, calls PrintDocument once and frees it.
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "invoicing/engine/document_fields.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/print_geometry.h"
#include "invoicing/windows/document_printer.h"
#include "printing/engine/band_report.h"
#include "printing/engine/page_store.h"

namespace crv {

class TPreviewForm;

class TReportForm : public TDocumentPrinter {
 public:
  // FormCreate: the company's PARACON and AnaDitta are opened.
  explicit TReportForm(CompanyContext& company);
  ~TReportForm() override;

  // The print options on their page-printer page only, with the copies of
  // LASER_INK COPIE.
  bool AskPrintOptions(const QString& modelPath, QString* destination) override;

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

 protected:
  bool RunJob(const TDocumentPrintRequest& request) override;

 private:
  bool LayOut(const QString& modelPath, qint64 documentId);
  void AddElement(const TPreparedField& field, const TFieldPlace& place);
  void AddPicture(const TPreparedField& field);
  TReportBand* BandOf(const QString& section);
  bool IsLastPage() const;
  Outcome Output();

  TBandReport report_;
  TPageStore store_;
  TLaserGeometry geometry_;
  QString modelPath_;
  TCompanyMoney money_;
  QMap<QString, QString> problems_;  // failing expressions: field -> reason
  int copies_ = 1;
  int pageCount_ = 1;
  QPointer<TPreviewForm> preview_;
};

}  // namespace crv
