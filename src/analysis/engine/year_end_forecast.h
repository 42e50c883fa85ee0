#pragma once
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The year-end forecast: postings still to come, typed by hand or
// projected from the depreciation and the accruals of the year, kept in
// NOTEFISC; the included ones are added to SALDI.DARENOTE and AVERENOTE,
// which the analyses add to the current balances.

// What the forecast of a year may include: projections only for the
// current fiscal year before its fiscal save, and only while the year-end
// postings of their kind have not been generated (IDAUTO kind 21 for the
// depreciation, 10 to 13 for the accruals).
struct ForecastAllowances {
  bool currentYear = false;
  bool depreciation = false;
  bool accruals = false;
};
ForecastAllowances ForecastAllowancesOf(CompanyContext& company, const QString& year);

// A forecast row: a manual one (OKAUTO empty) or a projected one (OKAUTO
// "X" with OKAMM or OKRATEI); a separator between projection groups has no
// account. DES is the note of a manual row and the group caption on the
// first row of a group.
struct ForecastRow {
  QString KEYCONTO, DESCONTO, DES;
  Currency DARE, AVERE;
  QString OKAUTO, OKAMM, OKRATEI;
  bool Projected() const { return OKAUTO == "X"; }
};

struct Forecast {
  QString year;
  ForecastAllowances allowed;
  QList<ForecastRow> manual;     // NOTEFISC rows of the year without OKAUTO "X"
  QList<ForecastRow> projected;  // the five projection groups, always computed
  QString warning;               // what the depreciation lines had to say
};

// The manual rows and the projections "* AMMORTAMENTI *", "* RISC. ATT. *",
// "* RISC. PAS. *", "* RATEI. ATT. *", "* RATEI. PAS. *", with a separator
// before each group but the first. DESCONTO from DESCONTI.
Outcome LoadForecast(CompanyContext& company, const QString& year, Forecast* forecast);

// The OKSIM switches of the year.
struct ForecastSwitches {
  bool manual = false;        // OKSIM_MAN
  bool depreciation = false;  // OKSIM_AMM
  bool accruals = false;      // OKSIM_RATEI
};

// Stores the forecast in one transaction: every SALDI row's forecast
// columns back to 0, the year's NOTEFISC rows replaced (manual rows first,
// IDRIG 1, 2, ..., rows without an account dropped, projected rows only of
// an allowed kind whose switch is on), and the included rows added to the
// forecast columns of their accounts (a missing SALDI row appended with the
// kind of the account's DESCONTI row), a customer's or supplier's also to
// its summary account (DESCONTI CONTORIEP), as a posting moves both. A
// failure leaves everything as it was.
Outcome StoreForecast(CompanyContext& company, const Forecast& forecast, const ForecastSwitches& switches);

inline constexpr const char* kForecastStored = "Memorizzazione dati eseguita con successo";
inline constexpr const char* kForecastNotStored = "Memorizzazione dati non riuscita";

}  // namespace crv
