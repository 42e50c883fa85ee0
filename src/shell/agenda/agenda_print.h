#pragma once
#include <QString>

namespace crv {

class TPlannerView;

// Prints a planner on one landscape page of a PDF file (document title
// "AGENDASET"): a centred header with the title line, then the planner's
// days over the hours its items use. False when the file cannot be written.
bool PrintPlannerToPdf(const TPlannerView& planner, const QString& title, const QString& path);

}  // namespace crv
