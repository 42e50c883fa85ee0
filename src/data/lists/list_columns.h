#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/lists/list_object.h"

namespace crv {

class ListQuery;

// One FLD entry of a definition as the grid shows it.
struct ListColumn {
  int field = 0;  // 1-based position in the FLD list = column of the query
  QString table, name, title, align, type, arg, total, tag;
  int width = 0;          // characters; 0 hidden
  int decimals = 0;
  bool numericFormat = false;  // "A", "#", "!"
  bool thousands = false;
  int code = 0;           // 0 plain, 99 "»", 100 Si/No, 101.. PLIST, 201.. PLIST + 1
  int plistOffset = 0;
  int totalTag = 0;       // 100 TOTALE ... 104 PROG2, negative when ARG is "D"
  bool shown = false;
  bool sortColumn = false;
};

// Decimals of a code ("Q" quantities, "L" prices, "I" amounts, "D" fourth
// setting) or of an integer text.
using DecimalsLookup = int (*)(const QString& code);

// The columns of a definition: hidden ones (width 0, the caller's hidden
// column, inactive tag) are marked not shown. The sort column is the first
// word of orderText matched by name or number; it grows by 5.
QList<ListColumn> SetupListColumns(const TObjRec& def, const ListQuery& query, const QString& hiddenColumn,
                                   const QString& orderText, DecimalsLookup decimals = nullptr);

// Text of a value in a column, as the list shows it.
QString ListColumnText(const ListColumn& column, const QVariant& value, const TObjRec& def);

// Element `index` (from 1) of PLIST `number`; empty beyond the list.
QString GetPlistItem(const TObjRec& def, int number, int index);

// For tree mode: the parent (row index, -1 for a top node) of every row given
// its level; a level L row hangs under the last row of level L - 1.
QList<int> ListTreeParents(const QList<int>& levels);

}  // namespace crv
