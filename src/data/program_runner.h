#pragma once
#include <QString>
#include <functional>

namespace crv {

// Runs folder/program with folder as its working folder and waits for its
// end, with the hourglass cursor meanwhile. False when it cannot be started.
bool RunProgramAndWait(const QString& folder, const QString& program);

// What actually starts the program; tests install one that records the
// call. An empty function restores the real one.
using ProgramStarter = std::function<bool(const QString& folder, const QString& program)>;
void InstallProgramStarter(ProgramStarter starter);
// Shows (true) or removes (false) the busy cursor around a wait; the window
// layer installs it.
void InstallBusyCursor(std::function<void(bool)> hook);

}  // namespace crv
