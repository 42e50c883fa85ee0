#pragma once
#include <QString>

namespace crv {

// An installation holds every company's books and the operators' passwords.
// Its owner and the installation's group (the office's other operators, who
// open the same companies from their own accounts) read and write all of it;
// other accounts get nothing, whatever umask the account starts with. The
// installation's group is the group of its folder: its folders carry the
// setgid bit, so what is made inside them takes that group.

// The creation mask of every program of the installation (umask 007):
// files and folders this process creates from now on are open to owner and
// group and closed to others. Called first thing by each program.
void ShareNewFilesWithGroupOnly();

// Gives a file or folder this process made the installation's rights: a
// folder 02770, a file 0660 (an executable keeps its x for owner and
// group), and the group of the folder that holds it. For what the mask
// does not reach: a copy (QFile::copy keeps the source's rights), a new
// SQLite database (made 0644), a temporary file (made 0600). False when
// the rights could not be set.
bool ShareWithGroup(const QString& path);

// Every folder under root (root included) becomes 02770, every file 0660
// (executables keep their x for owner and group), all of them in root's
// group; others get nothing. False when an entry could not be changed,
// with its path in *failed.
bool CloseTreeToOthers(const QString& root, QString* failed = nullptr);

}  // namespace crv
