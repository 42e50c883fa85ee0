#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;

class TMAdoConnection;

// FLAGVALUE rows (year "*") of a sent transfer whose marks are not all
// written yet: VALSTR its file name (empty once they all are) and VALNUM
// how many of its rows are marked (in the order the marks take them); the
// kind it was made by in VALNUM of the second.
inline constexpr char kMarkingTransferFlag[] = "TRASF.MARCATURA";
inline constexpr char kMarkingKindFlag[] = "TRASF.MARCATURA.TIPO";

// The rows the first write of the marks takes: an export of a few
// documents is marked in one write, whole.
inline constexpr int kFirstMarkedRows = 1024;

// What the marks of one transfer came to.
struct TransferMarks {
  bool sent = false;  // the first write committed: the transfer is sent
  int changed = 0;    // documents left unmarked, changed since they were copied
};

// FLAGTRASF := the kind's mark on exactly the rows the closed transfer at
// sentDatabase holds that the company still has as they were copied: the
// customers and suppliers it holds, its documents (every row of every
// table they travel with, as TransferWriter::SentDocumentTables lists
// them) and the deletions it carries (MarkSentDeletions), each marked
// document recorded as sent in its version (RecordSentVersions). A
// document changed or deleted by another workstation since it was copied
// stays unmarked (changed counts them) and the next export sends it as it
// is then (a deletion is recorded for it, RecordDeletionsOfSent); a
// customer or supplier changed since is marked changed after it was sent
// (kMarkChangedSent), which the next export sends.
//
// The marks are written in short write transactions, each of a run of
// rows, in the order: customers, suppliers, then the documents and
// deletions by id. The first, of kFirstMarkedRows, also records transfer as
// the last one sent (kLastSentTransferFlag): from its commit the transfer
// is sent. Each records how far the marks went (kMarkingTransferFlag) and
// the last one clears it: marks a dead process left unfinished are written
// by CompleteTransferMarks. Each later write takes as many rows as keep its
// statements near ten milliseconds (a few tens while no one else writes),
// whatever the size of the transfer or of the company: the other
// workstations' saves wait little more than that.
//
// copiedAfter: OtherCommitsSeen (transfer_tables.h) of the company's
// connection read before the copy began. While no one else committed
// since, the copies are the company's rows and nothing is compared. Otherwise each write compares
// the rows it marks, inside itself (no one else commits meanwhile), by
// their digests (AddDocumentDigests) against those of the copies, read
// from the transfer outside the company's writes; customers and suppliers
// by statement, row by row.
//
// failing is asked inside the first write, before its commit: true rolls
// it back and nothing is marked. between is called after each write but
// the last (the transfer is sent, some of its marks are still to come).
// progress gets the phase "Marcatura dei movimenti trasferiti" before the
// first write begins and a step per row after each commit.
Outcome MarkTransferred(CompanyContext& company, int kind, const QString& sentDatabase, const QString& transfer,
                        qint64 copiedAfter, const RunProgress& progress, const std::function<bool()>& failing,
                        const std::function<void()>& between, TransferMarks* marks);

// The marks of a sent transfer that a dead export left unfinished,
// written from where it stopped, its rows compared to the company's as
// they are now: the transfer, in the company folder, is read again. A
// transfer no longer there leaves its unmarked rows to the next export.
// Under the export's locks, before anything is selected or marked.
Outcome CompleteTransferMarks(CompanyContext& company, const QString& companyFolder);

}  // namespace crv
