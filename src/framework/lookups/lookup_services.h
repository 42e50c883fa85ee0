#pragma once

namespace crv {

// Makes the code lookups the default code test, code list and generic code
// selection of every linked edit and grid column (the window list services
// and the grid link services).
void InstallLookupServices();

}  // namespace crv
