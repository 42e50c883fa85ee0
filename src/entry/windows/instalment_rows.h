#pragma once
#include <QString>
#include <QStringList>

#include "ledger/engine/open_items.h"

namespace crv {

class TMDBGrid;
class TMemDataSet;

// The in-memory instalment set of the due-date dialog (and its restore
// copy): NRRATA, DATSCAD, TIPORATA, TOTRATA, NOTE and the settled amounts
// shown, then the hidden columns.
void DefineInstalmentSet(TMemDataSet& set);
TInstalments ReadInstalmentSet(TMemDataSet& set);
// Replaces the rows; the grid's hooks stay quiet meanwhile.
void WriteInstalmentSet(TMemDataSet& set, const TInstalments& instalments, TMDBGrid* grid);

}  // namespace crv
