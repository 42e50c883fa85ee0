#pragma once
#include <QString>

class QWidget;

namespace crv {

class TBaseform;

// The agenda's procedure number.
constexpr int kAgendaProcedure = 211;

// The agenda window of procedure 211 (not yet shown).
TBaseform* CreateAgendaWindow();
// The appointment dialog on the data module's agenda connection, for the
// main window's list of the day; true when a row was saved.
bool RunAgendaItemDialog(const QString& agenda, qint64 key, const QString& title,
                         QWidget* parent = nullptr);
// Prints the operator's agenda week through a window made only for it.
bool PrintOperatorAgenda();

// Registers the agenda with the main window: the window of procedure 211,
// the appointment dialog and the print of its day list. Called once at
// start-up, before the main window shows its menus.
void RegisterAgendaWindows();

}  // namespace crv
