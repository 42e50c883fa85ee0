#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct AutoEntry;

// Posts an automatic journal entry (PostAutoEntry, ledger/engine/
// auto_postings.h) once its parts agree (document_agreement.h): the
// procedures that post entries without a window (year-end, payroll,
// payment tables) go through here. An empty entry, or one the post itself
// refuses, is left to PostAutoEntry's own answer.
Outcome PostAgreeingAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* iddoc = nullptr);

}  // namespace crv
