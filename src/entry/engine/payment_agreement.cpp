/*
 * Judges a payment operation in two steps that write nothing. CheckPaymentLines holds each line to
 * the instalment it names, and CheckPaymentTotals rebuilds the header with the same functions its
 * writer uses and compares the results. Both return the first fault found, or an empty fault when
 * the operation agrees. The totals check takes the lines as given, so callers run the line check
 * first.
 */
#include "entry/engine/payment_agreement.h"

#include <QSet>

#include <tuple>

#include "common/formats.h"
#include "common/rounding.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/reversals.h"
#include "ledger/engine/posting_records.h"

namespace crv {

namespace {

QString Amount(Currency c) { return FormatNumberText(c.ToDouble(), 2, true); }

QString LineRow(const PaymentLinePart& l) { return QStringLiteral("IDDOC=%1 NRRIG=%2").arg(l.IDDOC).arg(l.NRRIG); }

// A fault of line (the index-th of its operation): what a package's
// refusal says ("rata N del documento D" and the reason), and the reason
// alone for a writer that names the instalment its own way.
AgreementFault LineFault(const PaymentLinePart& l, int index, const char* column, const QString& reason) {
  return AgreementFault{QStringLiteral("NEWPAGRIG"), QLatin1String(column), LineRow(l),
                        QStringLiteral("rata %1 del documento %2 ").arg(l.NRRATA).arg(l.IDDOCPART) + reason, reason,
                        index};
}

// Whether amount stands on the side of an instalment of total (0 on either).
bool OnSideOf(Currency amount, Currency total) {
  // A total of -100 accepts -30 and 0 but not 5. A total of 0 is treated as positive, so it
  // refuses negative amounts.
  return total < Currency() ? amount <= Currency() : amount >= Currency();
}

}  // namespace

AgreementFault CheckPaymentLines(const std::vector<PaymentLinePart>& lines, const InstalmentOf& instalment) {
  QSet<QPair<qint64, int>> seen;
  // Each line's instalment, asked for once.
  std::vector<std::optional<InstalmentStanding>> standings(lines.size());
  // The first pass judges each line by itself. The amounts settled are left to a second pass, so a
  // wrong account or sign anywhere in the operation is reported before an excess.
  for (int i = 0; i < int(lines.size()); ++i) {
    const PaymentLinePart& l = lines[size_t(i)];
    if (l.IDDOCPART <= 0) {
      const QString what = QStringLiteral("riga di pagamento senza documento");
      return AgreementFault{QStringLiteral("NEWPAGRIG"), QStringLiteral("IDDOCPART"), LineRow(l), what, what, i};
    }
    if (seen.contains({l.IDDOCPART, l.NRRATA}))
      return LineFault(l, i, "NRRATA", QStringLiteral("è già saldata da un'altra riga della stessa operazione"));
    // The pair is recorded before the lookup, so a repeated instalment is caught even when its
    // standing is unknown.
    seen.insert({l.IDDOCPART, l.NRRATA});
    const std::optional<InstalmentStanding>& standing = standings[size_t(i)] = instalment(l.IDDOCPART, l.NRRATA);
    if (!standing) continue;
    if (!standing->found) return LineFault(l, i, "NRRATA", QStringLiteral("non esiste"));
    // Accounts are compared trimmed and without regard to case. A line with no account skips the
    // comparison.
    const QString account = l.KEYCONTO.trimmed(), theirs = standing->KEYCONTO.trimmed();
    if (!account.isEmpty() && account.compare(theirs, Qt::CaseInsensitive) != 0)
      return LineFault(l, i, "KEYCONTO", QStringLiteral("è del conto %1, non del conto %2").arg(theirs, account));
    for (const auto& [column, amount] : {std::pair{"PAGAMENTI", l.PAGAMENTI}, {"STORNI", l.STORNI},
                                         {"ABBUONI", l.ABBUONI}, {"INSOLUTI", l.INSOLUTI}})
      if (!OnSideOf(amount, standing->TOTRATA))
        return LineFault(l, i, column,
                         QStringLiteral("riceve un importo di segno opposto al suo (%1 su %2)")
                             .arg(Amount(amount), Amount(standing->TOTRATA)));
  }
  // Every line of the operation on an instalment counts with the others'.
  for (int i = 0; i < int(lines.size()); ++i) {
    const PaymentLinePart& l = lines[size_t(i)];
    const std::optional<InstalmentStanding>& standing = standings[size_t(i)];
    if (!standing) continue;
    // Repeated instalments were refused above, so this line is the operation's whole share. With
    // TOTRATA 100 and 60 settled by others, a line of 50 makes 110 and is refused; with -100, -60
    // and -50 the result -110 is refused likewise.
    const Currency settled = standing->settledByOthers + l.Settled();
    const Currency total = standing->TOTRATA;
    const bool beyond = total < Currency() ? settled < total : settled > total;
    // The second test catches a sum on the wrong side of zero: nothing settled by others and
    // INSOLUTI 30 gives -30 on a positive instalment. The fault names STORNI when the line has a
    // reversal amount, else PAGAMENTI.
    if (beyond || !OnSideOf(settled, total))
      return LineFault(l, i, l.STORNI.IsZero() ? "PAGAMENTI" : "STORNI",
                       QStringLiteral("sarebbe saldata per %1 su un importo di %2").arg(Amount(settled), Amount(total)));
  }
  return {};
}

AgreementFault CheckPaymentTotals(const PaymentHeaderPart& header, const std::vector<PaymentLinePart>& lines,
                                  int decimals, bool accountsInEuro) {
  SettledInstalments rows;
  for (const PaymentLinePart& l : lines) {
    SettledInstalment r;
    r.IDDOC = l.IDDOCPART;
    r.NRRATA = l.NRRATA;
    r.KEYCONTO = l.KEYCONTO.trimmed();
    // Only one column feeds the totals: STORNI for a VAT document's reversal, PAGAMENTI for a
    // payment operation.
    r.amount = header.OKMOVIVA ? l.STORNI : l.PAGAMENTI;
    r.allowance = l.ABBUONI;
    rows.push_back(r);
  }
  // What the writer of the operation makes of the lines and the header's
  // own total.
  TRecNewPag expected;
  if (header.OKMOVIVA) {
    ReversalDocument document;
    document.TOTDOC = header.TOTDOC;
    FillReversalRecNewPag(expected, document, ComputeReversalTotals(rows, header.TOTDOC, decimals, accountsInEuro),
                          true, false, header.TIPOOPE == 7);
  } else {
    const PaymentKindSetup& kind = PaymentKind(header.TIPOOPE);
    // For kinds with a typed total the header's TOTDOC comes back unchanged, so a difference can
    // show only in the totals derived from it, such as ANTICIPO. For the other kinds TOTDOC itself
    // is recomputed from the lines.
    const PaymentTotals totals = ComputePaymentTotals(kind, rows, header.TOTDOC, decimals, accountsInEuro);
    PaymentOperation operation;
    operation.TIPOOPE = header.TIPOOPE;
    operation.TOTDOC = totals.TOTDOC;
    FillPaymentRecNewPag(expected, operation, totals.RESIDUO);
  }
  const QString row = QStringLiteral("IDDOC=%1").arg(header.IDDOC);
  // Columns are compared in this order and the first difference is returned. Both sides are
  // rounded to the company's decimals first, so digits beyond them raise no fault. The line index
  // -1 tells the caller that no single line is to blame.
  for (const auto& [column, stored, made] :
       {std::tuple{"TOTDOC", header.TOTDOC, expected.TOTDOC}, {"TOTINC", header.TOTINC, expected.TOTINC},
        {"TOTPAG", header.TOTPAG, expected.TOTPAG}, {"TOTINSOLUTO", header.TOTINSOLUTO, expected.TOTINSOLUTO},
        {"TOTSTORNI", header.TOTSTORNI, expected.TOTSTORNI}, {"ANTICIPO", header.ANTICIPO, expected.ANTICIPO}})
    if (RoundAmount(decimals, stored, accountsInEuro) != RoundAmount(decimals, made, accountsInEuro))
    {
      const QString what =
          QStringLiteral("totale %1 invece di %2, come dicono le sue righe").arg(Amount(stored), Amount(made));
      return AgreementFault{QStringLiteral("NEWPAG"), QLatin1String(column), row, what, what, -1};
    }
  return {};
}

}  // namespace crv
