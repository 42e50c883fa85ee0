#pragma once
// Several workstations share one company file: a statement that meets
// another workstation's lock waits for it, up to the connection's busy
// timeout, showing the operator that it waits; one that gives up answers
// that the company is busy, never the engine's raw "database is locked".
#include <QString>
#include <functional>

#include "common/outcome.h"

namespace crv {

// Shown while a statement waits for another workstation.
inline const QString kWaitingForStation = QStringLiteral("Azienda occupata: in attesa di un'altra postazione...");
// A save (or any write) that gave up: nothing was written, the typed data
// stays and saving again works once the other workstation lets go.
inline const QString kCompanyBusyWrite = QStringLiteral(
    "Un'altra postazione sta usando l'azienda: i dati non sono stati salvati. Salvare di nuovo fra qualche istante.");
// A read that gave up.
inline const QString kCompanyBusyRead =
    QStringLiteral("Un'altra postazione sta usando l'azienda: riprovare fra qualche istante.");

// Shows (true) or removes (false) the notice kWaitingForStation; the window
// layer installs it. Called from inside the wait: it must not run
// statements nor handle the operator's input. Only a wait on the
// application's thread shows it.
void InstallBusyWaitView(std::function<void(bool waiting)> view);
void ShowBusyWait(bool waiting);

// Whether the caller runs on the application's (the operator's) thread.
bool OnApplicationThread();

// Milliseconds a statement waits before the notice appears.
constexpr int kBusyNoticeAfterMs = 250;
// Milliseconds a statement waits for another workstation before giving up
// (TMAdoConnection's bounds). A write waits longer than a read: what the
// operator typed is at stake, another station's print or save lets go in
// moments on a quiet machine but may take seconds on a busy one, and the
// notice tells him why he waits; a read gives up sooner, so that a window
// opens, or says the company is busy, without a long wait.
constexpr int kReadBusyTimeoutMs = 5000;
constexpr int kWriteBusyTimeoutMs = 30000;
// The longest a waiting statement sleeps before it tries again: a run that
// writes in many short transactions leaves the company free at least as
// long between two of them, so that the others get in.
constexpr int kLongestBusySleepMs = 10;

// What an operation tells the operator of a busy company.
enum class BusyAnswer {
  AsMet,  // the text of the statement that gave up
  Save,   // kCompanyBusyWrite: nothing of the save was written
  Read,   // kCompanyBusyRead: a window opening, whatever it tried to write
};

// One thing the operator asked for (a key, a click, a window to open, a
// save), from its start to its end. Once a statement of it gave up on
// another workstation's lock the statements after it give up at once
// instead of waiting again: the operator waits the busy timeout once per
// operation, not once per statement; and he is told once that the company
// is busy. Scopes nest: an inner one belongs to the operation around it,
// unless it runs in an event loop opened since (a dialog's), where the
// operator starts operations of his own. A scope with an answer other than
// AsMet says a busy company that way while it lives.
class BusyOperation {
 public:
  explicit BusyOperation(BusyAnswer answer = BusyAnswer::AsMet);
  ~BusyOperation();
  BusyOperation(const BusyOperation&) = delete;
  BusyOperation& operator=(const BusyOperation&) = delete;

 private:
  bool pushed_ = false;
  bool answers_ = false;
  BusyAnswer previous_ = BusyAnswer::AsMet;
};

// True inside an operation one of whose statements already gave up.
bool BusyOperationGaveUp();
// The connection tells that a statement gave up.
void NoteBusyGaveUp();
// The text the operator reads for a failure: a busy company's (of the
// kind Busy) as the operation answers it, or empty when this operation
// already said it; any other failure as it is.
QString OperatorFailureText(const FailureText& failure);

}  // namespace crv
