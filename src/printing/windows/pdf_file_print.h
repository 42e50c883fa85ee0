#pragma once
// Prints the pages of a PDF file: each page rendered at the printer's
// resolution and fitted on an A4 portrait sheet.
#include <QString>
#include <functional>

#include "common/outcome.h"

class QPrinter;

namespace crv {

// The printer as the booklet viewer prints: the queue the print options
// chose last (the default queue when none), their input slot, copies
// (1 when not positive), A4 portrait.
void SetupBookletPrinter(QPrinter& printer, int copies);
Outcome PrintPdfFile(const QString& path, QPrinter& printer);

// A finished PDF on the printer: the print options offer only what such a
// print has (no preview, PDF, dot-matrix, page range or date; portrait),
// asked through ask (else the options dialog); a failure is told in a box.
void AskAndPrintPdfFile(const QString& path, const std::function<bool()>& ask);

}  // namespace crv
