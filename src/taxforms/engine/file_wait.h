#pragma once
#include <QString>

#include <functional>

namespace crv {

// Waits for a file that does not answer (a share that is down), the window
// answering, until finished(ms) answers true (it waits up to ms for the
// file): true then; false when the operator gave up waiting.
using FileWait = std::function<bool(const QString& path, const std::function<bool(int ms)>& finished)>;

}  // namespace crv
