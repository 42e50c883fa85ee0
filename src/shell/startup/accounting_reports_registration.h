#pragma once

namespace crv {

// The accounting report windows join the menus by their procedure numbers.
void RegisterAccountingReportWindows();

}  // namespace crv
