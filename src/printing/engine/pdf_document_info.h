#pragma once
// The document information of the archive copies of the official prints
// (title, author, subject, keywords, dates, viewer preferences), written
// into an existing PDF file.
#include <QDateTime>
#include <QString>

#include "common/outcome.h"

namespace crv {

struct PdfDocumentInfo {
  QString title;
  QString author;    // also the creator and the producer
  QString subject;
  QString keywords;
  QDateTime stamp;   // creation and modification date
};

// The information of an official print: author the operator's name, subject
// " Stampa: " + title, keywords "<tax code>,<company name>,<title>".
PdfDocumentInfo OfficialPrintInfo(const QString& title, const QString& operatorName, const QString& taxCode,
                                  const QString& companyName, const QDateTime& now);

// Rewrites the file with the information, no page layout or mode, the
// viewer's toolbar and menu bar shown and the document title displayed, and
// compressed streams. The file is replaced only by a complete copy; on a
// failure it stays as it was.
Outcome SetPdfDocumentInfo(const QString& path, const PdfDocumentInfo& info);

}  // namespace crv
