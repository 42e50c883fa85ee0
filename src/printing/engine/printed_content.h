#pragma once
// What a definitive print read of one row it printed (a journal entry, a VAT
// document), field by field. At the marking, under the write lock, the row is
// read again into the same shape: if it differs, another workstation changed
// or deleted it while the pages went out, and the print marks nothing.
#include <QByteArray>
#include <QString>

#include "common/outcome.h"

namespace crv {

class PrintedContent {
 public:
  PrintedContent& operator<<(const QString& field);
  PrintedContent& operator<<(double number);  // every digit: a cent changed is a change
  QByteArray Take();

 private:
  QByteArray text_;
};

extern const char* const kPrintChangedMeanwhile;

// The content read again at the marking against the printed one.
Outcome SameAsPrinted(const QByteArray& printed, const QByteArray& now);

}  // namespace crv
