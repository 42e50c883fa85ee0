#pragma once
#include <QKeyEvent>

#include <functional>

namespace crv {

class TypeAheadKeyInHand;
namespace typeahead {
void GatherForAnExit();
}

// Keys typed ahead of a box or a dialog that a field's exit check raises.
//
// The operator who knows the form types the next fields without waiting for
// the exit of the one just left, and often the answer to a box he knows will
// come as well. The keys typed ahead form one queue, in the order typed, as a
// keyboard buffer holds them. When an exit opens a box, the window system
// gives the box the keyboard: the keys still on their way to the form would
// be dropped (the form is blocked). So, before a box of an exit opens, the
// keys typed ahead are gathered until the keyboard rests. The box then takes
// the first of them while they act on it (its answer typed ahead: Enter, its
// letter, a move between its buttons); from the first key that means nothing
// to it, the keys held wait for the box to be answered by the operator, and
// the keys typed after it showed are its own. When the exit is accepted the
// keys still held are replayed, one at a time, where the keyboard is (the
// field entered after the exit, then wherever each key takes it, a dialog
// the work of a key opens included); a refused exit drops them, since the
// operator must first mend the field. Keys typed while the replay is still
// going go behind it. A click made while keys are held takes its turn in
// the same queue, behind the keys typed before it.

// An exit check runs: the queued exit of a field the focus left, or one run
// in place by the key being handled (Enter in a field that answers it
// itself, a cell of a grid left with Enter, Tab, an arrow or a click, a
// window's command key, which first commits the field being edited and may
// then ask or open a dialog of its own). A box or a dialog counts as the
// exit's only when it opens over the window in which the exit runs: the
// boxes that open over a dialog the exit opened are that dialog's.
class TypeAheadExit {
 public:
  enum Run { Queued, InPlace };
  // In place, the key being handled is the one that runs the exit: it is
  // never replayed after it.
  explicit TypeAheadExit(Run run = Queued);
  ~TypeAheadExit();
  TypeAheadExit(const TypeAheadExit&) = delete;
  TypeAheadExit& operator=(const TypeAheadExit&) = delete;
  // The exit was refused: what was typed ahead of its box is dropped.
  void Refused() { refused_ = true; }

 private:
  bool refused_ = false;
  TypeAheadKeyInHand* hiddenKey_ = nullptr;
  bool hidesKey_ = false;
};

// The key just handled left its work to a queued call (Enter moves to the
// next field from one, where Tab moves at once): the keys typed after it
// wait until the calls queued so far have run, and then go where the
// keyboard is, as they would after a Tab.
void TypeAheadBehindQueuedWork();

// The key being delivered when the exit it comes after is run: when the
// exit gathers the keys typed ahead, this one goes first among them.
class TypeAheadKeyInHand {
 public:
  explicit TypeAheadKeyInHand(const QKeyEvent& key);
  ~TypeAheadKeyInHand();
  TypeAheadKeyInHand(const TypeAheadKeyInHand&) = delete;
  TypeAheadKeyInHand& operator=(const TypeAheadKeyInHand&) = delete;
  // The key was gathered: its delivery is the replay's.
  bool Taken() const { return taken_; }

 private:
  friend void typeahead::GatherForAnExit();
  const QKeyEvent& key_;
  bool taken_ = false;
  TypeAheadKeyInHand* outer_;
};

// Around the modal run of a message box. Inside an exit check it first
// gathers the keys typed ahead. `actsOnBox` tells the keys the box answers
// or moves between its buttons with: while such keys come first in the
// queue, they are the box's; the others wait for it to close.
class TypeAheadBox {
 public:
  explicit TypeAheadBox(std::function<bool(const QKeyEvent&)> actsOnBox);
  ~TypeAheadBox();
  TypeAheadBox(const TypeAheadBox&) = delete;
  TypeAheadBox& operator=(const TypeAheadBox&) = delete;
};

// Around the modal run of a window of its own (a side dialog, a list).
// Opened by an exit, it first gathers the keys typed ahead, which would be
// lost on their way to the window below once that is blocked; it is a form,
// so once shown it takes the keys held in order, and those left after it
// closes go on to the window below.
class TypeAheadDialog {
 public:
  TypeAheadDialog();
  TypeAheadDialog(const TypeAheadDialog&) = delete;
  TypeAheadDialog& operator=(const TypeAheadDialog&) = delete;
  // The dialog is on screen: the keys held go to it.
  void Shown();
};

}  // namespace crv
