/*
 * Connects the agenda to the main window through callbacks, each of which creates its window or
 * dialog only when called.
 */
#include "shell/agenda/agenda_entry.h"

#include "shell/agenda/agenda_item_dialog.h"
#include "shell/agenda/agenda_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

TBaseform* CreateAgendaWindow() { return new TWinAgenda; }

bool RunAgendaItemDialog(const QString& agenda, qint64 key, const QString& title,
                         QWidget* parent) {
  TWinAgendaItem dialog(parent);
  // The null table makes the dialog open and close its own.
  return dialog.Execute(agenda, title, nullptr, key);
}

bool PrintOperatorAgenda() {
  // Lives on the stack, so it is destroyed once PrintRecord returns.
  TWinAgenda window;
  return window.PrintRecord();
}

void RegisterAgendaWindows() {
  RegisterProcedureWindow(kAgendaProcedure, [] { return CreateAgendaWindow(); });
  MainServices().AgendaItemDialog = [](const QString& agenda, int key, const QString& title) {
    return RunAgendaItemDialog(agenda, key, title);
  };
  MainServices().PrintAgenda = [] { PrintOperatorAgenda(); };
}

}  // namespace crv
