/*
 * Writes the part of the booklet chosen in the viewer to a single PDF. The whole booklet and a
 * group are merged from the files TmDocument lists, a page is extracted from its document, and a
 * document is copied.
 */
#include "printing/engine/booklet_output.h"

#include "printing/engine/pdf_toolkit.h"
#include "printing/engine/print_archive.h"

namespace crv {

namespace {
const QString kOutputTitle = QStringLiteral("Registri e prospetti iva");
}

PdfDocumentInfo BookletOutputInfo(const QString& operatorName, const QString& taxCode, const QString& companyName,
                                  const QDateTime& now) {
  PdfDocumentInfo info;
  info.title = kOutputTitle + QLatin1Char(' ') + companyName;
  info.author = operatorName;
  info.subject = kOutputTitle;
  info.keywords = taxCode + QLatin1Char(',') + companyName + QLatin1Char(',') + kOutputTitle;
  info.stamp = now;
  return info;
}

QString BookletPageText(const TmItemDoc& entry, int viewerPage) {
  // With viewerPage 2 in a document whose FirstPage is 5, the text shows page 2 + 1 + 5 - 1 = 7.
  return entry.Caption + QStringLiteral(" (pag. ") + QString::number(viewerPage + 1 + entry.FirstPage - 1) +
         QLatin1Char(')');
}

Outcome WriteBookletOutput(const TmDocument& booklet, int entry, TBookletExtent extent, int viewerPage,
                           const QString& target, const PdfDocumentInfo& info, const std::function<void()>& step) {
  const TmItemDoc& item = booklet.Item(entry);
  // An index out of range yields the empty entry, which is no document, so it ends here too; the
  // whole booklet needs no entry.
  if (extent != TBookletExtent::All && !item.IsDocument())
    return Outcome::Failure(QStringLiteral("Nessun documento selezionato"));
  switch (extent) {
    case TBookletExtent::All:
      return MergePdfFiles(booklet.ListFiles(), target, info, step);
    case TBookletExtent::Group:
      return MergePdfFiles(booklet.ListFiles(item.GroupIndex), target, info, step);
    case TBookletExtent::Document:
      // A plain copy: info and step play no part here.
      return CopyFileReplacing(item.FileName, target);
    case TBookletExtent::Page:
      return ExtractPdfPage(item.FileName, viewerPage, target, info);
  }
  return Outcome::Failure(QStringLiteral("Scelta non valida"));
}

QString BookletOutputFile() { return IAutoStp::GetTempRegFolder() + QStringLiteral("/RegistriIva.PDF"); }

}  // namespace crv
