#pragma once
#include <QRect>
#include <QSize>

class QWidget;

namespace crv {

// Where a window goes on a monitor of the given size: full width on small
// monitors (600 pixels high or less); otherwise fraction of the width
// (at least 1024, at most the monitor), flush right, then narrowed to
// maxWidth when that is positive. Height is the monitor's less 26.
QRect FormPlacementOnMonitor(const QSize& monitor, int maxWidth, double fraction);

// Applies FormPlacementOnMonitor on the monitor of the main window (or the
// primary screen).
void PlaceFormOnMonitor(QWidget* form, int maxWidth, double fraction);

// The form covers the panel's client area, borderless.
void PlaceFormOverPanel(QWidget* form, QWidget* panel);

// A small dialog keeps the size it was laid out with, so that no window
// manager offers to maximise it.
void KeepDialogSize(QWidget* dialog);

// Lets the events run (user input held back) until a window just shown is
// on the screen and painted, at most msecs; false when it is not exposed by
// then. What follows (a question, a long job) then appears over it.
bool WaitUntilOnScreen(QWidget* window, int msecs = 1000);

}  // namespace crv
