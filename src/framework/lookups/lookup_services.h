#pragma once

namespace crv {

// Makes the code lookups the default code test, code list and generic code
// selection of every linked edit (the window list services).
void InstallLookupServices();

}  // namespace crv
