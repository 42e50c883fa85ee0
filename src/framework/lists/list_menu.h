#pragma once
#include <QString>
#include <functional>

#include "data/lists/list_object.h"

class QMenu;
class QObject;

namespace crv {

// Adds under parent one item per admitted section of the list file, LINK
// sections as submenus. A list item's hint (status tip) is "file,section"
// and its click calls onClick with the two.
void BuildListMenu(const QString& listFile, QMenu* parent, TListObjectKinds filter,
                   std::function<void(const QString& listFile, const QString& section)> onClick);

}  // namespace crv
