#pragma once
// Several workstations share one company file: a statement that meets
// another workstation's lock waits for it, up to the connection's busy
// timeout, showing the operator that it waits; one that gives up answers
// that the company is busy, never the engine's raw "database is locked".
#include <QString>
#include <functional>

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

// True for a failure that says a statement gave up on another
// workstation's lock (also after a prefix the caller put before it).
bool IsCompanyBusy(const QString& failure);
// The plain text of such a failure (kCompanyBusyWrite or kCompanyBusyRead),
// without what the caller put before it; empty for any other failure.
QString CompanyBusyText(const QString& failure);

// Shows (true) or removes (false) the notice kWaitingForStation; the window
// layer installs it. Called from inside the wait: it must not run
// statements nor handle the operator's input.
void InstallBusyWaitView(std::function<void(bool waiting)> view);
void ShowBusyWait(bool waiting);

// Milliseconds a statement waits before the notice appears.
constexpr int kBusyNoticeAfterMs = 250;

}  // namespace crv
