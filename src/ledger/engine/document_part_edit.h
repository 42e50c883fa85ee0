#pragma once
// A row a document owns changed beside the document's own windows: a
// register over a side table whose rows hang on their document's IDDOC
// (the accruals register over RATEI) writes each such row inside the
// owner's edit (document_edit.h), as the document's own save writes it.
// Opened inside the writer's transaction before the row is written:
//
//   DocumentPartEdit part(company, "RATEI", iddoc);
//   if (!part.Opened()) return part.Refusal();
//   ...                                  // the row written, or removed
//   if (Outcome r = part.Written(); !r) return r;      // or Removed()
//
// The row is changed only as the document allows its parts no book shows
// (BookContent::None): another operator's mark on the document refuses it
// (FailureKind::Held). Closing steps the document's version, so that a
// window showing it finds it changed and its save does not write its own
// copy of the row back, and marks it for the next transfer, which carries
// its side rows with it. A row whose IDDOC is no document's (an item typed
// in the register, with a reference of its own) has nothing to refuse and
// nothing to step.
#include <QString>

#include "common/outcome.h"
#include "ledger/engine/document_edit.h"

namespace crv {

class CompanyContext;

// Whether the table's rows hang on their document's IDDOC (a side table of
// side_record_kinds.h whose IDDOC is its document's, or a purchase's asset
// cards).
bool IsDocumentPartTable(const QString& table);

class DocumentPartEdit {
 public:
  DocumentPartEdit(CompanyContext& company, const QString& table, qint64 iddoc);
  DocumentPartEdit(const DocumentPartEdit&) = delete;
  DocumentPartEdit& operator=(const DocumentPartEdit&) = delete;

  bool Opened() const { return edit_.Opened(); }
  Outcome Refusal() const { return edit_.Refusal(); }
  qint64 Iddoc() const { return edit_.Iddoc(); }

  // The row written: the document's version steps.
  Outcome Written();
  // The row removed: the document's link flag of each kind the table holds
  // is cleared when none of that kind's rows is left on the document (so
  // its window no longer asks for a record that is gone), then the version
  // steps.
  Outcome Removed();

 private:
  CompanyContext& company_;
  QString table_;
  DocumentEdit edit_;
};

}  // namespace crv
