#pragma once
// The parts the exchange's list dialogs share (the received deletions
// kept, the payments awaiting their document): a read-only list of whole
// rows, filled from text cells.
#include <QList>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace crv {

// The list "Lista": one row selected at a time, not editable, its last
// column stretched, left with Tab.
QTableWidget* MakeListTable(QWidget* parent, const QStringList& titles);

// The list shows rows, the first selected.
void FillListTable(QTableWidget* list, const QList<QStringList>& rows);

}  // namespace crv
