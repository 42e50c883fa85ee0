#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The print and VAT-calculation status that postings lower. Official prints
// record their state per year and month in FLAGVALUE ("STP." + print code +
// "." + month: 3 printed definitively, 2 changed after printing), the VAT
// calculation per period ("IVA.CALC." + period, -1 to repeat). A posting
// remembers the period it touched here and lowers, from that period to the
// end of the year, every print state to 2 (never below) and raises every
// calculation flag.
//
// The remembered period is one copy for the process: a writer marks (by
// IDDOC, or directly with the Set routines) and invalidates within one call
// before the next posting starts. Every invalidation is written whole or not
// at all (its own nested transaction level).
class IAutoMarker {
 public:
  // Remembers the registration year and month of the journal entry; false
  // when the entry does not exist or cannot be read.
  bool MarkJournalPeriod(CompanyContext& company, qint64 iddoc);
  // Remembers register, registration year and month of the VAT document,
  // then the VAT year and period of its first VAT line; true only when that
  // line exists.
  bool MarkVatPeriod(CompanyContext& company, qint64 iddoc);

  // What the writers set before they invalidate with IDDOC 0.
  void SetJournalPeriod(const QString& year, int month);
  void SetVatDocumentPeriod(const QString& tiporeg, const QString& year, int month,
                            const QString& vatYear, int vatPeriod);

  // Lowers STP.GIOCON from the journal month to 12 (marks iddoc first when
  // it is above 0).
  Outcome InvalidateJournalPrints(CompanyContext& company, qint64 iddoc);
  // From the VAT period to 13: IVA.CALC := -1, lowers STP.PROSPIVA and
  // STP.RIEPIVA; then IVA.SAVEFISC := -1. All in the VAT year.
  Outcome InvalidateVatCalculations(CompanyContext& company, qint64 iddoc);
  // Lowers the register prints of the remembered register (and, with a
  // single register, of all three and UNIART39) from the registration month
  // to 12.
  Outcome InvalidateVatRegisterPrints(CompanyContext& company, qint64 iddoc);

  // Forgets everything remembered.
  void Clear();

  // What is remembered (read by the tests).
  const QString& RegisterKind() const { return register_; }
  const QString& Year() const { return year_; }
  int RegistrationMonth() const { return month_; }
  const QString& VatYear() const { return vatYear_; }
  int VatPeriod() const { return vatPeriod_; }
  int JournalMonth() const { return journalMonth_; }

 private:
  QString register_;
  QString year_;
  int month_ = 0;
  QString vatYear_;
  int vatPeriod_ = 0;
  int journalMonth_ = 0;
};

// The process's marker.
extern IAutoMarker AutoMarker;

// The state of a print whose period changed after printing: lowering never
// goes below it.
constexpr int kPrintChangedState = 2;

}  // namespace crv
