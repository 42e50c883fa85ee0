#pragma once
#include <QString>

#include <functional>

#include "framework/message_boxes.h"

class QLabel;
class QPushButton;

namespace crv {

// The box a tax-form program's run shows while a file of the declaration
// does not answer (a share that is down): the program's window keeps
// answering behind it, the box closes by itself once the file answers, and
// "Interrompi" (or Esc) gives up waiting, which stops the run.
class TWinFileWait : public LetterButtonsBox {
  Q_OBJECT
 public:
  // finished(ms): whether the file answered, waiting up to ms for it.
  TWinFileWait(const QString& path, std::function<bool(int ms)> finished, QWidget* parent = nullptr);
  // True when the file answered, false when the operator gave up.
  bool Wait();

  QLabel* Testo;
  QPushButton* BSTOP;

 private:
  std::function<bool(int ms)> finished_;
};

}  // namespace crv
