#pragma once
// The VAT summary register of a month or a quarter: the taxable amounts,
// VAT and deductible VAT of the period by activity, register, section, kind
// of VAT row and VAT code, as the 80-character lines of the printed grid.
// A definitive print advances the register's progressives (activity "*",
// register "R", or "7" on the single register of art. 39, section "*") and
// the multi-company book, only once its pages went out and only while the
// period still holds what they show; it marks no document.
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "printing/engine/official_book_store.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// 0 on screen, 1 trial, 2 definitive, 3 definitive on the single register.
struct SummaryRegisterChoice {
  QString ANNO;
  int period = 1;          // month 1-12, or quarter 1-4 when quarterly
  bool quarterly = false;
  int TIPOSTAMPA = 0;
  QString CODREG;
  // Where the pages run on from; a definitive print's read as it begins.
  TBookStart start;
};

QStringList SummaryPeriodNames(bool quarterly);
QString SummaryRegisterCode(int tipostampa);
// The last day of the period (February as the calendar has it).
QDate SummaryPeriodEnd(int year, int period, bool quarterly);
// The first period whose end is after the last printed date; `current`
// when there is none.
int ProposedSummaryPeriod(const QDate& lastPrinted, int year, bool quarterly, int current);
QString SummaryRegisterTitle(const SummaryRegisterChoice& choice);

// The progressives of the register a definitive print continues ("R", or
// "7" on the single register).
TRecSezionali SummaryRegisterBookKey(const SummaryRegisterChoice& choice);
// Reads where a definitive print of the choice starts, the multi-company
// book's used pages included.
Outcome ReadSummaryRegisterStart(CompanyContext& company, TMAdoConnection* global, SummaryRegisterChoice* choice);

// The lines of the period (none for an empty period).
Outcome BuildSummaryRegisterLines(CompanyContext& company, const SummaryRegisterChoice& choice, QStringList* lines);

// After a definitive print's pages went out: printedLines are the lines
// the pages carry. In the storing transaction the period's lines are built
// again: another workstation's posting, change or deletion in the period
// since they were built refuses the store (PrintChangedMeanwhile), as does
// its print of the register since the start; nothing is stored then.
Outcome StoreSummaryRegisterPrint(CompanyContext& company, TMAdoConnection* global,
                                  const SummaryRegisterChoice& choice, const QStringList& printedLines,
                                  int pagesPrinted);

}  // namespace crv
