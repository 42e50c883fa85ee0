#pragma once
#include <QString>

#include <vector>

namespace crv {

// The input record of the parameters calculator as a quadro fills it: one
// row per field, one cell per column. A cell is a field name ("P1"), a name
// read in lire from a euro quadro ("P1*"), "0" (zeros), "$" (the amount
// input) or "AN:" (one blank of type AN).
struct ParamLayoutRow {
  int position;
  int length;
  const char* type;
  std::vector<const char*> cells;
};

// Columns of the data area.
enum ParamDataColumn { k740Kind2, k750Kind2, k760, k740Kind1, k750Kind1 };
// Columns of the VAT and result area.
enum ParamVatColumn { kVatKind2, kVatKind1Before2006, kVatKind1From2006 };

// The data area of the model year: "2009" on, "2006"-"2008", before "2006".
const std::vector<ParamLayoutRow>& ParamDataArea(const QString& modelYear);
const std::vector<ParamLayoutRow>& ParamVatArea();

// A result field of the rewritten record: kind 2 and kind 1 names (empty
// when that kind does not read it); flags store "X" for 1.
struct ParamResultField {
  int position;
  int length;
  const char* kind2;
  const char* kind1;
  bool flag;
};
const std::vector<ParamResultField>& ParamResultFields();

}  // namespace crv
