#pragma once
// The columns a window shows of its own in-memory list.
#include <vector>

class QWidget;

namespace crv {

class TBaseform;
class TDataSet;
class TMDBGrid;
class TRuzevConf;

struct ShownGridColumn {
  const char* field;
  const char* title;
  const char* input;  // the grid's input type of the column
  bool readOnly;
  int width = 0;  // pixels; 0: from the field
};

// Shows the list in the grid with just these columns, in this order, under
// their titles; the list's other fields stay hidden.
void ShowGridColumns(TMDBGrid& grid, TDataSet& list, const std::vector<ShownGridColumn>& columns);

// A styled grid over a window's own list (no table behind it, no row added
// or removed there), showing these columns.
TMDBGrid* NewListGrid(QWidget* parent, TRuzevConf* conf, const char* name, TDataSet& list,
                      const std::vector<ShownGridColumn>& columns);

// The key state of a window whose one command besides its run is the print.
void OfferPrintOnly(TBaseform& window);

}  // namespace crv
