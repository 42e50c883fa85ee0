#pragma once
// The one step of a stored document's version (document_as_seen.h) by a
// writer of its parts other than the document's own save: a payment or a
// reversal settling its instalments, its withholding's payment data, the
// paid mark of an invoice, the link to its self-invoice, its protocol
// renumbered, the document posted again under its id. Inside the writer's
// transaction, one update by key of the header the transfer selects the
// document by (MOVIVA, or GIOCON for a journal entry alone): VAROP and the
// change stamp (NextChangeStamp) move. A change of the document's own rows
// marks it for the next transfer export exactly as its own save marks that
// header (CRV_CHANGED_ROW_TRANSFER_MARK), so that what changed travels; a
// payment settling its instalments travels apart, as the paying entry, and
// the receiver settles the document by it: the document is not sent again
// (it may stand on the receiver's stamped books). A window that shows the
// document then finds it changed at its Varia (and shows it again) or at
// its save (refused).
// While a transfer import writes what it received (WritesReceived) the
// document keeps the stamps and marks it came with: the import runs with
// the company to itself, and what it received is not sent back.
#include <QVariant>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Where what a writer changed travels: with the document, or apart from it.
enum class ChangeTravels { WithTheDocument, Apart };

// pastStamp, when given, is a stamp the document bore before it was
// posted again under its id: the new one comes after it too.
Outcome StepDocumentVersion(CompanyContext& company, qint64 iddoc,
                            ChangeTravels travels = ChangeTravels::WithTheDocument,
                            const QVariant& pastStamp = QVariant());

// The latest change stamp of the document's headers (null when it has
// none), read by a writer before it posts the document again under its id.
Outcome LatestDocumentStamp(CompanyContext& company, qint64 iddoc, QVariant* stamp);

// For the length of a scope, the company's writes are those of a received
// package (CompanyContext::WritesReceived).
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
