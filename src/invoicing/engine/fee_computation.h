#pragma once
// The figures of a fee invoice: the row totals by tariff kind, the CPA
// contribution, VAT, the withholding and the totals. Every product is
// rounded to the currency decimals by the company's rounding.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "common/currency.h"

namespace crv {

// PARCPAR.OKRIT: what the withholding is computed on.
enum class WithholdingBase { OnFees = -1, None = 0, OnFeesAndCpa = 1 };

struct FeeBillingRules {
  WithholdingBase withholding = WithholdingBase::None;
  bool cpa = false;           // PARCPAR.OKCASSA
  double vatRate = 0;         // PERCIVA of the fee VAT code CODIVAONO
  double taxableShare = 100;  // PERCIMP of the company's withholding code
  int decimals = 2;
  bool accountsInEuro = true;
};

struct FeeInvoiceFigures {
  // What the operator (or the memo card) sets.
  Currency ONORARI, RIMBORSI;
  bool OKCLIRIT = false, OKCLICPA = false;
  double PERCRIT = 0, PERCCPA = 0;
  // What the computation gives.
  Currency CPA, IVA, IMPIRPEF, TOTRIT, TOTFATT, NETTO;
};

// Steps 1-4 of the invoice: CPA, VAT on fees and CPA (expenses bear none),
// the withholding base and amount, the total and the net.
void ComputeFeeInvoice(const FeeBillingRules& rules, FeeInvoiceFigures& figures);

struct FeeRow {
  QString CODTAR;
  Currency IMPORTO;
};

// The tariff kind of a code (PARCTAR.TIPORIGO: 0 fee, 1 expense), nothing
// for a code the tariff does not hold.
using TariffKindOf = std::function<std::optional<int>(const QString& code)>;

// ONORARI and RIMBORSI from the rows; a row whose code is unknown counts in
// neither.
void SumFeeRows(const QList<FeeRow>& rows, const TariffKindOf& kindOf, FeeInvoiceFigures& figures);

}  // namespace crv
