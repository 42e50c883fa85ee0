#pragma once
#include <QString>

#include <functional>

#include "framework/message_boxes.h"
#include "taxforms/engine/file_wait.h"

class QLabel;
class QPushButton;

namespace crv {

// The box a tax-form program's run (or a save) shows while a file of the
// declaration does not answer (a share that is down) or another station
// holds it: the program's window keeps answering behind it, the box closes
// by itself once the file answers (or the wait for the other station has
// reached its bound), and "Interrompi" (or Esc) gives up waiting, which
// stops the run.
class TWinFileWait : public LetterButtonsBox {
  Q_OBJECT
 public:
  // finished(ms): whether the file answered, waiting up to ms for it.
  TWinFileWait(const QString& path, std::function<bool(int ms)> finished,
               FileWaitCause cause = FileWaitCause::NotAnswering, QWidget* parent = nullptr);
  // True when the file answered, false when the operator gave up.
  bool Wait();

  QLabel* Testo;
  QPushButton* BSTOP;

 private:
  std::function<bool(int ms)> finished_;
};

}  // namespace crv
