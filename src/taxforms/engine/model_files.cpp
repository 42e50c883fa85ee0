/*
 * Loads a quadro's model files into fixed-size records and refuses damaged ones with a message
 * that gives the path and byte offset. Files of records are tested for size, cut into records and
 * then checked by value. The header is read before the field table because the field check needs
 * its record size. The two quadro readers build their result in locals and hand it over only after
 * the last check, so a refusal delivers no half-read model.
 */
#include "taxforms/engine/model_files.h"

#include <QFile>
#include <QFileInfo>

#include "platform/paths.h"
#include "platform/folder_names.h"

namespace crv {
namespace {

// Reads at most limit bytes of a file; false when it cannot be opened or read.
bool ReadBytes(const QString& path, qint64 limit, QByteArray* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *out = file.read(limit);
  // A short file is no error here: read just returns fewer bytes, so callers must compare the size
  // themselves.
  return file.error() == QFileDevice::NoError;
}

Outcome Invalid(const QString& path, qint64 offset) {
  return Outcome::Failure(InvalidModelFileMessage(path, offset));
}

Outcome ReadHeader(const QString& path, TDefHeader* header) {
  QByteArray bytes;
  if (!ReadBytes(path, TDefHeader::kSize, &bytes)) return Invalid(path, 0);
  if (bytes.size() < TDefHeader::kSize) return Invalid(path, bytes.size());
  *header = TDefHeader(bytes);
  if (header->RecordSize() < 0) return Invalid(path, 49);
  return Outcome::Success();
}

// A file of fixed records: its size must be whole records, at most max of them.
Outcome ReadRecords(const QString& path, int recordSize, int max, QList<QByteArray>* out) {
  const qint64 size = QFileInfo(path).size();
  // 300 bytes of 128-byte records leave 44 over, so the message points at 256, where the partial
  // record starts. An empty file passes this test.
  if (size % recordSize != 0) return Invalid(path, size - size % recordSize);
  if (size / recordSize > max) return Invalid(path, qint64(max) * recordSize);
  QByteArray bytes;
  if (!ReadBytes(path, size, &bytes)) return Invalid(path, 0);
  // The size came from a separate query, so the file may have changed before the read.
  if (bytes.size() != size) return Invalid(path, bytes.size() - bytes.size() % recordSize);
  out->clear();
  for (qint64 at = 0; at < size; at += recordSize) out->append(bytes.mid(at, recordSize));
  return Outcome::Success();
}

// Section numbers start at 0 or 1 and may only stay equal or rise by one: 0, 0, 1, 2 passes, while
// 1, 3 is refused at the section word of the second line.
Outcome CheckLines(const QString& path, const QList<TScreenLine>& lines) {
  int lastSection = 0, sections = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const TScreenLine& line = lines.at(i);
    const qint64 at = qint64(i) * TScreenLine::kSize;
    if (line.FieldCount() < 0 || line.FieldCount() > TScreenLine::kMaxFields) return Invalid(path, at + 79);
    const int section = line.Section();
    if (section == lastSection) continue;
    if (section != lastSection + 1 || ++sections > kMaxSections) return Invalid(path, at + 121);
    lastSection = section;
  }
  return Outcome::Success();
}

// Every field of the quadro's own record lies inside it.
Outcome CheckFields(const QString& path, const TDefHeader& header, const QList<TFieldRecord>& fields) {
  for (int n = 0; n < fields.size(); ++n) {
    const TFieldRecord& f = fields.at(n);
    if (f.Storage() != 1 && f.Storage() != 3) continue;
    // The size must follow the type character, not the storage type byte in the file, so a copy
    // gets the derived type and the caller's record stays as read.
    TFieldRecord typed = f;
    typed.SetStorageType(StorageTypeOf(f.TypeChar()));
    if (f.Position() <= 0 || typed.StoredBytes() == 0) continue;
    // With a 100-byte record, an 8-byte field passes at position 92 and is refused at 93.
    if (f.Position() + typed.StoredBytes() > header.RecordSize())
      return Invalid(path, qint64(n) * TFieldRecord::kSize + 38);
  }
  return Outcome::Success();
}

Outcome ReadFieldRecords(const QString& path, QList<TFieldRecord>* fields) {
  QList<QByteArray> records;
  if (Outcome r = ReadRecords(path, TFieldRecord::kSize, kMaxFields, &records); !r) return r;
  fields->clear();
  for (const QByteArray& r : records) fields->append(TFieldRecord(r));
  return Outcome::Success();
}

}  // namespace

QString InvalidModelFileMessage(const QString& path, qint64 offset) {
  return QStringLiteral("File di modello non valido: ") + path + QStringLiteral(", posizione ") +
         QString::number(offset);
}

QString QuadroFilePath(const QString& folder, const QString& name, const QString& extension) {
  const QString found = FindInModelFolder(folder, name + extension);
  return found.isEmpty() ? folder + QLatin1Char('/') + name + extension : found;
}

Outcome ReadQuadroModelFiles(const QString& folder, const QString& name, QuadroModelFiles* out,
                             bool* present) {
  *present = false;
  *out = QuadroModelFiles();
  out->folder = folder;
  out->name = name;
  if (name.isEmpty() || folder.isEmpty()) return Outcome::Success();
  const QString def = QuadroFilePath(folder, name, QStringLiteral(".DEF"));
  const QString mod = QuadroFilePath(folder, name, QStringLiteral(".MOD"));
  // *present stays false here; once it is true, a failure means a damaged file and not an absent
  // quadro.
  if (!QFileInfo::exists(def) || !QFileInfo::exists(mod)) return Outcome::Success();
  *present = true;
  // The copy carries folder and name; until the final assignment *out holds these alone.
  QuadroModelFiles files = *out;
  if (Outcome r = ReadHeader(def, &files.header); !r) return r;

  const QString dew = QuadroFilePath(folder, name, QStringLiteral(".DEW"));
  if (QFileInfo::exists(dew)) {
    QByteArray bytes;
    if (!ReadBytes(dew, TDewBlock::kSize, &bytes)) return Invalid(dew, 0);
    if (bytes.size() < TDewBlock::kSize) return Invalid(dew, bytes.size());
    files.extension = TDewBlock(bytes);
  }

  QList<QByteArray> lineRecords;
  if (Outcome r = ReadRecords(mod, TScreenLine::kSize, kMaxScreenLines, &lineRecords); !r) return r;
  for (const QByteArray& r : lineRecords) files.lines.append(TScreenLine(r));
  if (Outcome r = CheckLines(mod, files.lines); !r) return r;

  const QString cmp = QuadroFilePath(folder, name, QStringLiteral(".CMP"));
  if (QFileInfo::exists(cmp)) {
    // Set even when the table has no records, which tells an empty .CMP from an absent one.
    files.hasFieldTable = true;
    if (Outcome r = ReadFieldRecords(cmp, &files.fields); !r) return r;
    if (Outcome r = CheckFields(cmp, files.header, files.fields); !r) return r;
  }
  *out = files;
  return Outcome::Success();
}

// Both outputs are cleared first and set together at the end, so after a refusal they hold no old
// or partial data.
Outcome ReadQuadroFieldTable(const QString& folder, const QString& name, TDefHeader* header,
                             QList<TFieldRecord>* fields, bool* present) {
  *present = false;
  *header = TDefHeader();
  fields->clear();
  const QString def = QuadroFilePath(folder, name, QStringLiteral(".DEF"));
  const QString cmp = QuadroFilePath(folder, name, QStringLiteral(".CMP"));
  if (name.isEmpty() || !QFileInfo::exists(def) || !QFileInfo::exists(cmp)) return Outcome::Success();
  *present = true;
  TDefHeader h;
  QList<TFieldRecord> f;
  if (Outcome r = ReadHeader(def, &h); !r) return r;
  if (Outcome r = ReadFieldRecords(cmp, &f); !r) return r;
  if (Outcome r = CheckFields(cmp, h, f); !r) return r;
  *header = h;
  *fields = f;
  return Outcome::Success();
}

// Unlike ReadHeader, this reports no failure and lets a negative record size through; the default
// header can be told by IsValid() being false.
TDefHeader LoadDefHeaderFrom(const QString& folder, const QString& name) {
  if (name.isEmpty() || folder.isEmpty()) return TDefHeader();
  QByteArray bytes;
  const QString def = QuadroFilePath(folder, name, QStringLiteral(".DEF"));
  if (!ReadBytes(def, TDefHeader::kSize, &bytes) || bytes.size() < TDefHeader::kSize) return TDefHeader();
  return TDefHeader(bytes);
}

// The list is cleared before the checks and filled after them, so a refusal leaves it empty.
Outcome ReadCommentFile(const QString& path, QList<THelpRecord>* out) {
  out->clear();
  auto refused = [&](qint64 offset) { return Outcome::Failure(InvalidModelFileMessage(path, offset)); };
  const qint64 size = QFileInfo(path).size();
  if (size % THelpRecord::kSize != 0) return refused(size - size % THelpRecord::kSize);
  if (size / THelpRecord::kSize > kMaxHelpRecords) return refused(qint64(kMaxHelpRecords) * THelpRecord::kSize);
  QByteArray bytes;
  if (!ReadBytes(path, size, &bytes) || bytes.size() != size) return refused(bytes.size());
  for (qint64 at = 0; at < size; at += THelpRecord::kSize) out->append(THelpRecord(bytes.mid(at, THelpRecord::kSize)));
  return Outcome::Success();
}

// A file that cannot be opened gives an empty list, the same as one without dates. Dates keep file
// order and duplicates.
QList<QDate> ReadHolidayFile(const QString& path) {
  QList<QDate> dates;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return dates;
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.size() != 8) continue;
    // 25122024 is 25 December 2024; 31022024 has the right length but is no valid date and is
    // dropped below.
    const QDate date = QDate::fromString(line, QStringLiteral("ddMMyyyy"));
    if (date.isValid()) dates.append(date);
  }
  return dates;
}

}  // namespace crv
