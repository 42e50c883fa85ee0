/*
 * Turns a quadro held in memory as a QuadroSource into its set of files on disk, and back. Writing
 * saves one file per part under a common base name; reading starts from the model files and then
 * adds the program, messages, comments, help, lists and data records. Both directions use OwnField
 * to decide which fields live in a data record, and DataFileName to name the data file. Reading
 * fills a local source that reaches the caller only on success.
 */
#include "taxforms/engine/quadro_files_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/codepage.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/help_pages.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/program_file.h"

namespace crv {
namespace {

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed open,
// a short write or a failed commit leaves an existing file as it was.
Outcome WriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return Outcome::Failure(QStringLiteral("Impossibile scrivere il file ") + path);
  return Outcome::Success();
}

// Tells whether a field has bytes of its own in the data record: storage 1 or 3, a type other than
// a record number, and a position above 0. Writing and reading must share this test, or a value
// read back could be refused when written again.
bool OwnField(const TFieldRecord& f) {
  return (f.Storage() == 1 || f.Storage() == 3) && f.StorageType() != kStorageRecordNo && f.Position() > 0;
}

// Zero becomes an empty text, which the reader leaves out of the record's values. The digits are
// limited to what the type can hold: 0.1 kept as a single is about 0.100000001 as a double, and 7
// digits bring it back to 0.1.
QString ValueText(const FieldValue& v) {
  switch (v.storageType) {
    case kStorageInteger: return v.number == 0 ? QString() : QString::number(qint64(v.number));
    case kStorageSingle: return v.number == 0 ? QString() : QString::number(v.number, 'g', 7);
    case kStorageDouble: return v.number == 0 ? QString() : QString::number(v.number, 'g', 15);
    default: return v.text;
  }
}

Outcome BuildDataFile(const QuadroSource& s, QByteArray* out) {
  const int size = s.header.RecordSize();
  if (size <= 0) return Outcome::Failure(QStringLiteral("Il quadro non ha record di dati"));
  int last = 0;
  for (const QuadroSourceRecord& r : s.records) last = qMax(last, r.number);
  // The file runs up to the highest number used, and gaps stay as empty records: source records 1
  // and 3 give three records, the second empty. Numbers count from 1.
  QList<QByteArray> records(last, EmptyRecord(size));
  for (const QuadroSourceRecord& r : s.records) {
    QByteArray& bytes = records[r.number - 1];
    // Starting again from an empty record means that, when two source records share a number, the
    // later one replaces the earlier as a whole.
    bytes = EmptyRecord(size);
    bytes[0] = '*';
    for (const auto& [name, value] : r.values) {
      int found = 0;
      for (int n = 1; n <= s.fields.size() && !found; ++n)
        if (s.fields.at(n - 1).Name() == name && OwnField(s.fields.at(n - 1))) found = n;
      if (!found)
        return Outcome::Failure(QStringLiteral("Campo sconosciuto nel record ") + QString::number(r.number) +
                                QStringLiteral(": ") + name);
      const TFieldRecord& f = s.fields.at(found - 1);
      bool ok = true;
      // Text is stored without conversion. For the other types the whole value must be a number
      // with a decimal point: 12.5 passes, while 12,5 or an empty value makes the build fail.
      const double number = f.StorageType() == kStorageText ? 0 : value.toDouble(&ok);
      if (!ok)
        return Outcome::Failure(QStringLiteral("Valore non numerico nel record ") + QString::number(r.number) +
                                QStringLiteral(": ") + name);
      WriteRecordValue(bytes, f.Position(), f.Length(), f.StorageType(), value, number);
    }
  }
  out->clear();
  for (const QByteArray& r : records) *out += r;
  return Outcome::Success();
}

}  // namespace

QString DataFileName(const QString& name, int addressingCode, const QString& operatorCode) {
  if (addressingCode == 13) return name + QLatin1Char('.') + operatorCode;
  if (addressingCode == 14) return name + QStringLiteral(".NTW");
  return name + QStringLiteral(".DAT");
}

Outcome WriteQuadroFiles(const QuadroSource& s, const QString& binFolder, const QString& dataFolder,
                         const QString& operatorCode) {
  const QString name = s.Name();
  if (name.isEmpty()) return Outcome::Failure(QStringLiteral("Il quadro non ha nome"));
  if (!QDir().mkpath(binFolder)) return Outcome::Failure(QStringLiteral("Impossibile creare la cartella ") + binFolder);
  const QString base = QDir(binFolder).filePath(name);
  QByteArray lines, fields, comments;
  for (const TScreenLine& l : s.lines) lines += l.Bytes();
  for (const TFieldRecord& f : s.fields) fields += f.Bytes();
  for (const THelpRecord& c : s.comments) comments += c.Bytes();
  // Each file is saved on its own, so a failure from here on leaves the files before it already
  // written.
  if (Outcome r = WriteFile(base + QStringLiteral(".DEF"), s.header.Bytes()); !r) return r;
  if (Outcome r = WriteFile(base + QStringLiteral(".MOD"), lines); !r) return r;
  if (Outcome r = WriteFile(base + QStringLiteral(".PRG"), BuildProgramFile(s.instructions)); !r) return r;
  if (!s.fields.isEmpty())
    if (Outcome r = WriteFile(base + QStringLiteral(".CMP"), fields); !r) return r;
  if (s.hasExtension)
    if (Outcome r = WriteFile(base + QStringLiteral(".DEW"), s.extension.Bytes()); !r) return r;
  if (s.hasComments)
    if (Outcome r = WriteFile(base + QStringLiteral(".CMG"), comments); !r) return r;
  if (s.hasMessages)
    if (Outcome r = WriteFile(base + QStringLiteral(".MSG"), BuildMessageFile(s.messages)); !r) return r;
  if (s.hasHelp) {
    QByteArray help;
    for (const QString& text : s.helpLines) {
      // A help record is one leading blank, then the text cut to kRecordSize - 1 bytes and padded
      // with blanks. ReadQuadroFiles skips the first byte and strips the padding.
      QByteArray record(THelpPages::kRecordSize, ' ');
      const QByteArray bytes = EncodeText(text, CodePage::Cp850).left(THelpPages::kRecordSize - 1);
      record.replace(1, bytes.size(), bytes);
      help += record;
    }
    if (Outcome r = WriteFile(base + QStringLiteral(".HPR"), help); !r) return r;
  }
  if (!s.lists.isEmpty()) {
    QByteArray lists;
    for (const THRecList& l : s.lists) lists += EncodeRecordList(l);
    if (Outcome r = WriteFile(base + QStringLiteral(".HRC"), lists); !r) return r;
  }
  if (dataFolder.isEmpty() || s.records.isEmpty()) return Outcome::Success();
  QByteArray data;
  // The records are built in memory first, so an unknown field or a bad number leaves an existing
  // data file untouched.
  if (Outcome r = BuildDataFile(s, &data); !r) return r;
  if (!QDir().mkpath(dataFolder)) return Outcome::Failure(QStringLiteral("Impossibile creare la cartella ") + dataFolder);
  return WriteFile(QDir(dataFolder).filePath(DataFileName(name, s.header.AddressingCode(), operatorCode)), data);
}

Outcome ReadQuadroFiles(const QString& binFolder, const QString& name, QuadroSource* out, const QString& dataFolder,
                        const QString& operatorCode, QStringList* notices) {
  auto notice = [notices](const Outcome& damaged) {
    if (notices) notices->append(damaged.Message());
  };
  QuadroSource s;
  QuadroModelFiles files;
  bool present = false;
  if (Outcome r = ReadQuadroModelFiles(binFolder, name, &files, &present); !r) return r;
  if (!present)
    return Outcome::Failure(QStringLiteral("Quadro ") + name + QStringLiteral(" non presente in ") + binFolder);
  s.header = files.header;
  if (s.header.DocumentationName().isEmpty()) s.header.SetDocumentationName(s.header.Name());
  s.extension = files.extension;
  s.hasExtension = QFileInfo::exists(QuadroFilePath(binFolder, name, QStringLiteral(".DEW")));
  s.lines = files.lines;
  // The storage type and kind letter are worked out again on a copy of each field. This must come
  // before the data is read, since OwnField and ReadRecordValue go by the storage type.
  for (TFieldRecord f : files.fields) {
    f.SetStorageType(StorageTypeOf(f.TypeChar()));
    f.SetKindLetter(KindLetterOf(f.Attributes(), f.SourceField()));
    s.fields.append(f);
  }
  QByteArray program;
  if (Outcome r = ReadProgramFile(QuadroFilePath(binFolder, name, QStringLiteral(".PRG")), &program); !r) return r;
  s.instructions = program.mid(1 + 33);
  const QString msg = QuadroFilePath(binFolder, name, QStringLiteral(".MSG"));
  if (QFileInfo::exists(msg)) {
    // A damaged message file is reported and leaves hasMessages false, so writing this source
    // again produces no .MSG; the comments below follow the same rule.
    if (Outcome r = ReadMessageFile(msg, &s.messages); !r) notice(r);
    else s.hasMessages = true;
  }
  const QString cmg = QuadroFilePath(binFolder, name, QStringLiteral(".CMG"));
  if (QFileInfo::exists(cmg)) {
    if (Outcome r = ReadCommentFile(cmg, &s.comments); !r) notice(r);
    else s.hasComments = true;
  }
  const QString hpr = QuadroFilePath(binFolder, name, QStringLiteral(".HPR"));
  if (QFileInfo::exists(hpr)) {
    QFile file(hpr);
    if (!file.open(QIODevice::ReadOnly))
      return Outcome::Failure(QStringLiteral("File di help non leggibile: ") + hpr);
    s.hasHelp = true;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 0; at + THelpPages::kRecordSize <= bytes.size(); at += THelpPages::kRecordSize) {
      QString text = DecodeText(bytes.mid(at + 1, THelpPages::kRecordSize - 1), CodePage::Cp850);
      while (text.endsWith(QLatin1Char(' '))) text.chop(1);
      s.helpLines.append(text);
    }
  }
  const QString hrc = QuadroFilePath(binFolder, name, QStringLiteral(".HRC"));
  if (QFileInfo::exists(hrc)) {
    qint64 bad = 0;
    if (!ReadRecordListFile(hrc, &s.lists, &bad))
      return Outcome::Failure(QStringLiteral("File delle liste non leggibile: ") + hrc);
  }
  if (!dataFolder.isEmpty() && s.header.RecordSize() > 0) {
    QFile data(QuadroFilePath(dataFolder, DataFileName(name, s.header.AddressingCode(), operatorCode), QString()));
    // A data file that cannot be opened is not an error: the source just has no records.
    if (data.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = data.readAll();
      const int size = s.header.RecordSize();
      // n counts absent records too, so a record's number is its place in the file: if the second
      // of three is absent, the list holds 1 and 3. An incomplete tail is ignored.
      for (qsizetype at = 0, n = 1; at + size <= bytes.size(); at += size, ++n) {
        const QByteArray record = bytes.mid(at, size);
        if (!IsPresentStatus(record.at(0))) continue;
        QuadroSourceRecord r{int(n), {}};
        for (const TFieldRecord& f : s.fields) {
          if (!OwnField(f)) continue;
          const QString text = ValueText(ReadRecordValue(record, f.Position(), f.Length(), f.StorageType()));
          if (!text.isEmpty()) r.values.append({f.Name(), text});
        }
        s.records.append(r);
      }
    }
  }
  *out = s;
  return Outcome::Success();
}

}  // namespace crv
