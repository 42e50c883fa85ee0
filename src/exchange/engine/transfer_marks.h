#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;

class TMAdoConnection;

// Documents compared per read transaction.
inline constexpr int kComparedPerRead = 1024;

// FLAGTRASF := mark on exactly the rows the closed transfer at
// sentDatabase holds that the company still has as they were copied: its
// documents (every row of every table they travel with, as
// TransferWriter::SentDocumentTables lists them) and the customers
// and suppliers it holds, and the deletions it carries
// (MarkSentDeletions). A document changed or deleted by another
// workstation since it was copied stays unmarked (*changed counts them)
// and the next export sends it as it is then; a customer or supplier
// changed since is marked changed after it was sent (kMarkChangedSent),
// which the next export sends. With the marks, the flag naming transfer
// as the last one sent.
//
// copiedAfter: OtherCommitsSeen of the company's connection read before
// the copy began. When no one else committed since, the copies are the
// company's rows and nothing is compared. Otherwise each document's rows
// are digested (see AddDocumentDigests), the copies' once, the company's
// in short read transactions of kComparedPerRead documents. The marks are
// one write transaction whose first statement writes: when no one else
// committed since the copy (or since the comparison began) it only sets
// the marks, otherwise it digests the company's rows again inside itself
// (read-only connections of their own share the documents, see
// AddDocumentDigestsInParallel) against the copies' digests already in
// memory: the write holds the others for one read of the sent rows,
// whatever they committed. The customers and suppliers sent are compared
// row by row, by statement. failing is asked inside the write, before its
// commit: true rolls it back.
//
// progress gets the phase "Confronto dei movimenti trasferiti" for the
// comparison, then "Marcatura dei movimenti trasferiti" as the write
// begins.
Outcome MarkTransferred(CompanyContext& company, int kind, int mark,
                        const QString& sentDatabase, const QString& transfer, qint64 copiedAfter,
                        const RunProgress& progress, const std::function<bool()>& failing, int* changed);

}  // namespace crv
