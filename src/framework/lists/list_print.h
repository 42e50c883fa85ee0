#pragma once
#include <QString>

class QTableView;

namespace crv {

class ListRowsModel;

// Prints the rows of a list as the view shows them (its columns, widths and
// titles) through the grid report: the rows become an in-memory dataset,
// the columns with a total keep their numbers so that the report adds them.
// False when no report engine is installed or the print did not complete.
bool PrintListRows(const ListRowsModel& model, const QTableView& view, const QString& title);

}  // namespace crv
