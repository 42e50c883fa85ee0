#pragma once
// The frame the year-end utilities of the assets share (protocol
// renumbering, archive check, numbering analysis): a processing window run
// on confirm after its question, closed by Esc without one.
#include <QString>

class QWidget;

namespace crv {

class TWinNormal;

// Names and titles the window, gives it its procedure and returns the area
// its fields and lists go in, filling the window's layout area.
QWidget* FrameRunWindow(TWinNormal& window, const char* name, const QString& title, int procedure);

}  // namespace crv
