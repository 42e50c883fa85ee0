/*
 * Builds an open in-memory grid from a column table, setting the labels after Open, on the fields
 * looked up by name.
 */
#include "vat/engine/sheet_grid.h"

namespace crv {

void DefineSheetGrid(TMemDataSet& grid, std::initializer_list<SheetGridField> fields) {
  for (const SheetGridField& f : fields) grid.FieldsDefinition.Add(QString::fromLatin1(f.name), f.type, f.size);
  grid.Open();
  for (const SheetGridField& f : fields)
    if (f.label) grid.FieldByName(QString::fromLatin1(f.name))->DisplayLabel = QString::fromUtf8(f.label);
}

}  // namespace crv
