/*
 * Loads the year-end forecast, stores it and carries the included amounts into the account
 * balances. Loading reads the manual rows from NOTEFISC but computes the projected ones anew, and
 * storing replaces both and rebuilds the forecast columns of SALDI from zero. The allowances are
 * worked out at load and travel inside the Forecast, so storing judges by the state found then.
 * Storing deletes the year's NOTEFISC rows, so the Forecast passed to it must already hold the
 * manual rows to keep. RefreshForecast runs the whole sequence with the saved switches.
 */
#include "analysis/engine/year_end_forecast.h"

#include "analysis/engine/fiscal_balances.h"
#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/register_services.h"
#include "ledger/engine/year_end_lines.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

}  // namespace

ForecastAllowances ForecastAllowancesOf(CompanyContext& company, const QString& year) {
  ForecastAllowances a;
  a.currentYear = year.toInt() == company.FiscalYear() && !company.Paracon().OKSAVEFISC;
  // Outside the current year both kinds stay false and no operation id is looked up.
  if (!a.currentYear) return a;
  a.depreciation = LoadAutoOperationId(company, year, 21) <= 0;
  a.accruals = true;
  // One generated posting is enough to rule out all the accruals: if kind 12 has an id and 13, 10
  // and 11 have none, accruals is still false.
  for (int kind : {12, 13, 10, 11})
    if (LoadAutoOperationId(company, year, kind) > 0) a.accruals = false;
  return a;
}

Outcome LoadForecast(CompanyContext& company, const QString& year, Forecast* forecast) {
  *forecast = Forecast();
  forecast->year = year;
  forecast->allowed = ForecastAllowancesOf(company, year);
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  // IFNULL keeps the rows whose OKAUTO is NULL, which a bare comparison with 'X' would drop.
  // Projected rows stored earlier are left out because they are computed again below, and reading
  // them too would count them twice.
  if (!db.Select(QStringLiteral("SELECT KEYCONTO, DES, DARE, AVERE FROM NOTEFISC WHERE ANNO = ? AND "
                                "IFNULL(OKAUTO, '') <> 'X' ORDER BY IDRIG"),
                 {year}, &rows))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura dei dati di previsione"));
  for (const QVariantList& r : rows) {
    ForecastRow row;
    row.KEYCONTO = Text(r[0]);
    row.DESCONTO = AccountDescription(db, row.KEYCONTO);
    row.DES = Text(r[1]);
    row.DARE = Amount(r[2]);
    row.AVERE = Amount(r[3]);
    forecast->manual.append(row);
  }
  struct Group {
    int kind;  // 0 depreciation, else the accrual kind
    const char* caption;
  };
  const Group groups[] = {{0, "* AMMORTAMENTI *"}, {1, "* RISC. ATT. *"}, {2, "* RISC. PAS. *"},
                          {3, "* RATEI. ATT. *"}, {4, "* RATEI. PAS. *"}};
  for (const Group& g : groups) {
    // Each group gets its own data set, so RecordCount and the loop below see the lines of that
    // group alone.
    TMemDataSet lines;
    DefineEntryLineSet(lines);
    const YearEndLines built = g.kind == 0 ? BuildDepreciationEntryLines(company, year.toInt(), true, lines)
                                           : BuildAccrualClosingLines(company, year.toInt(), g.kind, lines);
    // The forecast then holds only the groups built so far, so a caller must not store it after a
    // failure.
    if (!built.outcome) return built.outcome;
    if (!built.warning.isEmpty()) forecast->warning = built.warning;
    // An empty group is skipped before the separator is added, so separators never lead, trail or
    // follow each other. Groups of 2, 0 and 1 lines give four rows: two lines, a separator and one
    // line.
    if (lines.RecordCount() == 0) continue;
    if (!forecast->projected.isEmpty()) forecast->projected.append(ForecastRow());
    bool first = true;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      ForecastRow row;
      row.KEYCONTO = lines.FieldByName(QStringLiteral("KEYCONTO"))->AsString().trimmed();
      row.DESCONTO = AccountDescription(db, row.KEYCONTO);
      row.DARE = lines.FieldByName(QStringLiteral("DARE"))->AsCurrency();
      row.AVERE = lines.FieldByName(QStringLiteral("AVERE"))->AsCurrency();
      row.OKAUTO = QStringLiteral("X");
      (g.kind == 0 ? row.OKAMM : row.OKRATEI) = QStringLiteral("X");
      if (first) row.DES = QString::fromLatin1(g.caption);
      first = false;
      forecast->projected.append(row);
    }
  }
  return Outcome::Success();
}

Outcome StoreForecast(CompanyContext& company, const Forecast& forecast, const ForecastSwitches& switches) {
  TMAdoConnection& db = company.Connection();
  QList<ForecastRow> written;
  // Manual rows with an account are kept whatever the switches say, since the DELETE below would
  // otherwise lose what the user typed. The switch only decides whether they reach SALDI.
  for (const ForecastRow& r : forecast.manual)
    if (!r.KEYCONTO.isEmpty()) written.append(r);
  for (const ForecastRow& r : forecast.projected) {
    if (r.KEYCONTO.isEmpty()) continue;
    const bool depreciation = r.OKAMM == "X";
    const bool allowed = depreciation ? forecast.allowed.depreciation : forecast.allowed.accruals;
    const bool on = depreciation ? switches.depreciation : switches.accruals;
    // Both conditions are needed, because ForecastSwitchesOf reports a kind that is not allowed as
    // switched on.
    if (allowed && on) written.append(r);
  }
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  auto failed = [&db] { return Outcome::FailureOr(db.LastError(), QString::fromUtf8(kForecastNotStored)); };
  // All accounts are reset, not just those of the new rows, so an account that left the forecast
  // keeps no old amount. The loop below adds to these columns, so without the reset storing 100
  // twice would leave 200.
  if (!db.Execute(QStringLiteral("UPDATE SALDI SET DARENOTE = 0, AVERENOTE = 0")) ||
      !db.Execute(QStringLiteral("DELETE FROM NOTEFISC WHERE ANNO = ?"), {forecast.year}))
    return failed();
  int idrig = 0;
  for (const ForecastRow& r : written) {
    if (!db.Execute(QStringLiteral("INSERT INTO NOTEFISC (ANNO, IDRIG, KEYCONTO, DES, DARE, AVERE, OKAUTO, OKAMM, "
                                   "OKRATEI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {forecast.year, ++idrig, r.KEYCONTO, r.DES, r.DARE.ToDouble(), r.AVERE.ToDouble(), r.OKAUTO, r.OKAMM,
                     r.OKRATEI}))
      return failed();
    // Projected rows have already passed their switch above, so this test can hold back only
    // manual ones: they count when their switch is on and the forecast is for the current year.
    const bool included = !r.Projected() ? switches.manual && forecast.allowed.currentYear
                          : r.OKAMM == "X" ? switches.depreciation
                                           : switches.accruals;
    if (!included) continue;
    // As a posting does, a customer's or supplier's amount reaches its
    // summary account too: the analyses read the sub-accounts.
    bool read = false;
    const QString summary =
        Text(db.SelectValue(QStringLiteral("SELECT CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?"), {r.KEYCONTO}, &read));
    if (!read) return failed();
    // An account without a summary account leaves the second entry empty, and it is skipped. For a
    // customer with DARE 100 and a summary account, both SALDI rows gain 100.
    for (const QString& account : {r.KEYCONTO, summary}) {
      if (account.isEmpty()) continue;
      // The UPDATE would change nothing for an account without a SALDI row, so a row of zeros is
      // inserted first. NOT EXISTS leaves an existing row alone, and the kind falls back to 0 when
      // DESCONTI has none.
      if (!db.Execute(QStringLiteral("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC, "
                                     "DAREPROG, AVEREPROG, DARENOTE, AVERENOTE) SELECT ?, IFNULL((SELECT TIPOCONTO FROM "
                                     "DESCONTI WHERE KEYCONTO = ?), 0), 0, 0, 0, 0, 0, 0, 0, 0 WHERE NOT EXISTS "
                                     "(SELECT 1 FROM SALDI WHERE KEYCONTO = ?)"),
                      {account, account, account}) ||
          !db.Execute(QStringLiteral("UPDATE SALDI SET DARENOTE = DARENOTE + ?, AVERENOTE = AVERENOTE + ? WHERE "
                                     "KEYCONTO = ?"),
                      {r.DARE.ToDouble(), r.AVERE.ToDouble(), account}))
        return failed();
    }
  }
  return tx.Commit();
}

ForecastSwitches ForecastSwitchesOf(CompanyContext& company, const QString& year, const ForecastAllowances& allowed) {
  // Only -1 counts as on; any other flag value is off.
  auto on = [&](const char* name) { return CompanyFlagValue(company, year, QString::fromLatin1(name), 0) == -1; };
  ForecastSwitches s;
  s.manual = on("OKSIM_MAN");
  // A kind that is not allowed reads as on whatever its flag says. With OKSIM_AMM at 0 and the
  // depreciation already posted, depreciation is true here, yet StoreForecast still drops those
  // rows through its allowance test.
  s.depreciation = on("OKSIM_AMM") || !allowed.depreciation;
  s.accruals = on("OKSIM_RATEI") || !allowed.accruals;
  return s;
}

Outcome RefreshForecast(CompanyContext& company, const QString& year) {
  Forecast forecast;
  if (Outcome loaded = LoadForecast(company, year, &forecast); !loaded) return loaded;
  // The switches are derived from the allowances just loaded, so both describe the same state. A
  // load failure is returned as it is, while a storing failure is reported under the general
  // message with its reason.
  if (Outcome r = StoreForecast(company, forecast, ForecastSwitchesOf(company, year, forecast.allowed)); !r)
    return FailureWithReason(QString::fromUtf8(kForecastNotStored), r);
  return Outcome::Success();
}

}  // namespace crv
