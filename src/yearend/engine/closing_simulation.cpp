/*
 * Keeps a forecast of the year's costs, revenues and fiscal result as one map from field name to
 * amount. Load reads the balances by class and passes each one through Set, the same way in as a
 * typed value. Set stores the value, refreshes the estimates based on that field, then has
 * Recalculate rework the totals. Put only stores and sets nothing off, so the order of the
 * statements in those two methods is what keeps derived values current.
 */
#include "yearend/engine/closing_simulation.h"

#include "assets/engine/asset_valuation.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "common/rounding.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

// Class field, its class and the sign of the balance it shows.
struct ClassField {
  const char* field;
  const char* klass;
  // With -1 a credit balance shows as positive: debit 0 and credit 500 sum to -500 in the query
  // and show as 500.
  int sign;
};
// Load walks this table, not the query result, so a class found in the balances but absent here
// does not enter the simulation.
const ClassField kClasses[] = {
    {"R0100", "0100", 1},  {"R0300", "0300", 1},  {"R0301", "0301", 1},  {"R0302", "0302", 1},
    {"R0310", "0310", 1},  {"R0200", "0200", -1}, {"R0400", "0400", -1}, {"R0500", "0500", -1},
    {"R0600", "0600", 1},  {"R0601", "0601", 1},  {"R0700", "0700", 1},  {"R0800", "0800", 1},
    {"R0900", "0900", 1},  {"R1000", "1000", 1},  {"R1200", "1200", 1},  {"R0401", "0401", -1},
    {"R1100", "1100", -1}, {"R1300", "1300", -1},
};

// These are the fields Recalculate writes, so a value typed into one would be overwritten at once.
// INAIL, TFR, AMMORTAMENTI and VARAUM1 are not among them: they are estimates, and a typed amount
// stands until one of their bases is set again.
const char* const kComputed[] = {"COSTOVEN", "TOTCOSTI", "TOTRIC", "PERCRIC", "RISULTATO", "UTILE", "PERDITA"};

}  // namespace

const QStringList& ClosingSimulation::ClassFields() {
  static const QStringList fields = [] {
    QStringList l;
    for (const ClassField& c : kClasses) l << QString::fromLatin1(c.field);
    return l;
  }();
  return fields;
}

const QStringList& ClosingSimulation::Fields() {
  static const QStringList fields = ClassFields() + QStringList{"R0200NEW",  "CORRISPETTIVI", "COSTOVEN", "PERCINAIL",
                                                                "INAIL",     "TFR",           "NRMESI",   "AMMORTAMENTI",
                                                                "TOTCOSTI",  "PERCRIC",       "TOTRIC",   "RISULTATO",
                                                                "VARAUM1",   "VARAUM2",       "VARDIM1",  "UTILE",
                                                                "PERDITA",   "CALCAMM",       "CALCNOAMM"};
  return fields;
}

bool ClosingSimulation::Computed(const QString& field) {
  for (const char* c : kComputed)
    if (field == QLatin1String(c)) return true;
  return false;
}

// A field not yet set reads as 0, and so does a misspelt name.
double ClosingSimulation::Value(const QString& field) const {
  const auto v = values_.find(field);
  return v == values_.end() ? 0.0 : v->second;
}

double ClosingSimulation::Round(double v) const { return RoundAmount(decimals_, v); }

Outcome ClosingSimulation::Load(CompanyContext& company) {
  decimals_ = company.Paracon().NRDECBASE;
  // Forecasts typed before are dropped too, NRMESI included, so a reload starts from the balances
  // alone.
  values_.clear();
  std::map<QString, double> balances;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT s.CLASSE, sum(b.DAREFISC - b.AVEREFISC) FROM SOTTOC s "
                                 "JOIN SALDI b ON s.COD = b.KEYCONTO GROUP BY s.CLASSE"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next()) balances[read.Text(0).trimmed()] = read.Double(1);
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  // Each value set as if typed, so the estimates that follow it are there.
  for (const ClassField& c : kClasses) {
    const auto b = balances.find(QString::fromLatin1(c.klass));
    Set(QString::fromLatin1(c.field), b == balances.end() ? 0.0 : Round(c.sign * b->second));
    // The forecast is copied after R0200 is stored, so it starts from the rounded amount with its
    // sign already turned.
    if (QLatin1String(c.field) == QLatin1String("R0200")) Set(QStringLiteral("R0200NEW"), V("R0200"));
    if (QLatin1String(c.field) == QLatin1String("R0500")) Set(QStringLiteral("CORRISPETTIVI"), V("R0500"));
  }
  const QString year = QString::number(company.FiscalYear());
  // NRMESI is still 0 here, so these two calls take the whole year's depreciation. The second call
  // sees both amounts and leaves AMMORTAMENTI as their sum.
  Set(QStringLiteral("CALCNOAMM"), SumNonDeductibleDepreciationOfYear(company, year).ToDouble());
  Set(QStringLiteral("CALCAMM"), SumDepreciationOfYear(company, year).ToDouble());
  return Outcome::Success();
}

void ClosingSimulation::Set(const QString& field, double value) {
  values_[field] = value;
  // The estimates follow their base when it changes, and stay as typed
  // otherwise.
  if (field == QLatin1String("R0600") || field == QLatin1String("PERCINAIL")) {
    // PERCINAIL is a rate per thousand. With R0600 at 27000 and PERCINAIL at 10, INAIL is 270 and
    // TFR is 2000 - 135 = 1865. A change to either base works out both estimates again.
    const double salaries = V("R0600");
    Put("INAIL", Round(salaries * V("PERCINAIL") / 1000.0));
    Put("TFR", Round(salaries / 13.5 - salaries * 0.5 / 100.0));
  }
  if (field == QLatin1String("NRMESI") || field == QLatin1String("CALCAMM") || field == QLatin1String("CALCNOAMM")) {
    // Months scale the yearly amounts: 1200 of depreciation over 6 months gives 600. Zero months
    // means no scaling, not zero depreciation.
    const double months = V("NRMESI");
    if (months != 0) {
      Put("AMMORTAMENTI", Round((V("CALCAMM") + V("CALCNOAMM")) / 12.0 * months));
      Put("VARAUM1", Round(V("CALCNOAMM") / 12.0 * months));
    } else {
      Put("AMMORTAMENTI", V("CALCAMM") + V("CALCNOAMM"));
      Put("VARAUM1", V("CALCNOAMM"));
    }
  }
  Recalculate();
}

void ClosingSimulation::Recalculate() {
  // R0200NEW is used instead of R0200, so the forecast inventory drives the result: 100 + 500 -
  // 150 gives 450.
  const double costOfSales = Round(V("R0100") + V("R0300") - V("R0200NEW"));
  Put("COSTOVEN", costOfSales);
  double costs = costOfSales;
  for (const char* f : {"R0301", "R0302", "R0310", "R0600", "R0601", "INAIL", "TFR", "R0700", "R0800", "R0900",
                        "R1000", "R1200", "AMMORTAMENTI"})
    costs += V(f);
  Put("TOTCOSTI", Round(costs));
  Put("TOTRIC", Round(V("R0400") + V("CORRISPETTIVI") + V("R0401") + V("R1100") + V("R1300")));
  // The markup is a percentage of cost, kept to two decimals whatever decimals_ says: sales of 600
  // on a cost of 450 give 33.33. A zero or negative cost gives 0 and avoids the division.
  Put("PERCRIC", costOfSales > 0 ? RoundAmount(2, (V("R0400") + V("CORRISPETTIVI") - costOfSales) / costOfSales * 100.0)
                                 : 0.0);
  Put("RISULTATO", Round(V("TOTRIC") - V("TOTCOSTI")));
  // Needs RISULTATO from the line above, which in turn needs both totals. VARAUM1 adds the
  // non-deductible depreciation back to the result.
  const double fiscal = Round(V("RISULTATO") + V("VARAUM1") + V("VARAUM2") - V("VARDIM1"));
  // At most one of the two is not 0: a fiscal result of -300 gives UTILE 0 and PERDITA 300.
  Put("UTILE", fiscal >= 0 ? fiscal : 0.0);
  Put("PERDITA", fiscal >= 0 ? 0.0 : -fiscal);
}

}  // namespace crv
