/*
 * Fills a menu from a list file: BuildListMenu hands WalkListFile a target, whose AddEntry turns
 * each entry reported to it into a submenu or a clickable action.
 */
#include "framework/lists/list_menu.h"

#include <QAction>
#include <QMenu>

#include "data/lists/list_files.h"
#include "framework/operator_boxes.h"

namespace crv {

namespace {

class MenuTarget : public ListWalkTarget {
 public:
  MenuTarget(QMenu* root, std::function<void(const QString&, const QString&)> onClick)
      : root_(root), onClick_(std::move(onClick)) {}

  void* AddEntry(void* parent, const QString& title, const QString& listFile, const QString& section,
                 TListObjectKind kind, TObjRec*) override {
    // The parent is cast back unchecked, so it must be a QMenu this method returned earlier; null
    // means the root menu.
    QMenu* menu = parent ? static_cast<QMenu*>(parent) : root_;
    if (kind == lkLink) return menu->addMenu(title);
    QAction* action = menu->addAction(title);
    action->setStatusTip(listFile + QLatin1Char(',') + section);
    // The lambda holds copies because the target is gone once BuildListMenu returns, before any
    // click; with the action as context, the connection ends with it.
    auto onClick = onClick_;
    QObject::connect(action, &QAction::triggered, action, [onClick, listFile, section] {
      if (onClick) onClick(listFile, section);
    });
    return menu;
  }

 private:
  QMenu* root_;
  std::function<void(const QString&, const QString&)> onClick_;
};

}  // namespace

void BuildListMenu(const QString& listFile, QMenu* parent, TListObjectKinds filter,
                   std::function<void(const QString& listFile, const QString& section)> onClick) {
  if (!parent) return;
  MenuTarget target(parent, std::move(onClick));
  if (const QString problem = WalkListFile(listFile, filter, nullptr, &target); !problem.isEmpty()) ShowErrorBox(problem);
}

}  // namespace crv
