#pragma once
#include <QString>

namespace crv {

class TMDBGrid;
class TMGridLink;

// The default code test of a grid column with a lookup link: true when the
// link's table holds the code. The FieldDes columns fill the link's SyncCol
// columns of the grid's current row and the link's snapshot (when it keeps
// one); a code not found clears them, except while the grid itself is
// testing the cell. An empty code only clears.
bool LookupGridLinkCode(TMDBGrid* grid, TMGridLink* link, const QString& code);

// The default list of a grid column: the link's list positioned on the code
// and filtered by the link's condition; true when a row was chosen.
bool SelectGridLinkCode(TMDBGrid* grid, TMGridLink* link, QString& code);

}  // namespace crv
