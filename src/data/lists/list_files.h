#pragma once
#include <QString>

#include "data/lists/list_object.h"

namespace crv {

// The two folders of list files: the operator's own (read first) and the
// standard one. Default: the configuration folders of the folder layout.
struct ListFolders {
  QString operatorFolder;
  QString standardFolder;
};
ListFolders CurrentListFolders();
// Overrides the folders (tests, tools); an empty pair restores the default.
void SetListFolders(const ListFolders& folders);

// The file a reader uses: the operator's file when it exists, else the
// standard one; empty when neither exists.
QString ChooseListFile(const QString& listFile);

// Fills rec from one section. False for an empty file or section name, a
// missing file or a read failure. A section the file lacks gives an empty
// record and true. The kind is left lkNone.
bool LoadListDefinition(TObjRec* rec, const QString& listFile, const QString& section);

// Receives the entries of a walk: a tree or a menu. AddEntry returns the
// handle under which a LINK section's file is walked.
class ListWalkTarget {
 public:
  virtual ~ListWalkTarget() = default;
  virtual void* AddEntry(void* parent, const QString& title, const QString& listFile,
                         const QString& section, TListObjectKind kind, TObjRec* rec) = 0;
};

// Walks the sections of a file (and of the files their LINK keys name)
// from the top; admitted sections go to the library and the target, either
// of which may be absent. Each (file, section) is listed once; a LINK that
// leads back into a file being walked is not followed. Returns the
// configuration problem met (empty when none), naming file and section.
QString WalkListFile(const QString& listFile, TListObjectKinds filter, TObjLib* lib,
                     ListWalkTarget* target, void* parent = nullptr);

// Number of list objects of those kinds in the file (linked files included).
int CountListObjects(const QString& listFile, TListObjectKinds filter);

// The wanted section when the file holds it under exactly that name, else
// the first section; empty when the file is missing or empty.
QString FindListSection(const QString& listFile, const QString& wanted);

// True when the file ChooseListFile picks holds the header "[section]" exactly.
bool ListSectionExists(const QString& listFile, const QString& section);

}  // namespace crv
