#pragma once

namespace crv {

// Everything the government links need from the program at start-up: the
// form programs' link opcodes in the interpreter, the progress window and
// the telematic import dialog.
void InstallGovernmentLinks();

}  // namespace crv
