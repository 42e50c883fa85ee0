#pragma once

namespace crv {

// True when the program runs on a remote display (X forwarded over ssh,
// xrdp, or a DISPLAY on another host).
bool IsRemoteSession();

// Returns after ms milliseconds, processing window events meanwhile.
void WaitMs(int ms);

}  // namespace crv
