#pragma once
#include <QString>

namespace crv {

// An installation holds every company's books and the operators' passwords:
// only its owner and the owner's group may read or write it, whatever umask
// the account starts with.

// Files and folders this process creates from now on get no rights for
// other accounts (the umask keeps its owner and group bits).
void CloseNewFilesToOthers();

// Every folder under root (root included) becomes rwx for owner and group
// (0770), every file rw for them (0660, executables keep their x for owner
// and group); others get nothing. False when an entry could not be changed,
// with its path in *failed.
bool CloseTreeToOthers(const QString& root, QString* failed = nullptr);

}  // namespace crv
