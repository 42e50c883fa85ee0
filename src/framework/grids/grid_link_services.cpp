/*
 * Holds the one GridLinkServices all callers share, created on first use.
 */
#include "framework/grids/grid_link_services.h"

namespace crv {

GridLinkServices& GridServices() {
  static GridLinkServices services;
  return services;
}

}  // namespace crv
