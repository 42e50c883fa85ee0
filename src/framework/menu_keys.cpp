/*
 * Lets a typed letter or digit run the menu entry whose text starts with it and a dot, through one
 * event filter shared by the menus given to it.
 */
#include "framework/menu_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

namespace crv {

namespace {

class NumberedEntryKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!menu || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    if (typed.size() != 1 || !typed.at(0).isLetterOrNumber()) return false;
    const QString prefix = typed.toUpper() + QLatin1Char('.');
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      if (!action->text().startsWith(prefix, Qt::CaseInsensitive)) continue;
      // The key is swallowed for a disabled entry, so the menu does not act on it in its own way.
      if (!action->isEnabled()) return true;
      // Return on the active entry runs it (or opens its submenu) and
      // closes the menus the way the menu itself does.
      menu->setActiveAction(action);
      // This key passes through the same filter, but it has no text and so goes on to the menu.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &enter);
      return true;
    }
    return false;
  }
};

}  // namespace

void ChooseNumberedEntriesByKey(QMenu* menu) {
  // Made on the first call and owned by the application object, which must exist by then.
  static auto* filter = new NumberedEntryKeys(QCoreApplication::instance());
  menu->installEventFilter(filter);
}

}  // namespace crv
