/*
 * Remembers the period a posting touched, then marks that period and the later ones of the year as
 * out of date in FLAGVALUE. The period comes from GIOCON, MOVIVA and RIGIVA by IDDOC, or directly
 * from the Set routines when the invalidations run with IDDOC 0. Journal and VAT document share
 * one remembered year, so marking one replaces the year the other would use; invalidate before
 * marking again. Each invalidation checks its period first, then does its updates inside one
 * nested transaction.
 */
#include "ledger/engine/auto_marker.h"

#include <QStringList>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "data/prepared_statements.h"

namespace crv {

IAutoMarker AutoMarker;

namespace {

// The zero padding is part of the key: month 5 must give "05" to match a FLAGNAME such as
// "STP.GIOCON.05".
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

Outcome NothingToMark() {
  return Outcome::Failure(QStringLiteral("Periodo da aggiornare non determinato"));
}

// Lowers each "STP.<code>.<mm>" of the codes for the months from..to, in
// one statement (a posting lowers dozens of print states, most of them
// without a row).
Outcome LowerPrints(CompanyContext& company, const QString& year, int from, int to,
                    std::initializer_list<const char*> codes) {
  QStringList marks;
  // The order of the values follows the placeholders: floor, stamp, operator and year, then the
  // names of the IN list, then the floor again for the last condition. A state of 3 becomes max(2,
  // 2) = 2; rows at 2 or below are not touched and keep their stamp and operator.
  QVariantList values{kPrintChangedState, SqlDateTime(company.Now()), company.OperatorCode(), year};
  for (int m = from; m <= to; ++m)
    for (const char* code : codes) {
      marks << QStringLiteral("?");
      // Months 11 to 12 with codes ACQ and BROGL_ACQ give four names, from "STP.ACQ.11" to
      // "STP.BROGL_ACQ.12".
      values << QStringLiteral("STP.%1.%2").arg(QLatin1String(code), TwoDigits(m));
    }
  // A start month above the end month leaves no names, hence nothing to update.
  if (marks.isEmpty()) return Outcome::Success();
  values << kPrintChangedState;
  Prepared lower(company.Connection(),
                 QStringLiteral("UPDATE FLAGVALUE SET VALNUM = max(?, VALNUM - 1), VALSTR = '', DATULTAGG = ?, "
                                "CODOP = ? WHERE ANNO = ? AND FLAGNAME IN (%1) AND VALNUM > ?")
                     .arg(marks.join(QStringLiteral(", "))));
  if (!lower.Execute(values)) return Outcome::Failure(lower.Error());
  return Outcome::Success();
}

}  // namespace

void IAutoMarker::Clear() { *this = IAutoMarker(); }

bool IAutoMarker::MarkJournalPeriod(CompanyContext& company, qint64 iddoc) {
  // Zeroed before the read, so that after a failure InvalidateJournalPrints with IDDOC 0 refuses
  // instead of using an older month. The year keeps its earlier value.
  journalMonth_ = 0;
  Prepared read(company.Connection(), QStringLiteral("SELECT DATREG FROM GIOCON WHERE IDDOC = ?"));
  if (!read.Query({iddoc}) || !read.Row()) return false;
  const QDate date = DateFromSql(read.Value(0));
  if (!date.isValid()) return false;
  year_ = YearStr(date);
  journalMonth_ = date.month();
  return true;
}

bool IAutoMarker::MarkVatPeriod(CompanyContext& company, qint64 iddoc) {
  // The year is not reset here: the zero month is what stops a register invalidation from using a
  // year left by an earlier document.
  register_.clear();
  month_ = 0;
  vatYear_.clear();
  vatPeriod_ = 0;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT DATREG, TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return false;
    // A missing MOVIVA row is no failure at this point. Register and month stay empty, which
    // InvalidateVatRegisterPrints refuses, while the VAT period can still be read from the first
    // line.
    if (read.Row()) {
      const QDate date = DateFromSql(read.Value(0));
      register_ = read.Text(1).trimmed();
      if (date.isValid()) {
        year_ = YearStr(date);
        month_ = date.month();
      }
    }
  }
  Prepared line(company.Connection(),
                QStringLiteral("SELECT ANNO, MESE FROM RIGIVA WHERE IDDOC = ? AND IDRIG = 1"));
  // False can come after register, year and month were already filled, so a failed mark may leave
  // a partly remembered document.
  if (!line.Query({iddoc}) || !line.Row()) return false;
  vatYear_ = line.Text(0).trimmed();
  vatPeriod_ = line.Text(1).trimmed().toInt();
  return true;
}

void IAutoMarker::SetJournalPeriod(const QString& year, int month) {
  year_ = year;
  journalMonth_ = month;
}

void IAutoMarker::SetVatDocumentPeriod(const QString& tiporeg, const QString& year, int month,
                                       const QString& vatYear, int vatPeriod) {
  register_ = tiporeg;
  year_ = year;
  month_ = month;
  vatYear_ = vatYear;
  vatPeriod_ = vatPeriod;
}

Outcome IAutoMarker::InvalidateJournalPrints(CompanyContext& company, qint64 iddoc) {
  if (iddoc > 0 && !MarkJournalPeriod(company, iddoc))
    return Outcome::Failure(QStringLiteral("Registrazione di giornale non trovata"));
  // With IDDOC 0 nothing was marked above, and the test falls on what SetJournalPeriod or an
  // earlier mark left.
  if (year_.isEmpty() || journalMonth_ <= 0 || journalMonth_ > 12) return NothingToMark();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // A return before Commit leaves the level uncommitted, so no part of the change stays.
  if (Outcome r = LowerPrints(company, year_, journalMonth_, 12, {"GIOCON"}); !r) return r;
  return tx.Commit();
}

Outcome IAutoMarker::InvalidateVatCalculations(CompanyContext& company, qint64 iddoc) {
  if (iddoc > 0 && !MarkVatPeriod(company, iddoc))
    return Outcome::Failure(QStringLiteral("Primo rigo iva del documento non trovato"));
  // Periods run to 13, one past the months, so this limit differs from the 12 of the registration
  // month.
  if (vatYear_.isEmpty() || vatPeriod_ <= 0 || vatPeriod_ > 13) return NothingToMark();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QStringList periods;
  // Period 11 gives "IVA.CALC.11", "IVA.CALC.12" and "IVA.CALC.13". Unlike the print states, which
  // are only updated where a row exists, these flags are inserted when missing.
  for (int p = vatPeriod_; p <= 13; ++p) periods << "IVA.CALC." + TwoDigits(p);
  if (Outcome r = SetCompanyFlagsBool(company, vatYear_, periods, true); !r) return r;
  if (Outcome r = LowerPrints(company, vatYear_, vatPeriod_, 13, {"PROSPIVA", "RIEPIVA"}); !r) return r;
  if (Outcome r = SetCompanyFlagBool(company, vatYear_, QStringLiteral("IVA.SAVEFISC"), true); !r) return r;
  return tx.Commit();
}

Outcome IAutoMarker::InvalidateVatRegisterPrints(CompanyContext& company, qint64 iddoc) {
  if (iddoc > 0 && !MarkVatPeriod(company, iddoc))
    return Outcome::Failure(QStringLiteral("Primo rigo iva del documento non trovato"));
  if (year_.isEmpty() || month_ <= 0 || month_ > 12 || register_.isEmpty()) return NothingToMark();
  // With a single register the remembered kind no longer matters: all the branches below run.
  // Otherwise one branch at most runs, and a kind other than 1, 2 or 3 lowers nothing and still
  // succeeds.
  const bool single = company.Paracon().OKREGUNI;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (register_ == QLatin1String("1") || single)
    if (Outcome r = LowerPrints(company, year_, month_, 12, {"ACQ", "BROGL_ACQ"}); !r) return r;
  if (register_ == QLatin1String("2") || single)
    if (Outcome r = LowerPrints(company, year_, month_, 12, {"VEN", "BROGL_VEN"}); !r) return r;
  if (register_ == QLatin1String("3") || single)
    if (Outcome r = LowerPrints(company, year_, month_, 12, {"COR", "BROGL_COR"}); !r) return r;
  if (single)
    if (Outcome r = LowerPrints(company, year_, month_, 12, {"UNIART39"}); !r) return r;
  return tx.Commit();
}

}  // namespace crv
