#include "framework/keys_of_closed_windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "framework/message_boxes.h"

#include <algorithm>

namespace crv {
namespace {

// The window the keyboard is in: the program's active window (over which a
// popup open takes the keys), else the window Qt gave the focus.
QWindow* KeyboardWindow() {
  if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible() && active->windowHandle())
    return active->windowHandle();
  QWindow* focus = QGuiApplication::focusWindow();
  return focus && focus->isVisible() ? focus : nullptr;
}

// Where a key of a window closed since it was typed goes: the window the
// keyboard is in now, unless that is a box (a press beeps there).
QWindow* NewWindowOfKey(bool press) {
  QWindow* keyboard = KeyboardWindow();
  if (!keyboard || !qobject_cast<const LetterButtonsBox*>(QApplication::activeWindow())) return keyboard;
  if (press) QApplication::beep();
  return nullptr;
}

// A window of the program that still has its window on the screen (a
// closed menu's is destroyed); the id of a window without one would make it.
bool WindowKept(xcb_window_t id) {
  const QWindowList windows = QGuiApplication::allWindows();
  return std::any_of(windows.cbegin(), windows.cend(),
                     [id](QWindow* w) { return w->handle() && static_cast<xcb_window_t>(w->winId()) == id; });
}

class KeysOfClosedWindows : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & ~0x80;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);  // a release has the same layout
    if (WindowKept(key->event)) return false;
    QWindow* keyboard = NewWindowOfKey(kind == XCB_KEY_PRESS);
    if (!keyboard) return true;
    key->event = static_cast<xcb_window_t>(keyboard->winId());
    key->child = XCB_NONE;
    return false;  // Qt goes on with the key, told on the window that has the keyboard
  }
};

}  // namespace

void KeepKeysOfClosedWindows() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static KeysOfClosedWindows filter;
  qApp->installNativeEventFilter(&filter);  // installing it again changes nothing
}

QObject* KeyReceiver(QObject* receiver, const QEvent& event) {
  const QEvent::Type type = event.type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return receiver;
  if (!event.spontaneous() || !receiver->isWindowType()) return receiver;
  auto* closed = static_cast<QWindow*>(receiver);
  if (closed->isVisible()) return receiver;
  return NewWindowOfKey(type == QEvent::KeyPress);
}

}  // namespace crv
