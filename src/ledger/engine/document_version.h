#pragma once
// Where a writer's change of a stored document travels, the latest stamp
// a document bore, and the writes of a received package. The version
// itself is stepped by the edit a writer opens on the document
// (DocumentEdit, document_edit.h).
#include <QVariant>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Where what a writer changed travels: with the document (a change of its
// own rows marks it for the next transfer export exactly as its own save
// marks that header), or apart from it (a payment settling its
// instalments travels as the paying entry, and the receiver settles the
// document by it: the document is not sent again, it may stand on the
// receiver's stamped books).
enum class ChangeTravels { WithTheDocument, Apart };

// The latest change stamp of the document's headers (null when it has
// none), read by a writer before it posts the document again under its id.
Outcome LatestDocumentStamp(CompanyContext& company, qint64 iddoc, QVariant* stamp);

// For the length of a scope, the company's writes are those of a received
// package (CompanyContext::WritesReceived): what the import writes keeps
// the stamps and marks it came with.
class WritingReceived {
 public:
  explicit WritingReceived(CompanyContext& company);
  ~WritingReceived();
  WritingReceived(const WritingReceived&) = delete;
  WritingReceived& operator=(const WritingReceived&) = delete;

 private:
  CompanyContext& company_;
  bool was_;
};

}  // namespace crv
