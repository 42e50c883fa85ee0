#include "exchange/windows/list_dialog_parts.h"

#include <QHeaderView>
#include <QTableWidget>

namespace crv {

QTableWidget* MakeListTable(QWidget* parent, const QStringList& titles) {
  auto* list = new QTableWidget(parent);
  list->setObjectName("Lista");
  list->setColumnCount(int(titles.size()));
  list->setHorizontalHeaderLabels(titles);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  // Rows are chosen whole: Tab goes on to the buttons.
  list->setTabKeyNavigation(false);
  return list;
}

void FillListTable(QTableWidget* list, const QList<QStringList>& rows) {
  list->setRowCount(0);
  list->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) list->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  if (!rows.isEmpty()) list->selectRow(0);
  list->resizeColumnsToContents();
}

}  // namespace crv
