#pragma once
// The dialogs a page print opens: the print options, the page preview and
// the dot-matrix report of a grid.
#include <functional>

#include "common/outcome.h"
#include "printing/engine/page_store.h"

namespace crv {

class TDBGrid;

// Shows the print options (the one instance made at start-up); false when
// the operator cancelled. Without an instance the options stand as they are.
bool AskPrintOptions();

// Shows the pages until the operator closes the preview; printing from it
// runs the report again through `rerun`. The pages sent to the printer.
int ShowPagePreview(TPageStore& store, std::function<Outcome(TPageStore&)> rerun);

// The grid as a text report on the dot-matrix printer.
// *pagesOut: the pages sent to the port (none from the text preview).
bool PrintGridOnDotMatrix(TDBGrid& grid, const QString& title, int* pagesOut = nullptr);

}  // namespace crv
