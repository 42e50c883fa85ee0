#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

namespace crv {

class TField;

// How the office overview shows its rows: texts of coded columns, the row
// colours, the input-box field of a column search. Kept apart from the
// window so that the grid, the print and the tests share them.

// The text a column of the list shows for a stored value: the accounting
// type's name (TIPOCONT), "Si"/"No" (OKARCSTD), "X" for a final or saved
// settlement (IVA_OKDEF, IVA_OKSAVEFISC: -1), "..." for an unknown version
// (VERS); any other field its own display text.
QString OverviewCellText(const TField& field, const QVariant& stored);

// Row colours, later rules winning: a VAT credit, a VAT debt, a row greyed
// out (TIPORIGA "X"). Invalid colours leave the grid's own.
struct OverviewRowLook {
  QColor background;
  QColor text;
};
OverviewRowLook OverviewRowColours(double vatCredit, double vatDebt, const QString& rowKind);

// The input-box field list of a search on the field's column:
// "<display label>,<type letter>,<width>" ("#" fields with ",2" after the
// width).
QString ColumnSearchInputList(const TField& field);

}  // namespace crv
