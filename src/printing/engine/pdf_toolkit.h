#pragma once
// Merging PDF files and extracting a page into a new file, for the outputs
// of the booklet viewer. The target is written beside itself under a part
// name and replaces an earlier file only once complete, with the document
// information given.
#include <QString>
#include <QStringList>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/pdf_document_info.h"

namespace crv {

// The pages of every file in order, into target (PDF 1.4 at least). step is
// called after each file.
Outcome MergePdfFiles(const QStringList& files, const QString& target, const PdfDocumentInfo& info,
                      const std::function<void()>& step = {});
// Page pageIndex (0-based) of file alone into target.
Outcome ExtractPdfPage(const QString& file, int pageIndex, const QString& target, const PdfDocumentInfo& info);
// The number of pages of a PDF file, -1 when it cannot be read.
int PdfPageCount(const QString& file);
// A copy of source replacing target only once complete.
Outcome CopyFileReplacing(const QString& source, const QString& target);

}  // namespace crv
