#pragma once
// The documents of a received transfer held, before anything is written,
// to the one rule every writer of this company holds its own documents to
// (entry/engine/document_agreement.h), in the receiver's own year; and the
// columns the import writes from a document's date as the receiver's
// writers give them, never as the sender wrote them.
#include <QMap>
#include <QString>

#include "entry/engine/document_agreement.h"

namespace crv {

class TMAdoConnection;
struct TransferRow;

// What the documents of a package answer to the rule. A document the rule
// refuses is one the receiver cannot take: it is left out alone, named,
// and the rest of the package is imported (the sender, which holds its
// packages to the same check, leaves it unmarked, so that it travels again
// once mended). A package whose lines move too much, or that cannot be
// read, is refused whole.
struct PackageDocumentsCheck {
  FailureText packageFault;       // "" when the package as a whole is sound
  QMap<qint64, QString> refused;  // the sender's ids refused, each with its first fault
  // The package's fault, else the fault of the lowest id refused; empty
  // when there is none.
  FailureText First() const;
};

// Each received document built from the package's rows (MOVIVA with its
// RIGIVA, GIOCON and MOVCON, COMPTER and NEWPART of the same IDDOC, the
// causal and withholding code they name from the package's CAUIVA and
// CODRIT) by the one reader of stored parts (StoredPartsReader) and run
// through the rule in IDDOC order; a large package is read in two slices
// of ids at once. The journal lines of the whole package must also stay
// within kLargestPackageMovement. Faults read "tabella T, colonna C, riga
// K: what".
PackageDocumentsCheck CheckTransferDocuments(TMAdoConnection& received, const PostingYear& year);

// The receiver's year as its company file holds it (PARACON "01"), for a
// check that has the file and no context.
PostingYear ReceiverPostingYear(TMAdoConnection& company);

// ANNO, MESE and OKFISC of a MOVIVA, GIOCON or MOVCON row (MOVIVA: ANNO
// and MESE) as this company's writers give its DATREG in year; OKINI is
// kept only where the rule lets an entry open the year (its date the
// first day of its fiscal year). Other rows are left as they are.
void SetReceiverDatedColumns(TransferRow& row, const PostingYear& year);

}  // namespace crv
