#pragma once
// The unlock of the marks a definitive print wrote, for one register from a
// date to the end of the year, so that the period can be corrected and
// printed again: MOVIVA.OKBOLL of a VAT register (activity and section;
// takings always section "A"), GIOCON.OKBOLL of the journal, or the page,
// place and mark of every document on the single register of art. 39. The
// books' progressives stay as they are.
#include <QDate>
#include <QString>
#include <functional>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct UnlockChoice {
  int mode = 0;  // 1 purchases, 2 issued invoices, 3 takings, 4 journal, 5 single register
  QString CODATT, NRSEZ, ANNO;
  QDate DAT1;
};

extern const char* const kUnlockFailed;

// All rows in one transaction or none (any failure: kUnlockFailed); step
// hears each row unlocked with the total first asked (total, then 1..n).
Outcome UnlockPrintMarks(CompanyContext& company, const UnlockChoice& choice, int* unlocked,
                         const std::function<void(int done, int total)>& step = {});

}  // namespace crv
