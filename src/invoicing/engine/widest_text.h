#pragma once
// The widest text a model field can print, worked out from its format
// alone, for the designer to check against the field's room: an amount as
// the largest a document carries formats with the field's decimals and
// separators (negative, in the font's widest digit), an amount in words as
// the longest a group of three digits spells, a date in the widest digit,
// a fixed text as itself, and a code or a number as many characters as its
// column or the field (Lunghezza) holds, a description as the field holds,
// each character the widest of those its values are written in (a code's
// letters, digits and signs, a number's digits), so that a field whose
// widest value fits prints every value of its column.
#include <QString>
#include <functional>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/model_records.h"

namespace crv {

// How wide a text prints: design pixels on the page printer, characters on
// the dot-matrix printer.
using TTextWidth = std::function<double(const QString&)>;

struct TWidestText {
  // Description: a column of text the printer cuts visibly when it is
  // wider than its room (printed_fields.h); Name: a decoded name, likewise.
  enum What { None, Amount, Words, Column, Label, Name, Description };
  What what = None;  // None: the field prints nothing to check
  QString text;
};
TWidestText WidestFieldText(const ModelFieldRecord& record, PrinterVariant variant, const TTextWidth& width);

}  // namespace crv
