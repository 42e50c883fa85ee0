#pragma once
// Where the pages of a page report go: the printer, a PDF file, the default
// PDF of the operator.
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/page_store.h"

class QPrinter;

namespace crv {

struct TPrintOptions;

// Prepares a printer from the options: queue (empty: the default one),
// copies, paper and orientation of the first page, input slot.
void SetupPrinter(QPrinter& printer, const TPrintOptions& options, const TPageStore& store);
// Replays the selected pages (from/to 1-based, 0 = first/last) on the
// printer; `printed` hears the count after each page.
Outcome PrintPages(const TPageStore& store, QPrinter& printer, int fromPage, int toPage,
                   const std::function<void(int printed)>& printed = {});

// A print's PDF when the operator names none: in the operator's folder,
// named by the print's title and the moment ("stampa" without a title), so
// one print never replaces another. The file is made at once, empty, so no
// other print takes the name (DropUnwrittenOutputFile removes it when the
// print writes nothing).
QString DefaultPdfPath(const QString& title = QString());

}  // namespace crv
