#pragma once
// The renumbering of the purchase protocols of one activity and register
// section: from a date to the end of the year the documents not yet printed
// on the register take consecutive numbers from a chosen one, in order of
// registration, and carry the new number into every record that repeats it
// (the journal description, and the side records whose tables the
// description of the side records names as repeating it:
// ledger/engine/side_record_kinds.h). One transaction: cancelled, refused or failed, nothing changes.
#include <QDate>
#include <QString>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "ledger/engine/left_documents.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The changed documents: IDDOC, DATREG, OLDNRPROT, NRPROT, CODANA, DES,
// NRDOC, SERIE, DATDOC, TOTFATT.
void DefineRenumberedList(TMemDataSet& list);

struct RenumberingRequest {
  QString activity, section;
  int year = 0;
  QDate from;
  qint64 firstNumber = 1;
};

struct RenumberingResult {
  qint64 nextNumber = 0;  // the first number left free
  int changed = 0;
  bool cancelled = false;  // progress.Stopped() said so between documents
  // Documents the run did not renumber, each with why: an official book
  // printed their entry, or another operator holds them.
  LeftDocuments left;
};

// The caller holds the company lock. A document without a protocol keeps
// it and uses no number; a printed one (OKBOLL -1) is left out; one
// whose journal entry is printed (its description repeats the number) or
// that another operator holds keeps its number as a printed one does, and
// is listed in the result's left. A number
// given that a printed document of the range already carries refuses the
// whole run with the text and, on its second line, the number and that
// document. After the run PROGSEZ.NRPROT of the section is the last number
// given. Steps the progress once per document.
Outcome RenumberPurchaseProtocols(CompanyContext& company, const RenumberingRequest& request, TMemDataSet& changed,
                                  const RunProgress& progress, RenumberingResult* result);

// The documents the run would visit (for the progress bar).
Outcome CountRenumberedDocuments(CompanyContext& company, const RenumberingRequest& request, int* count);

}  // namespace crv
