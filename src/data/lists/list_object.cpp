/*
 * Implements the list record, the library that owns such records, and the process-wide variables
 * naming the current list object.
 */
#include "data/lists/list_object.h"

namespace crv {

QString CurrentListFile;
QString CurrentListSection;
TListObjectKind CurrentListKind = lkNone;

void TObjRec::Reset() { *this = TObjRec(); }

void TObjLib::Clear() {
  qDeleteAll(items_);
  items_.clear();
}

// Takes ownership: rec must come from new, and the caller must not delete it, because Clear does.
int TObjLib::Add(TObjRec* rec) {
  items_.append(rec);
  return int(items_.size()) - 1;
}

int AddListObject(TObjLib& lib, const QString& listFile, const QString& section, TListObjectKind kind,
                  const QString& link, const QString& title) {
  auto* rec = new TObjRec;
  rec->ListFile = listFile;
  rec->Section = section;
  rec->Kind = kind;
  rec->Link = link;
  rec->Title = title;
  return lib.Add(rec);
}

QString ListElement(const QString& value, int n) {
  // Empty parts keep their place: in "a,,c" element 1 is empty and element 2 is "c".
  const QStringList parts = value.split(QLatin1Char(','));
  return n >= 0 && n < parts.size() ? parts.at(n).trimmed() : QString();
}

}  // namespace crv
