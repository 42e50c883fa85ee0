#pragma once
// The in-memory grids the settlement sheets fill (period totals, settlement
// lists): columns declared in a table, opened, and labelled for the window.
#include <initializer_list>

#include "data/mem_dataset.h"

namespace crv {

struct SheetGridField {
  const char* name;
  TFieldType type;
  int size;
  const char* label;  // nullptr: a working column the window hides
};

void DefineSheetGrid(TMemDataSet& grid, std::initializer_list<SheetGridField> fields);

}  // namespace crv
