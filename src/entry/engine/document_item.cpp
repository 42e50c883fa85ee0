/*
 * Pure functions on the values passed in, with no database and no shared state.
 */
#include "entry/engine/document_item.h"

namespace crv {

Currency DocumentExpenses::Total() const {
  return SPESEBOLLI + SPESEINCASSO + SPESETRASPORTO + SPESEVARIE + SPESEIMBALLO + SPESECONTRASSEGNO;
}

Currency DocumentItemTotal(const DueDateDocument& d) {
  Currency total = d.TOTFATT - d.TOTRIT - d.TRATTENUTE;
  // Either flag takes the VAT off once: 122.00 less 20.00 withheld and 22.00 VAT gives 80.00, or
  // -80.00 on a credit note.
  if (d.IntraPurchase || d.SelfInvoice) total -= d.TOTIVA;
  return d.CreditNote ? -total : total;
}

bool IsOpenItemCreditNote(int MODAGGPART, int TIPODOC) { return MODAGGPART == 1 && TIPODOC == 2; }

QString CounterpartKey(const QString& tiporeg, const QString& code) {
  if (code.isEmpty() || code.startsWith(QLatin1String("C-")) || code.startsWith(QLatin1String("F-")) ||
      code.contains(QLatin1Char('-')))
    return code;
  return (tiporeg == QLatin1String("1") ? QStringLiteral("F-") : QStringLiteral("C-")) + code;
}

}  // namespace crv
