#pragma once
#include <QScrollArea>

namespace crv {

// The scroll area that holds a window's card when the card is larger than
// the window. Moving the keyboard into a control brings it into view; a grid
// wider than the view shows the cell being typed, or its first columns while
// it has no rows, where the plain area would centre the grid and hide the
// columns the typist starts from.
class FormScrollArea : public QScrollArea {
 public:
  explicit FormScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}

  // Scrolls so that the part of `child` the keyboard is on is in view.
  void ShowKeyboardPlace(QWidget* child);

 protected:
  bool focusNextPrevChild(bool next) override;
};

}  // namespace crv
