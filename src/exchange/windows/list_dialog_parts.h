#pragma once
// The parts the exchange's list dialogs share (the received deletions
// kept, the versions held, the payments awaiting their document): a
// read-only list of whole rows, filled from text cells, with a row of
// buttons acting on the chosen one.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"

class QDialog;
class QPushButton;
class QTableWidget;
class QWidget;

namespace crv {

// The list "Lista": one row selected at a time, not editable, its last
// column stretched, left with Tab.
QTableWidget* MakeListTable(QWidget* parent, const QStringList& titles);

// The list shows rows, the first selected.
void FillListTable(QTableWidget* list, const QList<QStringList>& rows);

// A button acting on the chosen row: its object name, caption, tooltip
// and what a click does.
struct ListDialogAction {
  const char* name;
  QString caption, tip;
  std::function<void()> clicked;
};

// What LayOutListDialog made: the list, the actions' buttons in their
// order, and "esci".
struct ListDialogParts {
  QTableWidget* list = nullptr;
  QList<QPushButton*> actions;
  QPushButton* exit = nullptr;
};

// The dialog's body: intro over the list (titles), then the actions'
// buttons and, at the right, "esci" (BCANCEL, "Esci [ESC]"), which closes
// the dialog.
ListDialogParts LayOutListDialog(QDialog* dialog, const QString& intro, const QStringList& titles,
                                 const QList<ListDialogAction>& actions);

// The list's current row when it is one of count listed; -1 when none is.
int ChosenRow(const QTableWidget* list, qsizetype count);
// The listed item of the list's current row; nullptr when none is chosen.
template <class T>
const T* ChosenListed(const QTableWidget* list, const QList<T>& listed) {
  const int r = ChosenRow(list, listed.size());
  return r < 0 ? nullptr : &listed[r];
}

// After an action: its failure in an error box, else what it told (if
// anything) in an information box.
void ShowActionOutcome(const Outcome& done, const QStringList& told);

}  // namespace crv
