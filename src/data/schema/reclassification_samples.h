#pragma once
#include <vector>

#include "data/schema/reference_rows.h"

namespace crv {

// Sample rows of the reclassification tables of the shared tables (the
// economic classes, the fiscal items, the EU scheme, the schedules' items,
// the instrumental-asset and IRAP lines), for new installations only.
const std::vector<ReferenceRows>& ReclassificationSampleRows();

}  // namespace crv
