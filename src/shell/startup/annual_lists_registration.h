#pragma once

namespace crv {

// The annual customer and supplier lists (consultation ALLCLIFOR) with the
// register, document-list and tax-package links the window needs.
void RegisterAnnualListsWindow();
void RemoveAnnualListsWindow();

}  // namespace crv
