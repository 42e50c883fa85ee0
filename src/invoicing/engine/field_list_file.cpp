/*
 * Parses the designer's field list into numbered entries and groups, and writes those entries out
 * as fixed-size records. ParseFieldListText hands each entry line to EntryOf and files the
 * resulting number under the current group. An entry's number is its position in the list counted
 * from 1; Entry and WriteFieldListScratch both rely on that, so entries must not be reordered or
 * removed.
 */
#include "invoicing/engine/field_list_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include "common/text_routines.h"
#include "platform/codepage.h"

namespace crv {

namespace {

int IntegerOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

TFieldListEntry EntryOf(const QString& line, int number) {
  TFieldListEntry entry;
  entry.number = number;
  FieldListRecord& r = entry.record;
  QString fields = line;
  const QString source = GetField(line, QLatin1Char(','), 1);
  if (source.compare(QLatin1String("@CALC"), Qt::CaseInsensitive) == 0) {
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
      // Cutting at the semicolon keeps the expression out of the comma fields: in
      // "Totale,@CALC,10;A*B;x" the length reads as 10 and the expression is "A*B". Uncut, the
      // length field would be "10;A*B;x" and read as 0.
      fields = line.left(semicolon);
      const QString after = line.mid(semicolon + 1);
      const qsizetype end = after.indexOf(QLatin1Char(';'));
      r.Expression = (end < 0 ? after : after.left(end)).trimmed().left(50);
    }
    r.Table = QStringLiteral("@CALC");
  } else {
    // Only the first dot splits, so "T.F.P" gives table "T" and field "F.P".
    const qsizetype dot = source.indexOf(QLatin1Char('.'));
    r.Table = dot < 0 ? source : source.left(dot);
    r.Field = dot < 0 ? QString() : source.mid(dot + 1);
  }
  r.Description = GetField(fields, QLatin1Char(','), 0).left(40);
  r.Length = IntegerOf(GetField(fields, QLatin1Char(','), 2));
  r.Fourth = IntegerOf(GetField(fields, QLatin1Char(','), 3));
  r.Alignment = IntegerOf(GetField(fields, QLatin1Char(','), 4));
  r.Currency = GetField(fields, QLatin1Char(','), 5).left(1);
  return entry;
}

}  // namespace

QString TFieldListEntry::TreeText() const {
  return record.Description.trimmed() + QLatin1Char(',') + QString::number(number);
}

// Returns null for a number out of range. The pointer leads into the list, so it must not be kept
// once entries changes.
const TFieldListEntry* TFieldList::Entry(int number) const {
  if (number < 1 || number > entries.size()) return nullptr;
  return &entries[number - 1];
}

TFieldList ParseFieldListText(const QString& text) {
  TFieldList list;
  QString body = text;
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Without this the final line break would yield one more blank line, and so an extra numbered
  // entry. Only one is removed; further blank lines do count.
  if (body.endsWith(QLatin1Char('\n'))) body.chop(1);
  if (body.isEmpty()) return list;
  for (const QString& line : body.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1Char(';'))) continue;
    if (GetField(line, QLatin1Char(','), 0) == QLatin1String("---$")) {
      list.groups.append({GetField(line, QLatin1Char(','), 1), {}});
      continue;
    }
    TFieldListEntry entry = EntryOf(line, int(list.entries.size()) + 1);
    // After the first group line, listed entries go to the latest group. Unlisted ones are still
    // appended below, so later numbers do not shift.
    if (entry.Listed()) (list.groups.isEmpty() ? list.topLevel : list.groups.last().entries).append(entry.number);
    list.entries.append(entry);
  }
  return list;
}

TFieldList ReadFieldListFile(const QString& path) {
  QString text;
  if (!ReadTextFile(path, text)) return {};
  return ParseFieldListText(text);
}

Outcome WriteFieldListScratch(const QString& path, const TFieldList& list) {
  // QSaveFile replaces the target only on commit, so a failure on the way leaves an existing file
  // as it was.
  QSaveFile file(path);
  const Outcome failure = Outcome::Failure(QStringLiteral("Errore di scrittura del file ") + QFileInfo(path).fileName());
  if (!file.open(QIODevice::WriteOnly)) return failure;
  for (const TFieldListEntry& entry : list.entries) {
    const FieldListRecord record = entry.Listed() ? entry.record : FieldListRecord();
    // A record of any other size would shift all the records after it, so it fails the whole
    // write.
    if (file.write(EncodeFieldListEntry(record)) != kFieldListEntrySize) return failure;
  }
  return file.commit() ? Outcome::Success() : failure;
}

}  // namespace crv
