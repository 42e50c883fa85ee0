/*
 * Passes events on under RunGuarded, after KeyReceiver has had the chance to redirect or drop
 * them. Operator input also gets a BusyOperation around its delivery; timers, paints and other
 * events do not.
 */
#include "framework/operator_application.h"

#include "data/busy_wait.h"
#include "framework/guarded_action.h"
#include "framework/keys_of_closed_windows.h"

namespace crv {
namespace {

bool OperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

TOperatorApplication::TOperatorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  KeepKeysOfClosedWindows();
}

bool TOperatorApplication::notify(QObject* receiver, QEvent* event) {
  receiver = KeyReceiver(receiver, *event);
  if (!receiver) return true;  // a key of a closed window that no window may take
  // Stays false if a handler throws before the delivery returns.
  bool result = false;
  auto deliver = [&] { result = QApplication::notify(receiver, event); };
  if (!OperatorInput(event->type())) {
    RunGuarded(deliver);
    return result;
  }
  // Declared outside the guarded call, so it lasts until RunGuarded has finished, exception
  // handling included.
  BusyOperation operation;
  RunGuarded(deliver);
  return result;
}

}  // namespace crv
