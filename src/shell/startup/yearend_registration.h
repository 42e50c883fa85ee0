#pragma once

namespace crv {

// Joins the year-end, periodic-posting and archive windows to the
// program's procedures, and the payroll card to the journal's commands.
void RegisterYearEndWindows();

}  // namespace crv
