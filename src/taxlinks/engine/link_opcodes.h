#pragma once

namespace crv {

class TCalcGericoAS;

// Installs the handlers of the opcodes through which form programs call the
// government links (sector study of one quadro, parameters, the three steps
// of a study batch, the import from a telematic return, the study print
// file) into the interpreter's dispatch table. The program and pcode_run
// call it at start-up; calling it again changes nothing.
void RegisterLinkOpcodes();

// The study batch the form programs hold between its opening and closing
// opcodes (nullptr when none).
TCalcGericoAS* HeldGericoBatch();
// Frees the held batch (the program's end, tests).
void ReleaseGericoBatch();

}  // namespace crv
