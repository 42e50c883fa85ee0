#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <set>

#include "common/outcome.h"

namespace crv {

// A data file as a run under way sees it: read from disk when the run first
// reaches it, then changed in memory only.
struct StagedFile {
  int recordSize = 0;
  bool present = false;   // the file exists as the run leaves it
  bool replaced = false;  // erased by the run: made anew (or removed) when kept
  QByteArray bytes;
  std::set<qint64> dirty;  // records (from 0) the run wrote or deleted
  qint64 freeFrom = 0;     // no free record lies before this one (from 0)

  qint64 Count() const { return recordSize > 0 ? bytes.size() / recordSize : 0; }
  // The record n (from 1) as stored; empty when past the end.
  QByteArray Record(qint64 n) const;
  void Write(qint64 n, const QByteArray& record);
  // False when the record lies past the end.
  bool Delete(qint64 n);
  void Erase();
  // The first record (from 1) that holds no data, at most Count() + 1.
  qint64 FirstFree();
  // The first record (from 1) holding data whose text field at position
  // (length bytes) reads key in upper case; 0 when none. Each field's keys
  // are read once and kept up to date by the writes.
  qint64 FindKey(int position, int length, const QString& key);

 private:
  QString KeyOf(qint64 n, int position, int length) const;
  void ForgetKeysOf(qint64 n, const QByteArray& next);
  std::map<std::pair<int, int>, QHash<QString, qint64>> keys_;
};

// What a run writes into the declaration's data files, kept only when the
// run completes: every record written, deleted or erased goes here, and
// the files are written (each under its lock, one fsync for a file made
// anew) at the end of the outermost run; a run stopped on its bound leaves
// every file as it was. Not the records the operator saves between runs.
class StagedFiles {
 public:
  // The file's image, read from disk at the first call; null when the
  // file is there but cannot be read.
  StagedFile* Stage(const QString& path, int recordSize);
  // The image when the run has reached the file; null otherwise.
  StagedFile* Find(const QString& path);
  bool Empty() const { return files_.empty(); }
  // Bytes held for the run.
  qint64 Bytes() const;
  // Writes every file the run changed, then forgets them all.
  Outcome Commit();
  void Discard() { files_.clear(); }

 private:
  std::map<QString, StagedFile> files_;
};

}  // namespace crv
