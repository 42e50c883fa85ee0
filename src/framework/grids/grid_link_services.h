#pragma once
// The default lookups of a grid column with a link, installed by the code
// lookups at start-up. A grid works without them: an empty service finds
// no code and chooses nothing.
#include <QString>
#include <functional>

namespace crv {

class TMDBGrid;
class TMGridLink;

struct GridLinkServices {
  // True when the link's table holds the code; fills the link's sync
  // columns of the grid's current row from the record found.
  std::function<bool(TMDBGrid* grid, TMGridLink* link, const QString& value)> DefaultGridLinkTest;
  // The link's list (with its WhereP1-WhereP9 or subselect condition),
  // positioned on value; true when a row was chosen (value then holds it).
  std::function<bool(TMDBGrid* grid, TMGridLink* link, QString& value)> DefaultGridLinkList;
};

GridLinkServices& GridServices();

}  // namespace crv
