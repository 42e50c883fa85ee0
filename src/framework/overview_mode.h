#pragma once

namespace crv {

// True while the office overview of companies is open: the settlement and
// reclassification windows it opens for a company then name that company
// in their caption.
extern bool OverviewMode;

}  // namespace crv
