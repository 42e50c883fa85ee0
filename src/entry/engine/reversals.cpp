/*
 * Computes, checks and stores the settlement of open instalments by a credit note. The totals of
 * the chosen rows drive both the confirmation and the header, whose residual becomes an advance.
 * Picking and checking work on values alone; writing and loading go through the shared settlement
 * routines, with the rows in their reversals column.
 */
#include "entry/engine/reversals.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/rounding.h"
#include "entry/engine/payment_operations.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"

namespace crv {

// Sums first and rounds once, so row fractions do not build up. A total of 100 with rows of 60 and
// 30 and an allowance of 5 leaves a RESIDUO of 5; it goes negative when the rows take more than
// the total.
ReversalTotals ComputeReversalTotals(const SettledInstalments& rows, Currency total, int decimals,
                                     bool accountsInEuro) {
  ReversalTotals t;
  for (const SettledInstalment& r : rows) {
    t.TOTSTORNI += r.amount;
    t.TOTABBUONI += r.allowance;
  }
  t.TOTSTORNI = RoundAmount(decimals, t.TOTSTORNI, accountsInEuro);
  t.TOTABBUONI = RoundAmount(decimals, t.TOTABBUONI, accountsInEuro);
  t.RESIDUO = total - t.TOTSTORNI - t.TOTABBUONI;
  return t;
}

// The first reason that applies is the one shown, so a used-up residual hides whatever is wrong
// with the instalment itself.
QString ReversalPickRefusal(const SettledInstalments& rows, Currency residual, const SettledInstalment& picked) {
  if (residual <= Currency()) return QStringLiteral("Residuo  da stornare<=0");
  if (HoldsInstalment(rows, picked.IDDOC, picked.NRRATA)) return QStringLiteral("Scadenza già selezionata");
  if (picked.SALDORATA.IsZero()) return QStringLiteral("La scadenza scelta risulta già pagata");
  if (picked.OKSTP) return QStringLiteral("La scadenza scelta risulta già lavorata");
  if (picked.OKRAG) return QStringLiteral("La scadenza scelta è stata raggruppata in un'altra scadenza");
  return {};
}

// With 80 open on the instalment and 50 left to reverse, it proposes 50.
Currency ProposedReversal(const SettledInstalment& picked, Currency residual) {
  return std::min(picked.SALDORATA, residual);
}

ReversalCheck CheckReversal(const ReversalTotals& totals, bool showing, bool confirmed) {
  ReversalCheck check;
  check.confirmable = showing || confirmed;
  // Tested before the showing case, so an over-allocated total is refused even when the reversal
  // was confirmed earlier.
  if (totals.RESIDUO < Currency()) {
    check.refusal = Outcome::Failure(FailureKind::Refused, QStringLiteral("Errore ripartizione totale  da stornare"));
    return check;
  }
  // Outside the dialog nobody can answer, so a positive residual raises neither notice nor
  // question.
  if (!showing) return check;
  if (totals.RESIDUO > Currency()) {
    if (totals.TOTSTORNI.IsZero()) check.notice = QStringLiteral("Non è stata scelta nessuna scadenza da stornare");
    check.askAdvance = true;
  }
  return check;
}

void FillReversalRecNewPag(TRecNewPag& r, const ReversalDocument& d, const ReversalTotals& totals,
                           bool vatDocumentMode, bool journalMode, bool customerReversal) {
  r.OKMOVIVA = vatDocumentMode;
  r.OKGIOCON = journalMode;
  r.DATPAG = d.DATPAG;
  r.CODCENTRO = d.CODCENTRO;
  // customerReversal wins over the account's prefix; without it, an account that starts with
  // neither prefix gets 0.
  r.TIPOOPE = customerReversal || d.KEYCONTO.startsWith(QLatin1String("C-")) ? 7
              : d.KEYCONTO.startsWith(QLatin1String("F-"))                   ? 8
                                                                              : 0;
  r.CONTOPAG.clear();
  r.TOTINC = r.TOTPAG = r.TOTINSOLUTO = Currency();
  // The advance and its account are set or cleared together, so a record used before keeps no
  // account from an earlier residual.
  if (!totals.RESIDUO.IsZero()) {
    r.ANTICIPO = totals.RESIDUO;
    r.KEYCONTO = d.KEYCONTO;
  } else {
    r.ANTICIPO = Currency();
    r.KEYCONTO.clear();
  }
  r.TOTSTORNI = totals.TOTSTORNI;
  r.CODRIF.clear();
  r.DATVERS = QDate();
  r.NOTERIF.clear();
  r.CHECKRIF = false;
  r.CODATT = d.CODATT;
  r.NRSEZ = d.NRSEZ;
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.SERIE = d.SERIE;
  r.NRPROT = d.NRPROT;
  r.TOTDOC = d.TOTDOC;
}

TRecNewPag ReversalHeader(CompanyContext& company, const ReversalDocument& document, const SettledInstalments& rows,
                          bool customerReversal) {
  const ReversalTotals totals =
      ComputeReversalTotals(rows, document.TOTDOC, company.Decimals().amount, company.Decimals().accountsInEuro);
  TRecNewPag header;
  FillReversalRecNewPag(header, document, totals, true, false, customerReversal);
  return header;
}

// The header is built from the same rows that are written, so its totals cannot differ from them.
Outcome WriteReversal(CompanyContext& company, DocumentEdit& note, const ReversalDocument& document,
                      const SettledInstalments& rows, bool customerReversal) {
  TRecNewPag header = ReversalHeader(company, document, rows, customerReversal);
  return WriteSettlement(company, note, rows,
                         SettlementLines(rows, SettlementColumn::Reversals, document.DATPAG, &document.KEYCONTO), false,
                         header);
}

// The rows come first; if they fail to load, the header is left as the caller passed it.
Outcome LoadReversal(CompanyContext& company, qint64 iddoc, SettledInstalments* rows, TRecNewPag& header) {
  if (Outcome r = LoadSettledRows(company, iddoc, SettlementColumn::Reversals, rows); !r) return r;
  return LoadNewPag(company, iddoc, header);
}

}  // namespace crv
