/*
 * Settles one VAT period for the whole company on a PeriodTotalsSheet and stores the result as the
 * company row. CompanyStep loads the sheet from the previous period, the payments, the activities'
 * rows and the operator's earlier inputs, then has the totals computed, settles the F24 line and
 * saves. The activities must already be stored, because their VAT is read back from
 * IVA_LIQUIDAZIONE. The computed code decides which inputs are read, while the stored code decides
 * which activity rows are netted and where the result goes.
 */
#include "vat/engine/company_settlement.h"

#include <QStringList>
#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/sql_statement.h"
#include "ledger/engine/tax_payments.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/settlement_store.h"
#include "vat/engine/settlement_totals.h"

namespace crv {
namespace {

const QString kReadError = QStringLiteral("Errore nella lettura delle liquidazioni IVA");

// Runs a one-row query and hands each column, by the name given, to the
// sheet (Set) when a row is found; found tells whether there was one.
Outcome ReadInto(TMAdoConnection& db, PeriodTotalsSheet& sheet, const QString& sql, const QVariantList& params,
                 const QStringList& names, bool* found = nullptr) {
  // Columns are matched to names by position, so the query must select at least as many columns as
  // there are names, in the same order.
  SqlStatement st(db, sql);
  if (!st.IsValid() || !st.Bind(params)) return Outcome::FailureOr(st.LastError(), kReadError);
  const bool row = st.Step();
  // A missing row is not an error: the sheet keeps the values it had, and callers that care look
  // at found.
  if (!row && st.HasError()) return Outcome::FailureOr(st.LastError(), kReadError);
  if (found) *found = row;
  if (row)
    for (int i = 0; i < names.size(); ++i) sheet.Set(names[i], Currency::FromDouble(st.Double(i)));
  return Outcome::Success();
}

// Appended to a column list; its two parameters are the year and the period code, in that order.
const QString kCompanyRow =
    QStringLiteral(" FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*' AND PERIODO=?");

// Holds references to the sheet and the period, so both must outlive the step. It is built for a
// single Run.
class CompanyStep {
 public:
  CompanyStep(CompanyContext& company, PeriodTotalsSheet& sheet, const CompanySettlementPeriod& p)
      : company_(company), db_(company.Connection()), sheet_(sheet), p_(p),
        quarterly_(IsQuarterlyVatYear(company, p.year)),
        annual_(p.computedCode == 13 || p.computedCode == 25) {}

  Outcome Run() {
    // Defaults for the period; the steps below override them, for instance by opening LIQ_CREPREC
    // in the first period.
    sheet_.SetEditable("LIQ_CREPREC", false);
    sheet_.SetEditable("LIQ_UTICRED", true);
    sheet_.SetEditable("LIQ_UTIF24", true);
    Outcome r = CarryOver();
    if (r) r = Payments();
    if (r) r = ActivitiesVat();
    if (r) r = OperatorInputs();
    if (!r) return r;
    ComputeSettlementTotals(sheet_, CompanyInterestRate(company_, p_.year, p_.computedCode, p_.decemberAdvanceRun));
    F24Line();
    bool definitive = p_.definitive;
    // The annual settlement also counts as definitive once December is consolidated, which DEF12
    // shows with -1.
    if (annual_ && !definitive) {
      bool ok = false;
      const QVariant def12 =
          db_.SelectValue(QStringLiteral("SELECT DEF12 FROM IVA_CONSOLIDATA WHERE ANNO=?"), {p_.year}, &ok);
      if (!ok) return Outcome::FailureOr(db_.LastError(), kReadError);
      definitive = def12.toInt() == -1;
    }
    // Read after F24Line, which may have cleared the mark.
    const bool ticked = sheet_.Value("OK_MODUTIF24") != Currency();
    // Definitive wins over reopen, so an annual row stays marked while DEF12 is still set. With
    // neither, the stored mark is left alone.
    const DefinitiveMark mark =
        definitive ? DefinitiveMark::Set : p_.reopen ? DefinitiveMark::Clear : DefinitiveMark::Keep;
    return StoreSettlementRow(company_, sheet_, p_.year, kCompanySettlementActivity, p_.storedCode, mark, ticked);
  }

  // Meaningful only after Run; until F24Line is reached both flags are false.
  const CompanyF24Line& F24() const { return f24_; }

 private:
  // The previous year's credit used in F24 forms for other taxes: read from
  // the forms' archive unless the operator entered it by hand; kept as
  // loaded (and editable) when the archive is not available.
  void F24Line() {
    QDate from, to;
    if (annual_ || IsAdvance() || !F24CreditInterval(p_.year, p_.computedCode, &from, &to)) {
      sheet_.Set("LIQ_UTIF24", Currency());
      sheet_.SetEditable("LIQ_UTIF24", false);
      sheet_.Set("OK_MODUTIF24", Currency());
      f24_.noInterval = true;
      return;
    }
    // Here the loaded amount stands and neither flag is raised, so the caller sees no difference
    // from a line that was found.
    if (p_.year < QLatin1String("2007") || !p_.f24Credit) return;
    // Period 3 of 2009 asks for the 2008 credit used from 1 to 31 March 2009.
    const Currency used = p_.f24Credit(QString::number(p_.year.toInt() - 1), from, to);
    // A negative answer is a signal, not an amount: the loaded figure stays and is opened for
    // entry by hand.
    if (used < Currency()) {
      sheet_.Set("OK_MODUTIF24", Currency());
      sheet_.SetEditable("LIQ_UTIF24", true);
      f24_.archiveUnavailable = true;
      return;
    }
    // The operator's mark wins over the archive's amount, although the archive has already been
    // asked.
    if (sheet_.Value("OK_MODUTIF24") != Currency()) {
      sheet_.SetEditable("LIQ_UTIF24", true);
      return;
    }
    sheet_.Set("LIQ_UTIF24", used);
    sheet_.SetEditable("LIQ_UTIF24", false);
  }

  // An advance run has two parts: December computed and stored under its own code is not the
  // advance, while 12 stored as 14 or 24 stored as 26 is.
  bool IsAdvance() const { return p_.decemberAdvanceRun && p_.storedCode != p_.computedCode; }

  Outcome CarryOver() {
    const int c = p_.computedCode;
    // The first period has no predecessor in the year, so it rereads its own stored credit, which
    // the operator may change. A debit carried over is cleared only when that row exists.
    if (c == 1 || c == 21) {
      sheet_.SetEditable("LIQ_CREPREC", true);
      bool found = false;
      Outcome r = ReadInto(db_, sheet_, "SELECT LIQ_CREPREC" + kCompanyRow, {p_.year, c}, {"LIQ_CREPREC"}, &found);
      if (found) sheet_.Set("LIQ_DEBPREC", Currency());
      return r;
    }
    if (annual_) {
      sheet_.SetEditable("LIQ_UTICRED", false);
      sheet_.SetEditable("LIQ_UTIF24", false);
      bool found = false;
      Outcome r = ReadInto(db_, sheet_, QStringLiteral("SELECT CREDIVA FROM IVA_PARAMETRI WHERE ANNO=?"),
                           {p_.year}, {"LIQ_CREPREC"}, &found);
      if (found) sheet_.Set("LIQ_DEBPREC", Currency());
      return r;
    }
    // What the previous period passed on becomes what this one receives: 22 reads the row of 21.
    // The advance reads the same predecessor as December, as it has the same computed code.
    return ReadInto(db_, sheet_, "SELECT LIQ_CRESUCC, LIQ_DEBSUCC" + kCompanyRow, {p_.year, c - 1},
                    {"LIQ_CREPREC", "LIQ_DEBPREC"});
  }

  Outcome Payments() {
    const int c = p_.computedCode;
    // In a run with the December advance the payments are not read, not even for December's own
    // code.
    const bool december = (c == 12 || c == 24) && !p_.decemberAdvanceRun;
    if (!annual_ && !december) return Outcome::Success();
    const QString advance = QStringLiteral(
        "SELECT COALESCE(Sum(INTERESSI), 0), COALESCE(Sum(TOTVERS), 0), COALESCE(Sum(METCALCACC), 0) "
        "FROM VERSTRIB WHERE ANNO=? AND TIPOVERS=1 AND PERIODO=14");
    // The first query takes in the advance too, since period 14 with type 1 passes its filter; the
    // second sets the advance apart in its own fields.
    if (annual_) {
      Outcome r = ReadInto(db_, sheet_,
                           QStringLiteral("SELECT COALESCE(Sum(INTERESSI), 0), COALESCE(Sum(TOTVERS), 0) FROM "
                                          "VERSTRIB WHERE ANNO=? AND TIPOVERS<=3 AND PERIODO<>13"),
                           {p_.year}, {"ANN_INTTRIM", "ANN_TOTVERS"});
      if (!r) return r;
      return ReadInto(db_, sheet_, advance, {p_.year}, {"ADV_INTERESSI", "ACC_TOTVERS", "METCALCACC"});
    }
    // In December the advance's interest goes to ANN_INTTRIM, not to ADV_INTERESSI as in the
    // annual settlement, and the advance is the whole of ANN_TOTVERS.
    Outcome r = ReadInto(db_, sheet_, advance, {p_.year}, {"ANN_INTTRIM", "ACC_TOTVERS", "METCALCACC"});
    sheet_.Set("ANN_TOTVERS", sheet_.Value("ACC_TOTVERS"));
    return r;
  }

  Outcome ActivitiesVat() {
    Outcome r = ReadInto(db_, sheet_,
                         QStringLiteral("SELECT COALESCE(Sum(ATT_IVADEB), 0), COALESCE(Sum(ATT_IVACRE), 0) FROM "
                                        "IVA_LIQUIDAZIONE WHERE ANNO=? AND PERIODO=?"),
                         {p_.year, p_.storedCode}, {"LIQ_TOTDEB", "LIQ_TOTCRE"});
    if (!r) return r;
    // Both sums are read before either field is overwritten. Debit 500 and credit 320 leave a
    // debit of 180 and a credit of 0; the reverse leaves a credit of 180.
    const Currency debit = sheet_.Value("LIQ_TOTDEB"), credit = sheet_.Value("LIQ_TOTCRE");
    sheet_.Set("LIQ_TOTDEB", credit <= debit ? debit - credit : Currency());
    sheet_.Set("LIQ_TOTCRE", credit <= debit ? Currency() : credit - debit);
    return Outcome::Success();
  }

  Outcome OperatorInputs() {
    if (!annual_) {
      // The advance keeps the inputs of December (or the fourth quarter).
      return ReadInto(db_, sheet_,
                      "SELECT LIQ_COMPF24, LIQ_COMPTRIMF24, LIQ_REVRIMB, LIQ_CRERIMB, LIQ_CREDIMP, LIQ_UTICRED, "
                      "LIQ_UTIF24, COALESCE(OK_MODUTIF24, 0)" + kCompanyRow,
                      {p_.year, p_.computedCode},
                      {"LIQ_COMPF24", "LIQ_COMPTRIMF24", "LIQ_REVRIMB", "LIQ_CRERIMB", "LIQ_CREDIMP", "LIQ_UTICRED",
                       "LIQ_UTIF24", "OK_MODUTIF24"});
    }
    const QString range = quarterly_ ? QStringLiteral(" AND PERIODO>=21 AND PERIODO<=24")
                                     : QStringLiteral(" AND PERIODO>=1 AND PERIODO<=12");
    // The refund and offset credits of the periods go to ANN_ fields, because LIQ_CRERIMB and
    // LIQ_CREDIMP are the annual row's own inputs, read further down.
    Outcome r = ReadInto(db_, sheet_,
                         "SELECT COALESCE(Sum(LIQ_COMPF24), 0), COALESCE(Sum(LIQ_COMPTRIMF24), 0), "
                         "COALESCE(Sum(LIQ_REVRIMB), 0), COALESCE(Sum(LIQ_CRERIMB), 0), "
                         "COALESCE(Sum(LIQ_CREDIMP), 0), COALESCE(Sum(LIQ_UTIF24), 0) FROM IVA_LIQUIDAZIONE "
                         "WHERE ANNO=? AND CODATT='*' AND OKPER='X'" + range,
                         {p_.year},
                         {"LIQ_COMPF24", "LIQ_COMPTRIMF24", "LIQ_REVRIMB", "ANN_CRERIMB", "ANN_CREDIMP",
                          "SUM_UTIF24"});
    if (!r) return r;
    // F24Line sets the annual LIQ_UTIF24 to 0, so the periods' use is counted here: 1,000 plus 200
    // gives a LIQ_COMPF24 of 1,200.
    sheet_.Add("LIQ_COMPF24", sheet_.Value("SUM_UTIF24"));
    return ReadInto(db_, sheet_, "SELECT LIQ_CRERIMB, LIQ_CREDIMP" + kCompanyRow, {p_.year, p_.storedCode},
                    {"LIQ_CRERIMB", "LIQ_CREDIMP"});
  }

  CompanyContext& company_;
  TMAdoConnection& db_;
  PeriodTotalsSheet& sheet_;
  const CompanySettlementPeriod& p_;
  const bool quarterly_;
  const bool annual_;
  CompanyF24Line f24_;
};

}  // namespace

int CompanyInterestRate(const CompanyContext& company, const QString& year, int code, bool decemberAdvanceRun) {
  const TRecParacon& paracon = company.Paracon();
  InterestInputs in;
  in.quarterlyYear = IsQuarterlyVatYear(company, year);
  in.separateFourthQuarter = IsSpecialQuarterlyVatYear(company, year);
  in.decemberAdvanceRun = decemberAdvanceRun;
  // The option is kept for the fiscal year and the one after; years before the fiscal year use the
  // fiscal year's option.
  in.option = year.toInt() <= paracon.ANNOFISCALE ? paracon.OKINTFISC : paracon.OKINTSUCC;
  return InterestRate(in, code);
}

// When it returns false, from and to are left untouched.
bool F24CreditInterval(const QString& year, int code, QDate* from, QDate* to) {
  const int y = year.toInt();
  if (code >= 1 && code <= 12) {
    *from = QDate(y, code, 1);
    *to = code == 12 ? QDate(y + 1, 1, 31) : from->addMonths(1).addDays(-1);
    return true;
  }
  // Code 22 gives month (22 - 21) * 3 + 1 = 4, so 1 April to 30 June. Code 24 ends on 31 December,
  // without the extra January of code 12.
  if (code >= 21 && code <= 24) {
    *from = QDate(y, (code - 21) * 3 + 1, 1);
    *to = from->addMonths(3).addDays(-1);
    return true;
  }
  return false;
}

Outcome ComputeCompanySettlement(CompanyContext& company, PeriodTotalsSheet& sheet,
                                 const CompanySettlementPeriod& period, CompanyF24Line* f24) {
  CompanyStep step(company, sheet, period);
  Outcome r = step.Run();
  // Copied even when Run failed, so check the outcome before relying on the flags.
  if (f24) *f24 = step.F24();
  return r;
}

}  // namespace crv
