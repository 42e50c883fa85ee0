#pragma once
#include <QTextStream>

#include "run_options.h"

namespace crv {

// pcode_run run: opens the quadro without a screen, runs its program from a
// position or an event on a record and prints the outcome, every field as
// name=value, the messages and the events the run queued (with --fields
// each field's reference bytes, for programs written outside) and the
// values it hands to other quadri. The host prints every command, object
// call, progress step, record list and shown quadro of the run. The record
// is saved only with --save, which carries the handed values and prints
// them as read back from their quadri. The exit code is 0 when the run ended, 1 when it failed or
// refused, 2 when the quadro does not open.
int RunQuadroProgram(const RunOptions& options, QTextStream& out);

}  // namespace crv
