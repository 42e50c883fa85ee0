#include "ledger/engine/period_marks.h"

#include <QStringList>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/company_flags.h"

namespace crv {

namespace {

QString MarkMonthDigits(int n) {
  const QChar digits[] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
  return QString(digits, 2);
}

void KeepEarliest(int* kept, int month) {
  if (*kept == 0 || month < *kept) *kept = month;
}

// The stamp and operator that every row lowered or raised by one
// application carries: read once, not once per statement.
struct MarkStamp {
  QString now;
  QString op;
};

// Lowers each "STP.<code>.<mm>" of the codes for the months from..to. The
// names of one code are one range of the key (ANNO, FLAGNAME): a single
// seek per code, where a list of names would probe every month, though
// most of them have no row. A name of the range is a month when it is as
// long as its bounds and ends in two digits (FLAGNAME compares without
// case, as the names' own equality does).
Outcome LowerPrints(CompanyContext& company, const MarkStamp& stamp, const QString& year, int from, int to,
                    std::initializer_list<const char*> codes) {
  if (from > to) return Outcome::Success();
  Prepared lower(company.Connection(),
                 QStringLiteral("UPDATE FLAGVALUE SET VALNUM = max(?1, VALNUM - 1), VALSTR = '', DATULTAGG = ?2, "
                                "CODOP = ?3 WHERE ANNO = ?4 AND FLAGNAME BETWEEN ?5 AND ?6 AND "
                                "length(FLAGNAME) = length(?5) AND substr(FLAGNAME, -2) GLOB '[0-9][0-9]' AND "
                                "VALNUM > ?1"));
  const QString first = MarkMonthDigits(from), last = MarkMonthDigits(to);
  for (const char* code : codes) {
    const QString prefix = QLatin1String("STP.") + QLatin1String(code) + QLatin1Char('.');
    lower.Add(qint64(kPrintChangedState)).Add(stamp.now).Add(stamp.op).Add(year).Add(prefix + first);
    if (!lower.Add(prefix + last).Run()) return Outcome::Failure(lower.Error());
  }
  return Outcome::Success();
}

// The register prints of the register (with a single register, of all
// three and UNIART39) from the month to 12.
Outcome LowerRegisterPrints(CompanyContext& company, const MarkStamp& stamp, const QString& tiporeg,
                            const QString& year, int month) {
  const bool single = company.Paracon().OKREGUNI;
  if (tiporeg == QLatin1String("1") || single)
    if (Outcome r = LowerPrints(company, stamp, year, month, 12, {"ACQ", "BROGL_ACQ"}); !r) return r;
  if (tiporeg == QLatin1String("2") || single)
    if (Outcome r = LowerPrints(company, stamp, year, month, 12, {"VEN", "BROGL_VEN"}); !r) return r;
  if (tiporeg == QLatin1String("3") || single)
    if (Outcome r = LowerPrints(company, stamp, year, month, 12, {"COR", "BROGL_COR"}); !r) return r;
  if (single)
    if (Outcome r = LowerPrints(company, stamp, year, month, 12, {"UNIART39"}); !r) return r;
  return Outcome::Success();
}

// From the VAT period to 13: IVA.CALC := -1, and IVA.SAVEFISC := -1 after
// them, in one statement; the settlement prints lowered. All in the VAT
// year.
Outcome RaiseVatCalculations(CompanyContext& company, const MarkStamp& stamp, const QString& vatYear, int period) {
  QStringList raised;
  for (int p = period; p <= 13; ++p) raised << QStringLiteral("IVA.CALC.") + MarkMonthDigits(p);
  raised << QStringLiteral("IVA.SAVEFISC");
  if (Outcome r = SetCompanyFlagsBool(company, vatYear, raised, true); !r) return r;
  return LowerPrints(company, stamp, vatYear, period, 13, {"PROSPIVA", "RIEPIVA"});
}

}  // namespace

void PeriodMarks::Journal(const QString& year, int month) {
  if (year.isEmpty() || month < 1 || month > 12) return;
  KeepEarliest(&journalMonths[year], month);
}

void PeriodMarks::VatRegister(const QString& tiporeg, const QString& year, int month) {
  if (tiporeg.isEmpty() || year.isEmpty() || month < 1 || month > 12) return;
  KeepEarliest(&registerMonths[{tiporeg, year}], month);
}

void PeriodMarks::VatCalculation(const QString& vatYear, int period) {
  if (vatYear.isEmpty() || period < 1 || period > 13) return;
  KeepEarliest(&vatPeriods[vatYear], period);
}

void PeriodMarks::Add(const PeriodMarks& other) {
  for (auto it = other.journalMonths.begin(); it != other.journalMonths.end(); ++it) Journal(it.key(), it.value());
  for (auto it = other.registerMonths.begin(); it != other.registerMonths.end(); ++it)
    VatRegister(it.key().first, it.key().second, it.value());
  for (auto it = other.vatPeriods.begin(); it != other.vatPeriods.end(); ++it) VatCalculation(it.key(), it.value());
  savedYears.unite(other.savedYears);
}

bool PeriodMarks::IsEmpty() const {
  return journalMonths.isEmpty() && registerMonths.isEmpty() && vatPeriods.isEmpty() && savedYears.isEmpty();
}

bool MarkJournalPeriodOf(CompanyContext& company, qint64 iddoc, PeriodMarks& marks) {
  Prepared read(company.Connection(), QStringLiteral("SELECT DATREG FROM GIOCON WHERE IDDOC = ?"));
  if (!read.Query({iddoc}) || !read.Row()) return false;
  const QDate date = DateFromSql(read.Value(0));
  if (!date.isValid()) return false;
  marks.Journal(YearStr(date), date.month());
  return true;
}

bool MarkVatDocumentPeriodOf(CompanyContext& company, qint64 iddoc, PeriodMarks& marks) {
  Prepared line(company.Connection(), QStringLiteral("SELECT ANNO, MESE FROM RIGIVA WHERE IDDOC = ? AND IDRIG = 1"));
  if (!line.Query({iddoc}) || !line.Row()) return false;
  marks.VatCalculation(line.Text(0).trimmed(), line.Text(1).trimmed().toInt());
  Prepared read(company.Connection(), QStringLiteral("SELECT DATREG, TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
  if (read.Query({iddoc}) && read.Row()) {
    const QDate date = DateFromSql(read.Value(0));
    if (date.isValid()) marks.VatRegister(read.Text(1).trimmed(), YearStr(date), date.month());
  }
  return true;
}

Outcome ApplyPeriodMarks(CompanyContext& company, const PeriodMarks& marks) {
  if (marks.IsEmpty()) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  const MarkStamp stamp{SqlDateTime(company.Now()), company.OperatorCode()};
  for (auto it = marks.registerMonths.begin(); it != marks.registerMonths.end(); ++it)
    if (Outcome r = LowerRegisterPrints(company, stamp, it.key().first, it.key().second, it.value()); !r) return r;
  for (auto it = marks.vatPeriods.begin(); it != marks.vatPeriods.end(); ++it)
    if (Outcome r = RaiseVatCalculations(company, stamp, it.key(), it.value()); !r) return r;
  for (const QString& year : marks.savedYears)
    if (Outcome r = SetCompanyFlagsBool(company, year, {QStringLiteral("RED.SAVEFISC"), QStringLiteral("BIL.SAVEFISC")},
                                        true);
        !r)
      return r;
  for (auto it = marks.journalMonths.begin(); it != marks.journalMonths.end(); ++it)
    if (Outcome r = LowerPrints(company, stamp, it.key(), it.value(), 12, {"GIOCON"}); !r) return r;
  return tx.Commit();
}

}  // namespace crv
