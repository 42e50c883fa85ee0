/*
 * Builds and serves the common body of the list dialogs. LayOutListDialog makes the table and
 * buttons once, FillListTable replaces the rows at each reading, and ChosenRow turns the selection
 * back into an index of the caller's list. This works only while the caller keeps its list in the
 * order of the rows it passed.
 */
#include "exchange/windows/list_dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"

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
  // Going through zero rows deletes the old cells, so none survive under a shorter new row. The
  // table owns the items set below.
  list->setRowCount(0);
  list->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) list->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  // Selecting the first row lets the buttons act at once without a click in the list.
  if (!rows.isEmpty()) list->selectRow(0);
  list->resizeColumnsToContents();
}

ListDialogParts LayOutListDialog(QDialog* dialog, const QString& intro, const QStringList& titles,
                                 const QList<ListDialogAction>& actions) {
  ListDialogParts parts;
  auto* box = new QVBoxLayout(dialog);
  box->addWidget(new QLabel(intro, dialog));
  parts.list = MakeListTable(dialog, titles);
  box->addWidget(parts.list, 1);
  auto* row = new QHBoxLayout;
  for (const ListDialogAction& action : actions) {
    auto* button = new QPushButton(action.caption, dialog);
    button->setObjectName(action.name);
    button->setToolTip(action.tip);
    parts.actions << button;
  }
  // Made after the action buttons, so that Tab reaches it last.
  parts.exit = new QPushButton(QStringLiteral("esci"), dialog);
  parts.exit->setObjectName("BCANCEL");
  parts.exit->setToolTip(QStringLiteral("Esci [ESC]"));
  for (QPushButton* button : std::as_const(parts.actions)) row->addWidget(button);
  row->addStretch(1);
  row->addWidget(parts.exit);
  box->addLayout(row);
  // The dialog is the context of the connections, so they end with it. Buttons and actions share
  // the same index.
  for (int i = 0; i < actions.size(); ++i)
    QObject::connect(parts.actions[i], &QPushButton::clicked, dialog, actions[i].clicked);
  // QDialog also calls reject on Esc, so the key and the button do the same.
  QObject::connect(parts.exit, &QPushButton::clicked, dialog, &QDialog::reject);
  return parts;
}

// With three items listed, rows 0 to 2 are returned as they are; a current row of 3, or Qt's -1
// for no current row, gives -1.
int ChosenRow(const QTableWidget* list, qsizetype count) {
  const int r = list->currentRow();
  return r >= 0 && r < count ? r : -1;
}

// A success with nothing told shows no box at all.
void ShowActionOutcome(const Outcome& done, const QStringList& told) {
  if (!done)
    ShowErrorBox(done);
  else if (!told.isEmpty())
    ShowErrorBox(told.join(QLatin1Char('\n')), 1);
}

}  // namespace crv
