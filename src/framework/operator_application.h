#pragma once
#include <QApplication>

namespace crv {

// The program's application object. Each key and click the operator gives
// is one operation for the waits on other workstations (data/busy_wait.h);
// an exception that an event handler let through is shown and the program
// goes on, instead of ending it with whatever the operator had typed. A
// key typed while a menu or a box held the keyboard is not lost once it
// has closed (keys_of_closed_windows.h).
class TOperatorApplication : public QApplication {
 public:
  TOperatorApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace crv
