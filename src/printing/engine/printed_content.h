#pragma once
// What a definitive print read of one row it printed (a journal entry, a VAT
// document), field by field. At the marking, under the write lock, the row is
// read again into the same shape: if it differs, another workstation changed
// or deleted it while the pages went out, and the print marks nothing. Rows
// of the print's range that another workstation posted meanwhile are found
// under the same lock (NoneLeftUnprinted).
//
// The sentences of a definitive print overtaken by another workstation are
// here, each refusal of the kind FailureKind::Changed that a row changed
// since an operator saw it carries (data/row_as_seen.h).
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

class PrintedContent {
 public:
  PrintedContent& operator<<(const QString& field);
  PrintedContent& operator<<(double number);
  QByteArray Take();

 private:
  QByteArray text_;
};

// The refusals of a print another workstation overtook (ChangedSinceSeen):
// rows of the print changed, deleted or added meanwhile;
Outcome PrintChangedMeanwhile();
// rows of the print marked on the book meanwhile;
Outcome RegisterMarkedMeanwhile();
// the book's numbering moved meanwhile: another workstation printed it.
Outcome BookPrintedMeanwhile();

// The content read again at the marking against the printed one.
Outcome SameAsPrinted(const QByteArray& printed, const QByteArray& now);

// After the print marked every row it printed, in the same transaction:
// `countSql` counts the rows of its range it would print now (the rows not
// yet on the book); any is one another workstation posted, or moved into
// the range, while the pages went out, and numbered after these pages it
// would break the book's order: refused (PrintChangedMeanwhile).
Outcome NoneLeftUnprinted(TMAdoConnection& db, const QString& countSql, const QVariantList& params);

}  // namespace crv
