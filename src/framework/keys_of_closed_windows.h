#pragma once

class QEvent;
class QObject;

namespace crv {

// Keys typed while a menu or a box of the program held the keyboard go on
// where the keyboard is, when the program reads them only after that menu
// or box closed.
//
// The window system tells each key on the window that has the keyboard as
// it is typed. A program busy with the work of a key before (the choice of
// a menu opening its window, the answer to a box) reads the keys typed
// meanwhile only once the work is over: the menu or the box is closed by
// then, and its window hidden or gone. Qt drops a key told on a window gone
// and gives a closed menu the keys told on it (typed for the window the
// choice opened, they would choose its entries again). The typist's keys are
// one queue whatever window had the keyboard when each was typed.
//
// They never answer a box, though: a box that has the keyboard now opened
// after they were typed (it would have had them), so its question or notice
// is unread. There they are dropped with a beep, and the box waits.

// Keys told on a window gone go to the window that has the keyboard now.
void KeepKeysOfClosedWindows();

// Where a key the window system gives to receiver goes: the window that has
// the keyboard now, when receiver is a window closed since the key was
// typed; nowhere (null) when no window may take it.
QObject* KeyReceiver(QObject* receiver, const QEvent& event);

}  // namespace crv
