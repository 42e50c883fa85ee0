#pragma once
#include "framework/grids/mdb_grid.h"
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "entry/engine/settled_instalments.h"

namespace crv {

class TMDBGrid;
class TMemDataSet;

// The in-memory rows of a reversal or a payment operation: one chosen
// instalment each, with what the operation settles on it.
struct SettledColumn {
  const char* name;
  const char* title;  // nullptr: hidden
};
// Which columns hold the operation's own amount and what other
// operations settled (a reversal: STORNI and PAGAMENTI; a payment:
// PAGAMENTI and STORNI).
struct SettledLayout {
  std::vector<SettledColumn> columns;
  QString amount, other;
};
void DefineSettledSet(TMemDataSet& set, const SettledLayout& layout);
SettledInstalments ReadSettledSet(TMemDataSet& set, const SettledLayout& layout);
void AppendSettledRow(TMemDataSet& set, const SettledLayout& layout, const SettledInstalment& row);
// Replaces the rows; the grid's hooks stay quiet meanwhile.
void WriteSettledSet(TMemDataSet& set, const SettledLayout& layout, const SettledInstalments& rows, TMDBGrid* grid);

// Chooses an instalment from the list "NEWSCAD" restricted by the
// condition (its values already written as literals); false when nothing
// was chosen. Tests replace it.
using InstalmentPicker =
    std::function<bool(const QString& condition, const QString& title, qint64* iddoc, int* nrrata)>;
InstalmentPicker& PickInstalment();

}  // namespace crv
