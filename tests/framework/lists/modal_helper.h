#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace crv::test {

// Acts on the next modal dialog of type T once it is shown.
template <class T>
void WhenModal(std::function<void(T*)> action, int attempts = 200) {
  QTimer::singleShot(10, [action, attempts] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible()) {
      action(w);
    } else if (attempts > 0) {
      WhenModal<T>(action, attempts - 1);
    }
  });
}

}  // namespace crv::test
