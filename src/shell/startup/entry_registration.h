#pragma once

namespace crv {

// Joins the document entry windows to the program's procedures.
void RegisterEntryWindows();

}  // namespace crv
