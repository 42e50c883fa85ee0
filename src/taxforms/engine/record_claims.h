#pragma once
#include <QString>

namespace crv {

// Record numbers handed out as free to one holder (a run adding records),
// kept from every other holder in this or any other process until this
// object ends (the run's commit is over, or the run dropped): each number is
// a lock on one byte of the hidden file ".<file>.claims" beside the data
// file, which the kernel lets go with the process, so a killed run claims
// nothing. The file goes with the last holder.
class RecordClaims {
 public:
  explicit RecordClaims(QString dataPath);
  ~RecordClaims();
  RecordClaims(const RecordClaims&) = delete;
  RecordClaims& operator=(const RecordClaims&) = delete;

  // Claims record n for this holder; false when another holds it (or the
  // folder cannot be written: the number is then the holder's all the same,
  // as nobody else can claim it there either).
  bool Claim(qint64 n);

  static QString PathFor(const QString& dataPath);
  // Removes the claims file of the data file when nobody claims anything in
  // it (left by a killed holder).
  static void RemoveIfFree(const QString& dataPath);

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace crv
