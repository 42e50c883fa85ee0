#pragma once
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The print and VAT-calculation status that postings lower. Official prints
// record their state per year and month in FLAGVALUE ("STP." + print code +
// "." + month: 3 printed definitively, 2 changed after printing), the VAT
// calculation per period ("IVA.CALC." + period, -1 to repeat), the fiscal
// saves per year ("RED.SAVEFISC", "BIL.SAVEFISC", "IVA.SAVEFISC", -1 to
// save again).
//
// A writer says which periods it touched by adding them to a PeriodMarks
// value; ApplyPeriodMarks then lowers, from each earliest period to the end
// of its year, every print state to 2 (never below) and raises every
// calculation and save flag. A document, a run or an import that writes
// many rows gathers their marks and applies them once.
struct PeriodMarks {
  // Journal entries: earliest registration month per year (STP.GIOCON).
  QMap<QString, int> journalMonths;
  // VAT registers: earliest registration month per register ("1", "2",
  // "3"; another register lowers only the single register's prints) and
  // year.
  QMap<QPair<QString, QString>, int> registerMonths;
  // VAT calculations: earliest VAT period (1-13) per VAT year.
  QMap<QString, int> vatPeriods;
  // Years whose fiscal balance and reclassification saves are to repeat.
  QSet<QString> savedYears;

  void Journal(const QString& year, int month);
  void VatRegister(const QString& tiporeg, const QString& year, int month);
  void VatCalculation(const QString& vatYear, int period);
  void FiscalSaves(const QString& year) { savedYears.insert(year); }
  void Add(const PeriodMarks& other);
  bool IsEmpty() const;
};

// The registration year and month of the journal entry; false when the
// entry does not exist or cannot be read.
bool MarkJournalPeriodOf(CompanyContext& company, qint64 iddoc, PeriodMarks& marks);
// The register and registration month of the VAT document and the VAT year
// and period of its first VAT line; false (nothing marked) when that line
// does not exist. A line without its header marks only the calculation.
bool MarkVatDocumentPeriodOf(CompanyContext& company, qint64 iddoc, PeriodMarks& marks);

// Lowers and raises what the marks name, whole or not at all (its own
// nested transaction level). Nothing to do for empty marks.
Outcome ApplyPeriodMarks(CompanyContext& company, const PeriodMarks& marks);

// The state of a print whose period changed after printing: lowering never
// goes below it.
constexpr int kPrintChangedState = 2;

}  // namespace crv
