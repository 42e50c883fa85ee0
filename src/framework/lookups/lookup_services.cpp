/*
 * Connects the code lookups to the shared service tables for linked edits and grid columns, which
 * hold them as callbacks. Each lambda only adapts the arguments and passes on the lookup's result.
 */
#include "framework/lookups/lookup_services.h"

#include "framework/grids/grid_link_services.h"
#include "framework/lookups/code_lookups.h"
#include "framework/lookups/grid_link_lookup.h"
#include "framework/lookups/link_lookup.h"
#include "framework/window_list_services.h"

namespace crv {

void InstallLookupServices() {
  // Taken by reference, so the assignments change the shared table itself; a callback set there
  // earlier is replaced, and one set later wins.
  WindowListServices& services = ListServices();
  services.DefaultLinkTest = [](TMEditStr* edit, const QString& value, QString& linkDes) {
    // The service passes the description by reference while the lookup takes a pointer, so the
    // lookup writes straight into the caller's string.
    return LookupLinkCode(edit, value, &linkDes);
  };
  services.DefaultLinkList = [](TMEditStr* edit, QString& value) { return SelectLinkCode(edit, value); };
  services.SelectCode = [](const QString& autoTable, QString& value, bool askedWithF3, const QString& objName) {
    return SelectCode(autoTable, value, askedWithF3, objName);
  };
  GridLinkServices& grid = GridServices();
  grid.DefaultGridLinkTest = [](TMDBGrid* g, TMGridLink* link, const QString& value) {
    return LookupGridLinkCode(g, link, value);
  };
  grid.DefaultGridLinkList = [](TMDBGrid* g, TMGridLink* link, QString& value) {
    return SelectGridLinkCode(g, link, value);
  };
}

}  // namespace crv
