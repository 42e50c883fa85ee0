#pragma once
// One official print filed into its archive PDF: the pages continue from
// the nearest earlier period of the same print, the new file takes the
// place of the old one only once it is complete (document information
// included), and the page information is recorded only for a file that is
// there (emptied when the run legitimately printed nothing).
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "common/outcome.h"
#include "printing/engine/pdf_document_info.h"
#include "printing/engine/print_archive.h"

namespace crv {

class CompanyContext;

// The months or quarters of an archive period (1-12, 13-16); false for
// any other period or a year that is not a number.
bool ArchivePeriodDates(int period, const QString& year, QDate* from, QDate* to);

// The print writes its pages into file, numbered from *startPage + 1 (the
// page the earlier period's copy ran to), and tells how many it made (0:
// nothing to print). A print of the book itself numbers after the book's
// last page instead and says so in *startPage. A failure leaves both unread.
using ArchivePrintRunner = std::function<Outcome(const QString& file, int* startPage, int* pages)>;

// Runs the print of one period into a temporary file beside its archive
// file, then replaces the archive file and records the pages. *pages gets
// the pages made. On a failure the earlier file and page information stay.
Outcome ArchiveOfficialPrint(CompanyContext& company, const TAutoPrint& print, int lookBack,
                             const PdfDocumentInfo& info, const ArchivePrintRunner& run, int* pages = nullptr);

// The activities and sections with VAT documents of a register kind (1-7)
// between the dates, activity first; kind 7 gives at most one empty pair.
Outcome RegisterSectionsWithDocuments(CompanyContext& company, int kind, const QString& year, const QDate& from,
                                      const QDate& to, std::vector<std::pair<QString, QString>>* sections);

// A period without documents: the page information of every print of the
// kind and period (any activity and section) is emptied and their archive
// files removed.
Outcome ClearArchivePeriod(CompanyContext& company, int kind, const QString& year, int period);

}  // namespace crv
