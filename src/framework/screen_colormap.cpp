#include "framework/screen_colormap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>

namespace crv {
namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// A window of the screen's visual takes the screen's colormap; one of
// another visual (a translucent one) keeps its own, as it must.
void UseScreenColormap(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  if (!attributes) return;
  if (attributes->visual == screen->root_visual && attributes->colormap != screen->default_colormap) {
    const uint32_t colormap = screen->default_colormap;
    xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
  }
  std::free(attributes);
}

// A window is shown once its X window exists and before it is mapped.
class ScreenColormap : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || !w->internalWinId()) return false;
    if (xcb_connection_t* connection = X11Connection()) UseScreenColormap(connection, xcb_window_t(w->internalWinId()));
    return false;
  }
};

}  // namespace

void UseScreenColormapForWindows() {
  static QPointer<ScreenColormap> installed;
  if (installed || !qGuiApp || !X11Connection()) return;
  installed = new ScreenColormap(qGuiApp);
  qGuiApp->installEventFilter(installed);
}

}  // namespace crv
