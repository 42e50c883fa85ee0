#pragma once
#include <QString>

namespace crv {

class TDBGrid;

// Writes the rows of the overview grid, its columns as shown, to a PDF
// file: the title, then one line per row on as many A4 landscape pages as
// needed. False when the file cannot be written.
bool PrintOverviewToPdf(TDBGrid& grid, const QString& title, const QString& path);

}  // namespace crv
