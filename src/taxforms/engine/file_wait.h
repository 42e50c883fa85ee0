#pragma once
#include <QString>

#include <functional>

namespace crv {

// Why a run waits for a file: it does not answer (a share that is down,
// a pipe), or another station holds it (its commit writing it, its run
// reading it whole).
enum class FileWaitCause { NotAnswering, HeldElsewhere };

// Waits for a file, the window answering, until finished(ms) answers true
// (it waits up to ms for the file): true then; false when the operator gave
// up waiting.
using FileWait = std::function<bool(const QString& path, const std::function<bool(int ms)>& finished,
                                    FileWaitCause cause)>;

// What the run waits for a file before showing that it waits: long enough
// that a file that answers (or that another station lets go of at once) is
// never shown, short enough that the window does not seem stuck.
inline constexpr int kQuietWaitMs = 100;

}  // namespace crv
