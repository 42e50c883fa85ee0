#pragma once

namespace crv {

// The program's windows use the screen's own colormap on an X display.
//
// Qt gives every window of the program a colormap of its own, of the same
// visual as the screen's. On a true-colour screen the window shows the same,
// but a screenshot by xwd, which reads the screen a window at a time when
// windows have colormaps of their own, then reads a window lying wholly
// over another of the program as black: a message box centred over the
// log-in or over a register window is captured black inside its frame until
// it is moved. With the screen's colormap the screen is read as a single
// picture, as shown.
// Nothing happens on other platforms (offscreen included).
void UseScreenColormapForWindows();

}  // namespace crv
