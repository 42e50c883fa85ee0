#pragma once
#include <QKeyEvent>

namespace crv {

class TypeAheadKeyInHand;

// Keys typed ahead of a box that a field's exit check raises.
//
// The operator who knows the form types the next fields without waiting for
// the exit of the one just left. When that exit opens a warning or a
// question, the window system gives the box the keyboard: the keys still on
// their way to the form are dropped (the form is blocked) and the next ones
// land in the box, which may even take them as its answer. So, before a box
// of an exit opens, the keys typed ahead are gathered until the keyboard
// rests; the box then takes only the keys typed after it showed. When the
// exit is accepted the gathered keys are replayed, one at a time, where the
// keyboard is (the field entered after the exit, then wherever each key
// takes it); a refused exit drops them, since the operator must first mend
// the field. Keys typed while the replay is still going go behind it.

// An exit check runs: the queued exit of a field the focus left, or one run
// in place by the key being handled (Enter in a field that answers it
// itself, a cell of a grid left with Enter, Tab or an arrow, a command that
// first commits the field being edited). A box counts as the exit's only
// when it opens over the window in which the exit runs: a dialog the exit
// opens is the operator's, and so are the boxes that open over it.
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
  friend class TypeAheadBox;
  const QKeyEvent& key_;
  bool taken_ = false;
  TypeAheadKeyInHand* outer_;
};

// Around the modal run of a box on screen. Inside an exit check it first
// gathers the keys typed ahead; while the box is open the keys are its own.
class TypeAheadBox {
 public:
  TypeAheadBox();
  ~TypeAheadBox();
  TypeAheadBox(const TypeAheadBox&) = delete;
  TypeAheadBox& operator=(const TypeAheadBox&) = delete;
};

}  // namespace crv
