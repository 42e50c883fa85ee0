/*
 * Keeps three tables of functions, windows and actions by procedure number and consultations by
 * code, which subsystems fill at start-up and the main window queries when it runs a request.
 */
#include "shell/mainform/procedure_registry.h"

#include <QHash>

namespace crv {

namespace {

struct Registrations {
  QHash<int, ProcedureWindowFactory> windows;
  QHash<int, ProcedureAction> actions;
  QHash<QString, ConsultationDialog> consultations;
};

// Built at the first call, so a registration made while other static objects are being constructed
// already finds its tables.
Registrations& Registry() {
  static Registrations r;
  return r;
}

}  // namespace

void RegisterProcedureWindow(int procedure, ProcedureWindowFactory factory) {
  if (factory)
    Registry().windows.insert(procedure, std::move(factory));
  else
    Registry().windows.remove(procedure);
}

void RegisterProcedureAction(int procedure, ProcedureAction action) {
  if (action)
    Registry().actions.insert(procedure, std::move(action));
  else
    Registry().actions.remove(procedure);
}

// Returns a copy, empty for an unknown number; callers test it before calling it.
ProcedureWindowFactory ProcedureWindowOf(int procedure) { return Registry().windows.value(procedure); }

ProcedureAction ProcedureActionOf(int procedure) { return Registry().actions.value(procedure); }

void RegisterConsultation(const QString& code, ConsultationDialog dialog) {
  if (dialog)
    Registry().consultations.insert(code, std::move(dialog));
  else
    Registry().consultations.remove(code);
}

ConsultationDialog ConsultationOf(const QString& code) { return Registry().consultations.value(code); }

// Functions already handed out are copies and stay usable.
void ClearProcedureRegistrations() { Registry() = Registrations{}; }

}  // namespace crv
