#pragma once
// The data fields the designer offers (Label.txt by default, Fatture.txt for
// invoices): one entry per line, fields separated by commas. Lines starting
// with ";" are comments; a first field "---$" opens a group titled by the
// second field; any other line (a blank one too) is an entry numbered 1, 2,
// ...: description, source (TABLE.FIELD, TABLE.FIELD.PART or "@CALC"),
// length, a fourth number, alignment (-1 left, 0 centred, 1 right) and a
// currency mark ("$"). A "@CALC" entry carries its expression after the
// first ";" of the line, up to the next one.
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"

namespace crv {

struct TFieldListEntry {
  int number = 0;
  FieldListRecord record;
  // Entries with an empty table part keep their number but are neither
  // shown nor stored.
  bool Listed() const { return !record.Table.trimmed().isEmpty(); }
  // The tree's text: description, a comma and the number.
  QString TreeText() const;
};

struct TFieldListGroup {
  QString title;
  QList<int> entries;  // numbers
};

struct TFieldList {
  QList<TFieldListEntry> entries;  // every numbered entry, in order
  QList<int> topLevel;             // listed entries before the first group
  QList<TFieldListGroup> groups;
  const TFieldListEntry* Entry(int number) const;
};

TFieldList ParseFieldListText(const QString& text);
// Reads a field-list file (Windows-1252); a missing file gives an empty list.
TFieldList ReadFieldListFile(const QString& path);

// TempLbl.$$$: the entry numbered n at position n; unlisted entries leave a
// record of empty texts at their position. Written from scratch.
Outcome WriteFieldListScratch(const QString& path, const TFieldList& list);

}  // namespace crv
