/*
 * Holds the rules and storage of payment operations: what each kind allows, how its totals follow
 * from the chosen instalments, and how its lines and header are written, read back and removed.
 * The kind table steers nearly all of it through PaymentKind. While an operation is being
 * composed, the instalment list, the pick checks and the proposed amount work on rows in memory.
 * Saving turns those rows into lines and a header and passes them to WriteSettlement, which checks
 * them against the stored instalments inside one transaction. The last part reads bills lists and
 * turns their bills into rows of the same form.
 */
#include "entry/engine/payment_operations.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/open_items.h"
#include "data/failure_reason.h"
#include "data/lists/list_sql_text.h"
#include "data/prepared_statements.h"
#include "entry/engine/payment_agreement.h"
#include "data/sql_functions.h"

namespace crv {

namespace {

// kind, caption, account label/kind/enabled, counterpart label/kind/enabled, default cash,
// required (account, counterpart), side, typed total, class filter, second class, item kind,
// credit notes, compensation, list emptied, bills list.
const PaymentKindSetup kKinds[19] = {
    {0, "", "", 'S', true, "", 'S', true, false, false, false, 'A', true, 0, -1, 0, false, false, false, false},
    {1, "1. Incasso", "Cliente", 'C', true, "Contropartita incasso", 'S', true, true, true, true, 'A', true, 0, -1, 'C',
     false, false, false, false},
    {2, "2. Pagamento", "Fornitore", 'F', true, "Contropartita pagamento", 'S', true, true, false, true, 'D', true, 0, 3,
     'F', false, false, false, false},
    {3, "3. Compensazione cli/for", "Cliente", 'C', true, "Fornitore", 'F', true, false, true, true, 'A', false, 0, -1,
     0, false, true, false, false},
    {4, "4. Insoluto cliente", "Cliente", 'C', true, "Contropartita", 'S', true, true, true, true, 'D', true, 0, -1, 'C',
     false, false, true, false},
    {5, "5. Anticipo cliente", "Cliente", 'C', true, "Contropartita", 'S', true, true, true, true, 'A', true, 0, -1, 'C',
     false, false, true, false},
    {6, "6. Anticipo fornitore", "Fornitore", 'F', true, "Contropartita", 'S', true, true, true, true, 'D', true, 0, -1,
     'F', false, false, true, false},
    {7, "7. Storni nota cred. cliente", "Cliente", 'C', true, "Contropartita", 'S', false, false, true, false, 'D', true,
     0, -1, 'C', false, false, false, false},
    {8, "8. Storni nota cred. fornitore", "Fornitore", 'F', true, "Contropartita", 'S', false, false, true, false, 'A',
     true, 0, -1, 'F', false, false, false, false},
    {9, "9. Incasso effetti attivi", "Cliente", 'C', true, "Contropartita", 'B', true, false, false, true, 'A', false, 1,
     -1, 'C', false, false, false, false},
    {10, "10. Pagati effetti passivi", "Fornitore", 'F', true, "Contropartita", 'B', true, false, false, true, 'D', false,
     1, -1, 'F', false, false, false, false},
    {11, "11. Incasso rid attivi", "Cliente", 'C', true, "Contropartita", 'B', true, false, false, true, 'A', false, 2,
     -1, 'C', false, false, false, false},
    {12, "12. Pagati rid passivi", "Fornitore", 'F', true, "Contropartita", 'B', true, false, false, true, 'D', false, 2,
     -1, 'F', false, false, false, false},
    {13, "13. Incasso contrassegni", "Cliente", 'C', true, "Contropartita", 'S', true, true, false, true, 'A', true, 3,
     -1, 'C', false, false, false, false},
    {14, "14. Incasso nc fornitori", "Fornitore", 'F', true, "Contropartita incasso", 'S', true, true, false, true, 'D',
     true, 0, 3, 'F', true, false, false, false},
    {15, "15. Pagamento nc clienti", "Cliente", 'C', true, "Contropartita pagamento", 'S', true, true, true, true, 'A',
     true, 0, -1, 'C', true, false, false, false},
    {16, "16. Incassi diversi", "Conto", 'S', true, "Contropartita incasso", 'S', true, true, true, true, 'A', true, 0,
     -1, 'S', false, false, false, false},
    {17, "17. Pagamenti diversi", "Conto", 'S', true, "Contropartita pagamento", 'S', true, true, true, true, 'D', true,
     0, -1, 'S', false, false, false, false},
    {18, "18. Contab. distinta effetti", "Cliente", 'C', false, "Contropartita", 'B', true, false, false, true, 'A',
     false, 1, -1, 'C', false, false, false, true},
};

Currency Amount(const Prepared& read, int column) { return Currency::FromDouble(read.Double(column)); }

}  // namespace

// The table is indexed by position, so each row must stay at the index equal to its kind. Values
// outside 1 to 18 fall back to row 0, a neutral setup with no captions.
const PaymentKindSetup& PaymentKind(int kind) { return kKinds[kind >= 1 && kind <= 18 ? kind : 0]; }

// Any side other than 'A' gives 'A', so an unset side is treated like 'D'.
char OppositeSide(char side) { return side == 'A' ? 'D' : 'A'; }

PaymentTotals ComputePaymentTotals(const PaymentKindSetup& setup, const SettledInstalments& rows, Currency typedTotal,
                                   int decimals, bool accountsInEuro) {
  PaymentTotals t;
  for (const SettledInstalment& r : rows) {
    // In a compensation the customer accounts, whose keys start with "C-", count as positive and
    // all others as negative. A customer's 100 against a supplier's 100 therefore nets to 0, which
    // is what CheckPaymentOperation demands.
    const int sign = setup.compensation && !r.KEYCONTO.startsWith(QLatin1String("C-")) ? -1 : 1;
    t.TOTPAGAMENTI += r.amount * sign;
    t.TOTABBUONI += r.allowance * sign;
  }
  // The sums are rounded before TOTDOC and RESIDUO are derived from them, so no stray decimals
  // make a settled operation look as if it had a residual.
  t.TOTPAGAMENTI = RoundAmount(decimals, t.TOTPAGAMENTI, accountsInEuro);
  t.TOTABBUONI = RoundAmount(decimals, t.TOTABBUONI, accountsInEuro);
  // A typed total is fixed by the operator and the lines are spread over it; otherwise the total
  // follows the lines.
  t.TOTDOC = setup.typedTotal ? typedTotal : t.TOTPAGAMENTI + t.TOTABBUONI;
  t.TOTDAPAGARE = setup.classFilter == 1 ? t.TOTDOC : t.TOTDOC + t.TOTABBUONI;
  // For a typed total the allowances cancel out: 100 typed, 80 paid and 5 allowed give 105 to pay
  // and a residual of 20. So an allowance settles an instalment without using up the typed amount.
  t.RESIDUO = t.TOTDAPAGARE - t.TOTPAGAMENTI - t.TOTABBUONI;
  return t;
}

PaymentCheck CheckPaymentOperation(const PaymentKindSetup& setup, const PaymentTotals& totals, bool showing,
                                   bool toSave, bool onOk) {
  PaymentCheck check;
  // Set before any refusal, so a refused check still reports whether the operation can be
  // confirmed.
  check.confirmable = showing || toSave;
  auto refuse = [&check](const char* message) {
    check.refusal = Outcome::Failure(FailureKind::Refused, QString::fromUtf8(message));
    return check;
  };
  // More has been assigned than the total covers: 100 typed with 120 in the lines gives -20. This
  // is refused at any time, while the tests further down run only on confirmation.
  if (totals.RESIDUO < Currency()) return refuse("Errore ripartizione totale da stornare");
  if (!onOk) return check;
  if (setup.compensation) {
    // A compensation is balanced when its net total is zero, so it returns here, ahead of the test
    // that refuses a zero total for the other kinds.
    if (!totals.TOTDOC.IsZero()) return refuse("Gli importi compesati devono essere uguali.");
    return check;
  }
  if (totals.TOTDOC.IsZero())
    return refuse(setup.typedTotal ? "Indicare l'importo totale incasso/pagamento"
                                   : "Non è stata scelta nessuna scadenza da incassare/pagare");
  // Part of the total matches no instalment, for example 100 typed with 80 in the lines. That is
  // not refused: the operator is asked about an advance, and FillPaymentRecNewPag records the
  // residual as ANTICIPO.
  if (totals.RESIDUO > Currency()) {
    if (totals.TOTPAGAMENTI.IsZero()) check.notice = QStringLiteral("Non è stata scelta nessuna scadenza da pagare");
    check.askAdvance = true;
  }
  return check;
}

QString PaymentAddRefusal(const PaymentKindSetup& setup, const PaymentTotals& totals) {
  // Without a typed total there is no residual to run out of, so another instalment can always be
  // added.
  if (!setup.typedTotal) return {};
  // Credit note kinds work with negative amounts, so there is room while the residual is below
  // zero: -100 typed with -60 chosen leaves -40. For the other kinds the residual must be above
  // zero.
  if (setup.creditNotes) return totals.RESIDUO < Currency() ? QString() : QStringLiteral("Residuo da pagare >=0");
  return totals.RESIDUO > Currency() ? QString() : QStringLiteral("Residuo da pagare <=0");
}

QString InstalmentListCondition(const PaymentKindSetup& setup, const QString& accountKey) {
  QStringList parts;
  // This %1 stays in the text on purpose: it is the placeholder for the account key, bound later
  // by the caller. The other fragments fill their own markers before the join, so they cannot
  // consume it. An empty key drops the condition and lists every account.
  if (!accountKey.isEmpty()) parts << QStringLiteral("NEWSCAD.KEYCONTO=%1");
  if (setup.secondClass >= 0)
    parts << QStringLiteral("( NEWSCAD.CLASSE = %1 OR NEWSCAD.CLASSE = %2 )")
                 .arg(setup.classFilter)
                 .arg(setup.secondClass);
  else
    parts << QStringLiteral("NEWSCAD.CLASSE = %1").arg(setup.classFilter);
  if (setup.itemKind != 0) parts << QStringLiteral("NEWSCAD.TIPOPART = \"%1\"").arg(QChar::fromLatin1(setup.itemKind));
  if (setup.creditNotes) parts << QStringLiteral("NEWSCAD.OKNOTACRED = -1");
  return parts.join(QStringLiteral(" AND "));
}

Outcome EmptyInstalmentListReason(CompanyContext& company, const PaymentKindSetup& setup, const QString& accountKey,
                                  QString* reason) {
  // Up to three counts, each asked only if needed: the rows the list would show, all instalments
  // of the account, and those still to settle. The reason stays empty when the list has rows.
  reason->clear();
  // A count that cannot be read fails (a busy company is busy): never 0.
  const auto count = [&](const SqlFragment& where, int* n) {
    // The flag separates a true count of 0 from a failed query, which would otherwise tell the
    // operator that no instalments exist.
    bool read = false;
    *n = company.Connection()
             .SelectValue(QStringLiteral("SELECT count(*) FROM NEWSCAD WHERE ") + where.sql, where.values, &read)
             .toInt();
    return read ? Outcome::Success() : Outcome::Failure(company.Connection().LastError());
  };
  // The list's own condition, bound as the list binds it.
  int listed = 0;
  if (Outcome r = count(BindJetText(InstalmentListCondition(setup, accountKey), {accountKey}), &listed); !r) return r;
  if (listed > 0) return Outcome::Success();
  // The neutral condition keeps the SQL valid when no account is given, since the next count
  // appends its own AND.
  const SqlFragment account = accountKey.isEmpty() ? SqlFragment{QStringLiteral("1 = 1"), {}}
                                                   : SqlFragment{QStringLiteral("NEWSCAD.KEYCONTO = ?"), {accountKey}};
  int any = 0, open = 0;
  if (Outcome r = count(account, &any); !r) return r;
  // Those still to settle, as a pick would tell them (a residual of 0 at
  // four decimals is paid).
  const SqlFragment unsettled{account.sql + QStringLiteral(" AND ") +
                                  RoundedSql(QStringLiteral("coalesce(NEWSCAD.SALDORATA, 0)"), 4) +
                                  QStringLiteral(" <> 0"),
                              account.values};
  if (Outcome r = count(unsettled, &open); !r) return r;
  // With 5 instalments and none open, the message says that all 5 are settled. With 2 still open
  // they exist but fall outside this kind's condition, so the payment type is named as the cause.
  if (any == 0)
    *reason = accountKey.isEmpty() ? QStringLiteral("Nessuna scadenza presente in archivio")
                                   : QStringLiteral("Nessuna scadenza presente per il conto indicato");
  else if (open == 0)
    *reason = QStringLiteral("Nessuna scadenza da elencare: le %1 scadenze presenti risultano già saldate").arg(any);
  else
    *reason = QStringLiteral("Nessuna scadenza da elencare: le %1 scadenze da saldare sono di un tipo di pagamento "
                             "diverso da quello dell'operazione")
                  .arg(open);
  return Outcome::Success();
}

QString InstalmentListTitle(char accountKind, const QString& description) {
  const QString who = accountKind == 'C'   ? QStringLiteral("Cliente: ")
                      : accountKind == 'F' ? QStringLiteral("Fornitore: ")
                                           : QStringLiteral("Conto: ");
  return who + description + QStringLiteral(" (lista scadenze)");
}

QString PaymentPickRefusal(CompanyContext& company, const PaymentKindSetup& setup, const SettledInstalments& rows,
                           const SettledInstalment& picked) {
  // The cheap tests on memory come first, and the database is asked only for customer bills that
  // might still be waiting to be generated.
  if (HoldsInstalment(rows, picked.IDDOC, picked.NRRATA)) return QStringLiteral("Scadenza già selezionata");
  if (picked.SALDORATA.IsZero()) return QStringLiteral("La scadenza scelta risulta già pagata o presentata all'incasso");
  if (setup.accountKind != 'C') return {};
  // Only instalments of class 1, 2 or 4 without OKSTP need the further check. They are refused
  // only when their document has a DOCFATT row; otherwise they may be picked.
  const bool unprinted = !picked.OKSTP && (picked.CLASSE == 1 || picked.CLASSE == 2 || picked.CLASSE == 4);
  if (!unprinted) return {};
  Prepared invoiced(company.Connection(), QStringLiteral("SELECT 1 FROM DOCFATT WHERE IDDOC = ?"));
  // A check that cannot run refuses.
  if (!invoiced.Query({picked.IDDOC})) return invoiced.Error();
  if (invoiced.Row()) return QStringLiteral("Effetto emesso da fatturazione ancora da generare in portafoglio");
  return {};
}

Currency ProposedPayment(const PaymentKindSetup& setup, const SettledInstalment& picked, Currency residual) {
  // A kind without a typed total takes the instalment's full residual. With one, the smaller size
  // wins and the instalment's sign is kept: 80 open with 50 left proposes 50, -80 open with 50
  // left proposes -50, and 30 open with 50 left proposes 30.
  if (!setup.typedTotal) return picked.SALDORATA;
  // Never more than the instalment's own residual, on either sign.
  return picked.SALDORATA.Abs() <= residual.Abs() ? picked.SALDORATA
                                                   : (picked.SALDORATA < Currency() ? -residual.Abs() : residual.Abs());
}

void FillPaymentRecNewPag(TRecNewPag& r, const PaymentOperation& op, Currency residual) {
  const PaymentKindSetup& setup = PaymentKind(op.TIPOOPE);
  r.OKMOVIVA = op.OKMOVIVA;
  r.OKGIOCON = op.OKGIOCON;
  r.DATPAG = op.DATPAG;
  r.CODCENTRO = op.CODCENTRO;
  r.TIPOOPE = op.TIPOOPE;
  r.CONTOPAG = op.CONTOPAG;
  r.KEYCONTO = op.KEYCONTO;
  r.CODRIF = op.CODRIF;
  r.NOTERIF = op.NOTERIF;
  r.DATVERS = op.DATVERS;
  r.CHECKRIF = op.CHECKRIF;
  r.TOTDOC = op.TOTDOC;
  r.OKNOTACRED = setup.creditNotes;
  // The residual is stored with its sign. CheckPaymentTotals calls this same function to rebuild
  // the header, so a change here alters what is accepted as well as what is written.
  r.ANTICIPO = residual.IsZero() ? Currency() : residual;
  // All four totals are cleared first, so a record used again keeps nothing from its former kind.
  r.TOTINC = r.TOTPAG = r.TOTINSOLUTO = r.TOTSTORNI = Currency();
  switch (op.TIPOOPE) {
    case 1: case 5: case 9: case 11: case 13: case 16: case 18: r.TOTINC = op.TOTDOC; break;
    case 2: case 6: case 10: case 12: case 17: r.TOTPAG = op.TOTDOC; break;
    // A compensation counts both as collected and as paid, with the same amount.
    case 3: r.TOTINC = r.TOTPAG = op.TOTDOC; break;
    case 4: r.TOTINSOLUTO = op.TOTDOC; break;
    case 7: case 8: r.TOTSTORNI = op.TOTDOC; break;
    // Credit note totals are negative, so the sign is turned: a TOTDOC of -100 is recorded as 100
    // collected, or as 100 paid for kind 15.
    case 14: r.TOTINC = -op.TOTDOC; break;
    case 15: r.TOTPAG = -op.TOTDOC; break;
    default: break;
  }
}

TRecNewPag PaymentOperationHeader(CompanyContext& company, const PaymentOperation& operation,
                                  const SettledInstalments& rows) {
  const PaymentTotals totals = ComputePaymentTotals(PaymentKind(operation.TIPOOPE), rows, operation.TOTDOC,
                                                    company.Decimals().amount, company.Decimals().accountsInEuro);
  TRecNewPag header;
  // The header's TOTDOC is taken from the operation, not from the totals just computed. For a kind
  // without a typed total the caller must already have put the sum of the lines there, or
  // CheckPaymentTotals refuses the write.
  FillPaymentRecNewPag(header, operation, totals.RESIDUO);
  return header;
}

namespace {

// The settlement's lines and header held to the payment rule
// (payment_agreement.h), the instalments read as they stand once the
// operation's own earlier lines are taken back. An instalment gone since
// the operation was saved before, which it still names, is held to
// nothing (so old entries save again).
Outcome AgreeSettlementAtWrite(CompanyContext& company, qint64 iddoc, const SettledInstalments& rows,
                               const TPaymentLines& lines, const TPaymentLines& held, const TRecNewPag& header) {
  std::vector<PaymentLinePart> parts;
  for (const TPaymentLine& l : lines)
    parts.push_back({iddoc, l.NRRIG, l.IDDOCPART, l.NRRATA, l.KEYCONTO, l.PAGAMENTI, l.STORNI, l.ABBUONI, l.INSOLUTI});
  // Outcome is true on success, so this starts as "no error yet". The lookup can only return a
  // standing or nothing, and a database error leaves it through this variable.
  Outcome failed = Outcome::Success();
  const InstalmentOf instalment = [&](qint64 item, int nrrata) -> std::optional<InstalmentStanding> {
    Prepared read(company.Connection(), QStringLiteral("SELECT KEYCONTO, TOTRATA, PAGAMENTI + STORNI + ABBUONI - "
                                                       "INSOLUTI FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
    if (!read.Query({item, nrrata})) {
      // Only the first read error is kept. Returning nothing lets the line check run on, and its
      // result is then discarded.
      if (failed) failed = Outcome::Failure(read.Error());
      return std::nullopt;
    }
    InstalmentStanding s;
    s.found = read.Row();
    if (!s.found) {
      // The line may name a vanished instalment only if the operation's earlier lines named it
      // too. A new line on a missing instalment gets found = false and is refused.
      for (const TPaymentLine& l : held)
        if (l.IDDOCPART == item && l.NRRATA == nrrata) return std::nullopt;
      return s;
    }
    s.KEYCONTO = read.Text(0);
    s.TOTRATA = Amount(read, 1);
    // This is the others' share only because WriteSettlement has already removed the operation's
    // own lines. Read earlier, an instalment of 100 paid in full by this operation would count 100
    // twice and refuse an unchanged save.
    s.settledByOthers = Amount(read, 2);
    return s;
  };
  AgreementFault fault = CheckPaymentLines(parts, instalment);
  // Tested before the fault, so a failed read is reported as such and not as a broken payment
  // rule.
  if (!failed) return failed;
  if (!fault) {
    PaymentHeaderPart h{iddoc, int(header.TIPOOPE), header.OKMOVIVA, header.TOTDOC, header.TOTINC, header.TOTPAG,
                        header.TOTINSOLUTO, header.TOTSTORNI, header.ANTICIPO};
    fault = CheckPaymentTotals(h, parts, company.Decimals().amount, company.Decimals().accountsInEuro);
  }
  if (!fault) return Outcome::Success();
  // The index refers to the lines as passed in, because the parts were built in the same order. A
  // totals fault has index -1 and falls through to the general message.
  if (fault.line >= 0 && fault.line < int(lines.size())) {
    const TPaymentLine& l = lines[size_t(fault.line)];
    // The row supplies the instalment's name as the operator knows it, so the short reason is used
    // here. If no row matches, the general message below names the instalment and document itself.
    for (const SettledInstalment& row : rows)
      if (row.IDDOC == l.IDDOCPART && row.NRRATA == l.NRRATA) {
        QString instalment = InstalmentName(row);
        instalment[0] = instalment[0].toUpper();
        return Outcome::Failure(FailureKind::Refused, instalment + QLatin1Char(' ') + fault.shown);
      }
  }
  return Outcome::Failure(FailureKind::Refused, QStringLiteral("Pagamento non registrabile: ") + fault.what);
}

}  // namespace

Outcome WriteSettlement(CompanyContext& company, DocumentEdit& paying, const SettledInstalments& rows,
                        const TPaymentLines& lines, bool creditNote, TRecNewPag& header) {
  // The caller must hold the paying document open; its id is the one under which lines and header
  // are stored.
  if (!paying.Opened()) return paying.Refusal();
  const qint64 iddoc = paying.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TPaymentLines held;
  // Loaded before the delete below, because both checks that follow still need to know what the
  // operation settled before.
  if (Outcome r = LoadNewpagrigLines(company, iddoc, held); !r) return r;
  // An operation written again keeps its header row: the settlements it
  // had are taken back and replaced.
  if (Outcome w = DeleteNewpagrigRows(company, paying); !w) return w;
  // Each instalment is settled as the operator saw it, or not at all.
  for (const SettledInstalment& row : rows)
    if (Outcome r = CheckInstalmentAsSeen(company, row, held); !r) return r;
  // And as any payment is: the rule a received operation is held to too.
  if (Outcome r = AgreeSettlementAtWrite(company, iddoc, rows, lines, held, header); !r) return r;
  // Writing starts only after both checks have passed. A refusal returns without Commit, so the
  // removal of the earlier lines is not committed either.
  if (Outcome w = WriteNewpagrigRows(company, paying, lines, creditNote); !w) return w;
  if (Outcome w = WriteNewPag(paying, header); !w) return w;
  return tx.Commit();
}

TPaymentLines SettlementLines(const SettledInstalments& rows, SettlementColumn column, const QDate& datpag,
                              const QString* account) {
  TPaymentLines lines;
  // Lines are numbered from 1 in row order, afresh at each save, so NRRIG does not identify a
  // settlement from one save to the next.
  int nrrig = 0;
  for (const SettledInstalment& r : rows) {
    TPaymentLine l;
    l.NRRIG = ++nrrig;
    l.IDDOCPART = r.IDDOC;
    l.NRRATA = r.NRRATA;
    // A given account replaces that of every row; otherwise each line keeps its instalment's
    // account, which is what CheckPaymentLines compares.
    l.KEYCONTO = account ? *account : r.KEYCONTO;
    l.DATPAG = datpag;
    l.NOTE = r.NOTE;
    (column == SettlementColumn::Payments ? l.PAGAMENTI : l.STORNI) = r.amount;
    l.ABBUONI = r.allowance;
    lines.push_back(l);
  }
  return lines;
}

Outcome LoadSettledRows(CompanyContext& company, qint64 iddoc, SettlementColumn column, SettledInstalments* rows) {
  rows->clear();
  TPaymentLines lines;
  if (Outcome r = LoadNewpagrigLines(company, iddoc, lines); !r) return r;
  // The reverse of SettlementLines: the caller must pass the same column that was used to write,
  // or the amounts come back from the wrong one. Each row is then completed from the instalment as
  // it stands now.
  for (const TPaymentLine& l : lines) {
    SettledInstalment row;
    row.IDDOC = l.IDDOCPART;
    row.NRRATA = l.NRRATA;
    row.KEYCONTO = l.KEYCONTO;
    row.amount = column == SettlementColumn::Payments ? l.PAGAMENTI : l.STORNI;
    row.allowance = l.ABBUONI;
    row.NOTE = l.NOTE;
    if (Outcome r = ReadSettledInstalment(company, row); !r) return r;
    // If the instalment is gone, the account stored on the line is put back, so the row can still
    // be shown and saved again.
    if (!row.found) row.KEYCONTO = l.KEYCONTO;
    rows->push_back(row);
  }
  return Outcome::Success();
}

Outcome WritePaymentOperation(CompanyContext& company, DocumentEdit& paying, const PaymentOperation& operation,
                              const SettledInstalments& rows) {
  // Header and lines are built from the same rows, which is what lets them pass the totals check
  // in WriteSettlement.
  TRecNewPag header = PaymentOperationHeader(company, operation, rows);
  return WriteSettlement(company, paying, rows, SettlementLines(rows, SettlementColumn::Payments, operation.DATPAG),
                         PaymentKind(operation.TIPOOPE).creditNotes, header);
}

Outcome DeletePaymentOperation(CompanyContext& company, DocumentEdit& paying) {
  if (!paying.Opened()) return paying.Refusal();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Lines and header are removed in one transaction, and a failure on either returns before
  // Commit.
  if (Outcome r = DeleteNewpagrigRows(company, paying); !r) return r;
  if (Outcome r = DeleteNewPag(paying); !r) return r;
  return tx.Commit();
}

Outcome LoadPaymentOperation(CompanyContext& company, qint64 iddoc, PaymentOperation* op, SettledInstalments* rows,
                             TRecNewPag& header) {
  // Amounts are read from PAGAMENTI, so this suits payment operations and not reversals, whose
  // amounts are in STORNI.
  if (Outcome r = LoadSettledRows(company, iddoc, SettlementColumn::Payments, rows); !r) return r;
  if (Outcome r = LoadNewPag(company, iddoc, header); !r) return r;
  *op = PaymentOperation();
  // PaymentOperation carries only what the operator sets. ANTICIPO and the totals by type stay in
  // the header record and are worked out again by PaymentOperationHeader at the next save.
  op->TIPOOPE = int(header.TIPOOPE);
  op->OKMOVIVA = header.OKMOVIVA;
  op->OKGIOCON = header.OKGIOCON;
  op->DATPAG = header.DATPAG;
  op->CODCENTRO = header.CODCENTRO;
  op->KEYCONTO = header.KEYCONTO;
  op->CONTOPAG = header.CONTOPAG;
  op->CODRIF = header.CODRIF;
  op->NOTERIF = header.NOTERIF;
  op->DATVERS = header.DATVERS;
  op->CHECKRIF = header.CHECKRIF;
  op->TOTDOC = header.TOTDOC;
  return Outcome::Success();
}

Outcome AnyPresentedBillsList(CompanyContext& company, bool* any) {
  Prepared read(company.Connection(), QStringLiteral("SELECT 1 FROM EFFDIST WHERE STATDIST >= 1 LIMIT 1"));
  // On failure the caller's flag is left untouched, so the outcome must be tested before the flag
  // is used.
  if (!read.Query({})) return Outcome::Failure(read.Error());
  *any = read.Row();
  return Outcome::Success();
}

Outcome ReadBillsList(CompanyContext& company, const QString& code, BillsList* list) {
  Prepared read(company.Connection(), QStringLiteral("SELECT DES, OKCONT, DATCONT, STATDIST, TIPOEFF, TIPOPRES "
                                                     "FROM EFFDIST WHERE COD = ?"));
  // An unknown code and a failed query end in the same message, with the connection's reason
  // passed along. The caller's list is reset only after a row has been read.
  if (!read.Query({code}) || !read.Row())
    return FailureWithReason(QStringLiteral("Errore durante la lettura dei parametri della distinta"), read.Error());
  *list = BillsList();
  list->COD = code;
  list->DES = read.Text(0);
  list->OKCONT = read.Int(1) != 0;
  list->DATCONT = DateFromSql(read.Value(2));
  list->STATDIST = int(read.Int(3));
  list->TIPOEFF = int(read.Int(4));
  list->TIPOPRES = int(read.Int(5));
  return Outcome::Success();
}

QString BillsListWarning(const BillsList& list) {
  // Being not yet presented takes precedence over being already posted, and it is tested only for
  // customer operations. A supplier list can therefore only give the second warning.
  if (IsCustomerPaymentOperation(list.TIPOEFF) && list.STATDIST < 2)
    return QStringLiteral("Distinta non ancora presentata in banca");
  if (list.OKCONT) return QStringLiteral("Distinta già contabilizzata in data: ") + DateToDMYText(list.DATCONT);
  return {};
}

QString BillsListReference(int tipopres) {
  // Values other than 1 to 3 give an empty reference.
  switch (tipopres) {
    case 1: return QStringLiteral("EINC");
    case 2: return QStringLiteral("ESCO");
    case 3: return QStringLiteral("ECES");
    default: return {};
  }
}

Outcome ReadBillsListRows(CompanyContext& company, const QString& code, std::vector<BillRow>* out, bool* hadBills) {
  // hadBills tells an empty list from one whose bills were all skipped: in the second case it is
  // true while out stays empty.
  out->clear();
  *hadBills = false;
  struct Bill {
    qint64 id, iddoc;
    int nrrata;
    QString master;
  };
  // The bills are collected first and the reading statement goes out of scope before
  // ReadSettledInstalment is called for each of them.
  std::vector<Bill> bills;
  {
    // The order matters beyond display: when two bills name the same instalment, the first by
    // DATSCAD and then ID is kept and the later one dropped.
    Prepared read(company.Connection(), QStringLiteral("SELECT ID, IDDOC, NRRATA, MASTER FROM EFFETTI "
                                                       "WHERE CODDIST = ? ORDER BY EFFETTI.DATSCAD, EFFETTI.ID"));
    if (!read.Query({code})) return Outcome::Failure(read.Error());
    for (bool more = read.Row(); more; more = read.Next())
      bills.push_back({read.Int(0), read.Int(1), int(read.Int(2)), read.Text(3)});
    // The loop ends the same way at the last row and at a failed fetch. Without this test a broken
    // read would pass for a shorter list.
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  *hadBills = !bills.empty();
  SettledInstalments taken;
  for (const Bill& b : bills) {
    // Bills without a document have no instalment to settle, and those marked "R" are left out in
    // either case.
    if (b.iddoc <= 0 || b.master.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) continue;
    BillRow row;
    row.row.IDDOC = b.iddoc;
    row.row.NRRATA = b.nrrata;
    if (Outcome r = ReadSettledInstalment(company, row.row); !r) return r;
    // A bill is passed over when its instalment is missing, already taken by an earlier bill,
    // fully settled, or lacks OKSTP. None of these is an error, so the remaining bills still go
    // through.
    if (!row.row.found || HoldsInstalment(taken, b.iddoc, b.nrrata) || row.row.SALDORATA.IsZero() || !row.row.OKSTP)
      continue;
    // The full residual is proposed, and the bill's own id travels with the row so the caller can
    // trace it back.
    row.row.amount = row.row.SALDORATA;
    row.IDEFF = b.id;
    taken.push_back(row.row);
    out->push_back(row);
  }
  return Outcome::Success();
}

}  // namespace crv
