#pragma once

namespace crv {

// Everything the government links need from the program at start-up: the
// quadri the windows show get the links (their opcodes, the study batch and
// the telematic import dialog) in their sessions.
void InstallGovernmentLinks();

}  // namespace crv
