#pragma once
// The columns an asset window shows of its in-memory list.
#include <vector>

namespace crv {

class TDataSet;
class TMDBGrid;

struct GridColumnSpec {
  const char* field;
  const char* title;
  const char* input;  // the grid's input type of the column
  bool readOnly;
};

// Shows the list in the grid with just these columns, in this order, under
// their titles; the list's other fields stay hidden.
void ShowGridColumns(TMDBGrid& grid, TDataSet& list, const std::vector<GridColumnSpec>& columns);

}  // namespace crv
