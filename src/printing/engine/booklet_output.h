#pragma once
// The one file the booklet viewer prints, copies, mails or opens: the whole
// booklet, one group, the current document or its current page, written to
// <operator folder>/TEMPREG/RegistriIva.PDF.
#include <QDateTime>
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/booklet_document.h"
#include "printing/engine/pdf_document_info.h"

namespace crv {

enum class TBookletExtent { All, Document, Page, Group };

// The information of a merged or extracted output: title "Registri e
// prospetti iva <company name>", subject "Registri e prospetti iva".
PdfDocumentInfo BookletOutputInfo(const QString& operatorName, const QString& taxCode, const QString& companyName,
                                  const QDateTime& now);

// "<caption> (pag. <n>)": n the page within the register of the viewer's
// page (0-based) of the entry.
QString BookletPageText(const TmItemDoc& entry, int viewerPage);

// Writes the extent of the booklet around entry into target. viewerPage is
// the page shown (0-based), used for TBookletExtent::Page; step is called
// after each file merged.
Outcome WriteBookletOutput(const TmDocument& booklet, int entry, TBookletExtent extent, int viewerPage,
                           const QString& target, const PdfDocumentInfo& info,
                           const std::function<void()>& step = {});

// <operator folder>/TEMPREG/RegistriIva.PDF.
QString BookletOutputFile();

}  // namespace crv
