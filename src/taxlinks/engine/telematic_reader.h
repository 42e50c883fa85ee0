#pragma once
#include <QFile>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

// The tax agency's telematic return files: records of exactly 1900 bytes
// (the last two CR LF), addressed by the byte offset of their first byte.
// A return is a B record (the frontispiece of one taxpayer) and that
// taxpayer's data records up to the next B or the Z record.
inline constexpr int kTelematicRecordLength = 1900;
// A file shorter than three records holds no return.
inline constexpr qint64 kTelematicMinimumSize = 3 * kTelematicRecordLength;

// The reading state of one import or calculation: the return file being
// read with its last record, the struct folder of the layouts and code
// maps, the model kind ("UNI", "U50", "U60", "U61" or empty) and whether
// the return being computed states its amounts in euro. The calculations
// from a return and the import receive it; nothing of it is process-wide.
class TelematicReader {
 public:
  TelematicReader() = default;
  TelematicReader(const TelematicReader&) = delete;
  TelematicReader& operator=(const TelematicReader&) = delete;

  QString structFolder;
  QString modelKind;
  bool euroReturn = false;

  // ---- Folder search
  // Appends "path ; yy ; offset" for every return of every accepted file
  // below path (a folder, optionally ending in a mask). The list is not
  // cleared first. Files that do not read are skipped. The search tells its
  // advance on a window of its own.
  static void SearchTelematicFiles(const QString& path, QStringList& list, bool subFolders, const QString& taxCode,
                                   const QString& model, const QString& year, bool optimised,
                                   const RunProgress& progress = {});
  static bool IsCandidateFile(const QString& path, bool optimised);
  // Appends the entries of the file's matching returns; true when one was
  // added. A file that does not read whole adds nothing.
  static bool ScanTelematicFile(const QString& path, QStringList& list, const QString& taxCode, const QString& model,
                                const QString& year);

  // ---- Values by field code
  // Fills the code list's values (CODE[/IF,KEY,VALUE|/INC|/DEC]=) from the
  // record: the value after the first occurrence of a code of codeWidth.
  static void ExtractByCodes(const QString& record, QStringList& codes, int codeWidth, int valueWidth);
  // A code map file (CODE[/options]=TARGET lines); a line without "=" or
  // with control bytes is damaged and named.
  static Outcome LoadCodeMap(const QString& path, QStringList* lines);
  // The i-th target gets the trimmed value of the i-th code when not empty.
  static void FillTargets(const QStringList& codes, QStringList& targets);

  // ---- The current return file
  // Opens the file; a file that cannot be opened fails naming it.
  Outcome Open(const QString& path);
  void Close();
  bool IsOpen() const { return file_.isOpen(); }
  QString FileName() const { return file_.fileName(); }
  qint64 Size() const { return file_.size(); }
  qint64 Position() const { return file_.isOpen() ? file_.pos() : 0; }
  // Moves to a byte offset; an offset outside the file or not at a record's
  // start fails naming file and offset.
  Outcome Seek(qint64 offset);
  // Reads the next record into Record(); atEnd at the end of the file. A
  // torn record (fewer than 1900 bytes, or no CR LF at its end) or one of
  // no record kind fails naming file, record and offset.
  Outcome Next(bool* atEnd);
  const QString& Record() const { return record_; }
  void SetRecord(const QString& record) { record_ = record; }

  // Appends name=value from the current B record by the layout file
  // (pos,len,type,name lines); nothing when the file is missing. A line
  // not of that form fails naming file and line.
  Outcome ReadTelLayout(const QString& layoutPath, QStringList& list) const;

 private:
  QFile file_;
  QString record_;
};

// Fields of a record by 1-based position and length.
inline QString RecordText(const QString& record, int position, int length) { return record.mid(position - 1, length); }
// The taxpayer's tax code of a B or data record, trimmed.
inline QString RecordTaxCode(const QString& record) { return RecordText(record, 2, 16).trimmed(); }

}  // namespace crv
