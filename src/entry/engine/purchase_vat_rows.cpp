/*
 * Completes a VAT row once its code is entered, tells whether a grid may take another row, and
 * checks a row's code, deduction and ventilation mark. All of it is plain calculation on what the
 * caller passes: nothing is read from the company and nothing is kept between calls. The amounts
 * in the context must leave out the row being completed, or its share of the total would be
 * subtracted twice.
 */
#include "entry/engine/purchase_vat_rows.h"

#include "common/rounding.h"

namespace crv {

Currency VatOfTaxable(Currency taxable, const Currency& rate, int decimals) {
  return RoundAmount(decimals, taxable * (rate.ToDouble() / 100.0));
}

void CompleteVatRowForCode(TVatLine& line, const VatRowContext& context) {
  const bool taxed = line.TIVA <= 1;
  if (!taxed) {
    line.IVA = Currency();
    line.TVENT = QStringLiteral("N");
    line.DET = Currency::FromUnits(100);
  }
  // A row that already has a taxable amount keeps its amounts, so entering another code does not
  // recompute its VAT here.
  if (!line.IMP.IsZero()) return;
  if (taxed) {
    line.TVENT = context.activityVentilates && context.causalGoods ? QStringLiteral("S") : QStringLiteral("N");
    line.DET = Currency::FromDouble(context.causalDET);
  }
  const Currency remainder = context.TOTFATT - context.rowsTaxable - context.rowsVat;
  if (remainder.IsZero()) return;
  line.IMP = RoundAmount(context.decimals, remainder / (1.0 + (taxed ? line.PERCIVA.ToDouble() : 0.0) / 100.0));
  line.DET = Currency::FromDouble(context.causalDET);
  // VAT is the difference, not a second rounding, so the row closes the total exactly: 100.00 left
  // at 22% gives 81.97 taxable and 18.03 VAT.
  line.IVA = remainder - line.IMP;
}

bool VatRowsMayGrow(Currency total, Currency taxable, Currency vat, int rowCount) {
  return total != taxable + vat || rowCount == 0;
}

bool TakingsVatRowsMayGrow(Currency total, Currency taxable, Currency vat) {
  return total != taxable + vat || total.IsZero();
}

Outcome CheckVatRow(const TVatLine& line, const VatRowRules& rules) {
  const QString code = line.CODIVA.trimmed();
  if (code == QLatin1String("0") && rules.causalRegister != QLatin1String("3"))
    return Outcome::Failure(QStringLiteral("Codice iva riservato ai corrispettivi da ventilare"));
  const bool purchase = rules.causalRegister == QLatin1String("1");
  // The test for an empty code keeps a blank row from matching a reserved code that is not set.
  if (purchase && !code.isEmpty() && code == rules.mixedTravelCode.trimmed())
    return Outcome::Failure(
        QStringLiteral("Codice iva riservato per la registrazione dei corrispettivi per viaggi misti"));
  if (!purchase && !code.isEmpty())
    for (const QString& reserved : rules.mixedTravelCostCodes)
      if (code == reserved.trimmed())
        return Outcome::Failure(QStringLiteral("Codice iva riservato per la registrazione dei costi per viaggi misti"));
  if (line.DET < Currency() || line.DET > Currency::FromUnits(100))
    return Outcome::Failure(QStringLiteral("Percentuale di detraibilità errata"));
  if (line.TVENT != QLatin1String("S") && line.TVENT != QLatin1String("N"))
    return Outcome::Failure(
        QStringLiteral("Indicare [S] se concorre alla ventilazione oppure [N] in caso contrario"));
  return Outcome::Success();
}

}  // namespace crv
