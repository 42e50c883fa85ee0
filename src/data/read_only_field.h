#pragma once
#include "data/field.h"

namespace crv {

// Runs a write with the field's ReadOnly lifted: columns the grids show
// read-only (descriptions) are filled by code, never typed by the operator.
template <class Write>
void WriteReadOnlyField(TField& field, Write&& write) {
  const bool readOnly = field.ReadOnly;
  field.ReadOnly = false;
  try {
    write();
  } catch (...) {
    field.ReadOnly = readOnly;
    throw;
  }
  field.ReadOnly = readOnly;
}

}  // namespace crv
