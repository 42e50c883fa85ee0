#pragma once
#include <QString>

namespace crv {

// The four-digit year of the tax models in use: the fiscal year of the
// current company, empty while no company is open. It names the sector-study
// folders (geri<year>, geriAS<year>) and chooses the year-dependent files of
// the tax forms (documents folder, menu images, editor width).
extern QString ModelYear;

// Sets the model year; when it changes, the link folders are computed again
// for the logged-in operator (SetupLinkFolders).
void SetModelYear(const QString& year);

}  // namespace crv
