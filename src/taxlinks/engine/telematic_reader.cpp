/*
 * Finds telematic return files and reads them in 1900-byte records. The static search walks a
 * folder, scans candidate files from their A record on and appends one text entry per matching B
 * record, whose byte offset can later be given to Seek. The instance side holds one open file:
 * Open comes first, then Seek or Next, and Next leaves the decoded record in record_ for Record
 * and ReadTelLayout. Both sides pass raw bytes through CheckedRecord, so they refuse the same
 * damage. ExtractByCodes fills code lines in place from a record, and FillTargets carries those
 * values to target lines by index.
 */
#include "taxlinks/engine/telematic_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "taxforms/engine/number_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/study_records.h"

namespace crv {

namespace {

const QString kExcludedExtensions = QStringLiteral(
    ".exe|.com|.dat|.prg|.cmg|.pdf|.cmg|.mnu|.def|.cmp|.dew|.hrc|.mod|.cnf|.cnv|.stx|.smd|.smt|.str|.msg");

// The record number shown is 1-based: offset 3800 is 3800 / 1900 + 1, record 3.
Outcome DamagedRecord(const QString& path, qint64 offset, const QString& why) {
  return Outcome::Failure(QStringLiteral("File telematico danneggiato: ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(", record ") + QString::number(offset / kTelematicRecordLength + 1) +
                          QStringLiteral(" (posizione ") + QString::number(offset) + QStringLiteral("): ") + why);
}

// A record as read: 1900 bytes, its kind a capital letter, CR LF at its end.
QString CheckedRecord(const QByteArray& bytes, QString* why) {
  // An empty result means failure, with the reason in why; on success why is left untouched. The
  // length is tested first because the fixed indexes below need all 1900 bytes.
  if (bytes.size() != kTelematicRecordLength) {
    *why = QStringLiteral("record incompleto");
    return {};
  }
  if (bytes.at(0) < 'A' || bytes.at(0) > 'Z') {
    *why = QStringLiteral("tipo record non valido");
    return {};
  }
  if (bytes.at(1898) != '\r' || bytes.at(1899) != '\n') {
    *why = QStringLiteral("fine record mancante");
    return {};
  }
  return DecodeText(bytes);
}

double NumberOrZero(const QString& text) {
  double v = 0;
  return ReadStudyNumber(text, &v) ? v : 0;
}

}  // namespace

// ---- Folder search

void TelematicReader::SearchTelematicFiles(const QString& path, QStringList& list, bool subFolders,
                                           const QString& taxCode, const QString& model, const QString& year,
                                           bool optimised, const RunProgress& progress) {
  ProgressWindow shown(progress, QStringLiteral("Ricerca files telematici in corso ..."), 2);
  QString p = path;
  // Without a closing separator or star the last component counts as a folder: "C:\in" becomes
  // "C:\in\", which leaves last empty and the mask "*".
  if (!p.endsWith(QLatin1Char('\\')) && !p.endsWith(QLatin1Char('*')) && !p.endsWith(QLatin1Char('/')))
    p += QLatin1Char('\\');
  const qsizetype cut = qMax(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
  const QString folder = GericoPath(p.left(cut + 1));
  const QString last = p.mid(cut + 1);
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  // Just the part from the last dot on is kept of a mask: "ab.t*" searches for "*.t*".
  const QString mask = dot < 0 ? QStringLiteral("*") : QStringLiteral("*") + last.mid(dot);
  progress.Step();
  QStringList files;
  QDirIterator it(folder, {mask}, QDir::Files | QDir::Hidden | QDir::System,
                  subFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) files << it.next();
  // Directory iteration promises no order; sorting keeps the result list, and so its first entry,
  // the same from run to run.
  files.sort();
  progress.Step();
  progress.SubPhase(QStringLiteral("Analisi"), int(files.size()));
  for (const QString& file : files) {
    progress.SubStep(QFileInfo(file).fileName());
    if (IsCandidateFile(file, optimised)) ScanTelematicFile(file, list, taxCode, model, year);
  }
}

bool TelematicReader::IsCandidateFile(const QString& path, bool optimised) {
  if (!optimised) return true;
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
  // Names with no extension, or with a single character after the dot, are scanned without
  // consulting the exclusion list.
  if (extension.size() < 3) return true;
  if (kExcludedExtensions.contains(extension)) return false;
  return QFileInfo::exists(path);
}

bool TelematicReader::ScanTelematicFile(const QString& path, QStringList& list, const QString& taxCode,
                                        const QString& model, const QString& year) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < kTelematicMinimumSize) return false;
  QString why;
  // The first record must be of kind A. It carries the model (characters 16 to 18) and the
  // two-digit year (19 and 20) that the filters compare, so a mismatch ends the scan before the
  // rest is read.
  const QString first = CheckedRecord(file.read(kTelematicRecordLength), &why);
  if (first.isEmpty() || first.at(0) != QLatin1Char('A')) return false;
  const QString fileModel = RecordText(first, 16, 3);
  const QString fileYear = RecordText(first, 19, 2);
  if ((!model.isEmpty() && model != fileModel) || (!year.isEmpty() && year != fileYear)) return false;
  // Hits are held here until the whole file has read well; a bad record further on then drops the
  // earlier ones too, and list stays unchanged.
  QStringList found;
  const QString wanted = taxCode.trimmed();
  while (!file.atEnd()) {
    // Taken before the read, which moves the position on, so the entry points at the B record
    // itself. The loop starts at offset 1900, after the A record.
    const qint64 offset = file.pos();
    const QString record = CheckedRecord(file.read(kTelematicRecordLength), &why);
    if (record.isEmpty()) return false;  // not a telematic file after all
    if (record.at(0) == QLatin1Char('B') && (wanted.isEmpty() || RecordTaxCode(record) == wanted))
      found << path + QStringLiteral(" ; ") + fileYear + QStringLiteral(" ; ") + QString::number(offset);
  }
  list << found;
  return !found.isEmpty();
}

// ---- Values by field code

void TelematicReader::ExtractByCodes(const QString& record, QStringList& codes, int codeWidth, int valueWidth) {
  for (int i = 0; i < codes.size(); ++i) {
    const QString name = LineName(codes.at(i)).trimmed();
    const QString code = name.section(QLatin1Char('/'), 0, 0).trimmed();
    const QString options = name.section(QLatin1Char('/'), 1).toUpper();
    // The slash options are not part of the code, so the width is checked on the bare code:
    // "AB001/INC" passes with codeWidth 5.
    if (code.isEmpty() || code.size() != codeWidth) continue;
    const QStringList option = options.split(QLatin1Char(','));
    if (option.first().trimmed() == QLatin1String("IF")) {
      const QString key = option.value(1).trimmed();
      // The condition is looked up in the list this loop is filling, so values stored by earlier
      // lines, or by earlier calls, can decide it. The order of the lines matters.
      if (ListValue(codes, key).trimmed() != option.value(2).trimmed()) continue;
    }
    const qsizetype at = record.indexOf(code);
    if (at < 0) continue;
    const QString value = record.mid(at + codeWidth, valueWidth);
    const QString held = LineValue(codes.at(i));
    QString stored = value;
    // A value already held comes from an earlier record or from the caller. With 100 held and 050
    // read, INC stores 150 and DEC stores 50; otherwise the first value stays. When nothing is
    // held the text is stored as read, for DEC too, without a change of sign.
    if (!held.isEmpty()) {
      const QString mode = option.first().trimmed();
      if (mode == QLatin1String("INC")) stored = GeneralNumberText(NumberOrZero(held) + NumberOrZero(value));
      else if (mode == QLatin1String("DEC")) stored = GeneralNumberText(NumberOrZero(held) - NumberOrZero(value));
      else stored = held;
    }
    // The name is written back with its options, so the next call on the same list can apply them
    // again.
    codes[i] = LineName(codes.at(i)) + QLatin1Char('=') + stored;
  }
}

Outcome TelematicReader::LoadCodeMap(const QString& path, QStringList* lines) {
  bool read = false;
  const QStringList found = FileLines(path, &read);
  if (!read) return Outcome::Failure(QStringLiteral("Impossibile leggere il file ") + QDir::toNativeSeparators(path));
  // The lines are handed over after the last one has passed, so a damaged map leaves the caller's
  // list as it was. Blank lines are accepted and kept, which preserves the line positions.
  for (int i = 0; i < found.size(); ++i)
    if (HasControlBytes(found.at(i)) || (!found.at(i).trimmed().isEmpty() && !found.at(i).contains(QLatin1Char('='))))
      return DamagedLine(path, i + 1);
  *lines = found;
  return Outcome::Success();
}

void TelematicReader::FillTargets(const QStringList& codes, QStringList& targets) {
  // Pairing is by index alone, so both lists must be in the same order; the surplus of the longer
  // one is ignored.
  for (int i = 0; i < codes.size() && i < targets.size(); ++i) {
    const QString value = LineValue(codes.at(i)).trimmed();
    if (!value.isEmpty()) targets[i] = LineName(targets.at(i)) + QLatin1Char('=') + value;
  }
}

// ---- The current return file

Outcome TelematicReader::Open(const QString& path) {
  // QFile needs to be closed before it is given another name. record_ is not cleared, so Record()
  // still returns the previous record until Next succeeds.
  Close();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly))
    return Outcome::Failure(QStringLiteral("Impossibile aprire il file telematico ") + QDir::toNativeSeparators(path));
  return Outcome::Success();
}

void TelematicReader::Close() {
  if (file_.isOpen()) file_.close();
}

Outcome TelematicReader::Seek(qint64 offset) {
  // An offset equal to the file size is accepted; the following Next then reports the end.
  if (offset < 0 || offset > file_.size() || offset % kTelematicRecordLength != 0 || !file_.seek(offset))
    return DamagedRecord(file_.fileName(), offset, QStringLiteral("posizione non valida"));
  return Outcome::Success();
}

Outcome TelematicReader::Next(bool* atEnd) {
  *atEnd = file_.atEnd();
  // The end of the file is a success that leaves record_ alone, so callers must test atEnd before
  // using Record().
  if (*atEnd) return Outcome::Success();
  const qint64 offset = file_.pos();
  QString why;
  const QString record = CheckedRecord(file_.read(kTelematicRecordLength), &why);
  // After a failure record_ is still the last good record, but the file position has already moved
  // past the bytes read.
  if (record.isEmpty()) return DamagedRecord(file_.fileName(), offset, why);
  record_ = record;
  return Outcome::Success();
}

Outcome TelematicReader::ReadTelLayout(const QString& layoutPath, QStringList& list) const {
  bool read = false;
  const QStringList lines = FileLines(layoutPath, &read);
  if (!read) return Outcome::Success();
  QStringList found;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    if (line.trimmed().isEmpty()) continue;
    const QStringList parts = line.split(QLatin1Char(','));
    bool positionOk = false, lengthOk = false;
    const int position = parts.value(0).trimmed().toInt(&positionOk);
    const int length = parts.value(1).trimmed().toInt(&lengthOk);
    // The last character must lie within the record: 1899,2 ends at 1900 and passes, while 1900,2
    // ends at 1901 and is damaged. Length 0 is accepted and gives an empty value.
    if (HasControlBytes(line) || parts.size() < 4 || !positionOk || !lengthOk || position < 1 || length < 0 ||
        position + length - 1 > kTelematicRecordLength)
      return DamagedLine(layoutPath, i + 1);
    // The name is everything after the third comma, so it may contain commas itself. The third
    // field is not used here.
    found << line.section(QLatin1Char(','), 3).trimmed() + QLatin1Char('=') + RecordText(record_, position, length);
  }
  list << found;
  return Outcome::Success();
}

}  // namespace crv
