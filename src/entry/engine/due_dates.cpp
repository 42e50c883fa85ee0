/*
 * Works out when and in what amounts a document is to be paid, and stores the result as an open
 * item with its instalments. Payment terms read from PAGAME drive ComputeInstalments, which splits
 * the residual and derives each due date from the one before it. FillRecNewPart joins the form's
 * values and the document's into the record of the item. ProposeOpenItem runs this chain from the
 * account's default terms without writing anything. WriteDueDates and DeleteDueDates change the
 * stored rows through the caller's edit, each in a nested transaction.
 */
#include "entry/engine/due_dates.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {

// January to December in order: ReadPaymentTerms stores column m in excludedMonths[m], and Settle
// looks it up with month() - 1, so the order must not change.
constexpr const char* kMonthColumns[12] = {"ESCLGEN", "ESCLFEB", "ESCLMAR", "ESCLAPR", "ESCLMAG", "ESCLGIU",
                                           "ESCLLUG", "ESCLAGO", "ESCLSET", "ESCLOTT", "ESCLNOV", "ESCLDIC"};

// With monthEnd the result goes to the last day of its month even when months is 0: 10 March
// becomes 31 March.
QDate MonthsLater(QDate date, int months, bool monthEnd) {
  for (int i = 0; i < months; ++i) date = SameDayNextMonth(date);
  return monthEnd ? LastDayOfMonth(date) : date;
}

// Moves a due date out of the excluded months (13 moves at most: a type
// excluding every month still ends), then onto the fixed day.
QDate Settle(const PaymentTerms& terms, QDate date) {
  for (int i = 0; i < 13 && terms.excludedMonths[date.month() - 1]; ++i) date = MonthsLater(date, 1, terms.FINEMESE);
  // Only the day moves, back or forward, within the month already reached: with GGFIX 10, 20 May
  // becomes 10 May. Month-end terms ignore the fixed day.
  if (terms.GGFIX > 0 && !terms.FINEMESE) {
    // February takes the 28th for any later day, leap years too; another
    // month's missing day becomes its last.
    const int last = date.month() == 2 ? 28 : date.daysInMonth();
    date = QDate(date.year(), date.month(), std::min(terms.GGFIX, last));
  }
  return date;
}

}  // namespace

Outcome ReadPaymentTerms(CompanyContext& company, const QString& code, PaymentTerms* terms) {
  // The values are read back by position: these ten are columns 0 to 9 and the months follow from
  // 10. A column added here shifts the months, so the offset in the last loop must move with it.
  QStringList columns = {"TIPO", "TIPORATESUC", "NRRATE", "BASE", "SPESE", "IVA", "FINEMESE", "GGPRIMA", "PERIODO",
                         "GGFIX"};
  for (const char* month : kMonthColumns) columns << QString::fromLatin1(month);
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM PAGAME WHERE COD = ?").arg(columns.join(QStringLiteral(", "))));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  // An unknown code returns before *terms is reset, so the caller's previous terms are left as
  // they were.
  if (!read.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Codice pagamento inesistente: ") + code);
  *terms = PaymentTerms();
  terms->COD = code;
  terms->TIPO = int(read.Int(0));
  terms->TIPORATESUC = int(read.Int(1));
  terms->NRRATE = int(read.Int(2));
  // The flags count as set only when the column holds -1; another value, 1 included, reads as
  // false.
  terms->BASE = read.Int(3) == -1;
  terms->SPESE = read.Int(4) == -1;
  terms->IVA = read.Int(5) == -1;
  terms->FINEMESE = read.Int(6) == -1;
  terms->GGPRIMA = int(read.Int(7));
  terms->PERIODO = int(read.Int(8));
  terms->GGFIX = int(read.Int(9));
  for (int m = 0; m < 12; ++m) terms->excludedMonths[m] = read.Int(10 + m) == -1;
  return Outcome::Success();
}

QDate FirstDueDate(const PaymentTerms& terms, const QDate& documentDate) {
  // Month-end terms turn days into whole months by integer division, so 45 days count as one
  // month. With GGPRIMA 60, 15 January gives 31 March at month end, but 16 March by plain days in
  // a common year.
  const QDate first =
      terms.FINEMESE ? MonthsLater(documentDate, terms.GGPRIMA / 30, true) : documentDate.addDays(terms.GGPRIMA);
  return Settle(terms, first);
}

// Starts from the previous date as Settle left it, so a shift out of an excluded month carries on
// into the later instalments.
QDate NextDueDate(const PaymentTerms& terms, const QDate& previous) {
  QDate next;
  // A fixed day makes the instalments monthly, whatever PERIODO says.
  if (terms.GGFIX >= 1)
    next = SameDayNextMonth(previous);
  else if (terms.FINEMESE)
    next = MonthsLater(previous, terms.PERIODO / 30, true);
  else
    next = previous.addDays(terms.PERIODO);
  return Settle(terms, next);
}

TInstalments ComputeInstalments(const InstalmentRequest& request) {
  TInstalments out;
  const Currency r = request.residual;
  // The residual must have the document's sign: above zero normally, below zero for a credit note.
  // Zero or the wrong sign gives an empty list.
  if (request.creditNote ? r >= Currency() : r <= Currency()) return out;
  // Without payment terms the whole residual is one instalment: due on the document date for an
  // unpaid item, otherwise a month later.
  if (request.terms == nullptr) {
    TInstalment one;
    one.NRRATA = 1;
    one.TOTRATA = one.SALDORATA = r;
    one.TIPORATA = request.unpaidItem ? 1 : 0;
    one.DATSCAD = request.unpaidItem ? request.DATDOC : SameDayNextMonth(request.DATDOC);
    out.push_back(one);
    return out;
  }
  const PaymentTerms& terms = *request.terms;
  const int count = std::max(terms.NRRATE, 1);
  // VAT and expenses taken out of the base are not lost: the first instalment is computed from the
  // full residual, so it collects them.
  Currency base = r;
  if (terms.IVA) base -= request.TOTIVA;
  if (terms.SPESE) base -= request.expenses.Total();
  // Without BASE, the first instalment carries only the VAT or expenses and the others share the
  // base. Residual 1220 with VAT 220 over 3 instalments: base 1000, divisor 2, giving 220, 500,
  // 500. With BASE the divisor is 3, giving 553.34, 333.33, 333.33.
  const int divisor = (terms.IVA || terms.SPESE) && !terms.BASE ? count - 1 : count;
  // No divisor: the single instalment is the whole residual.
  const Currency share =
      divisor == 0 ? Currency() : RoundAmount(2, base / qint64(divisor), request.accountsInEuro);
  QDate due;
  for (int n = 1; n <= count; ++n) {
    TInstalment i;
    i.NRRATA = n;
    // TIPORATESUC holds the type of the later instalments plus one, leaving 0 to mean the same
    // type as the first: a stored 3 gives type 2.
    i.TIPORATA = n == 1 || terms.TIPORATESUC < 1 ? terms.TIPO : terms.TIPORATESUC - 1;
    due = n == 1 ? FirstDueDate(terms, request.DATDOC) : NextDueDate(terms, due);
    i.DATSCAD = due;
    // The first instalment is what the rounded shares leave, so the sum matches the residual: 100
    // over 3 gives 33.34, 33.33, 33.33.
    i.TOTRATA = n == 1 ? RoundAmount(2, r - share * (count - 1), request.accountsInEuro) : share;
    i.SALDORATA = i.TOTRATA;
    out.push_back(i);
  }
  return out;
}

Currency InstalmentTotal(const TInstalments& instalments, bool accountsInEuro) {
  Currency total;
  for (const TInstalment& i : instalments) total += i.TOTRATA;
  return RoundAmount(2, total, accountsInEuro);
}

Currency DueDateResidual(const DueDateForm& f) { return f.TOTPART - f.ACCONTO - f.ANTICIPO - f.ABBUONO - f.AUTORIP; }

DueDateRefresh DocumentDataChanged(const DueDateBasis& last, const DueDateDocument& document, Currency itemTotal,
                                   Currency downPayment) {
  // A change in any compared value calls for new instalments. The document's payment code is taken
  // only when it is not empty, differs from the last one and the document is no credit note; a new
  // total alone never takes it.
  DueDateRefresh refresh;
  refresh.recompute = last.DATDOC != document.DATDOC || last.CODPAG != document.CODPAG || last.TOTPART != itemTotal ||
                      !(last.expenses == document.expenses) || last.ACCONTO != downPayment;
  const bool takeType = (last.TOTPART != itemTotal || last.CODPAG != document.CODPAG) && !document.CreditNote;
  if (takeType && !document.CODPAG.isEmpty() && document.CODPAG != last.CODPAG) {
    refresh.takeCodpag = true;
    refresh.recompute = true;
  }
  return refresh;
}

Currency AvailableAdvance(CompanyContext& company, const QString& accountKey, bool adding, const QString& loadedKey,
                          Currency loadedAdvance) {
  // The loaded figure holds only for an existing item still on the account it was loaded with; a
  // new item or another account needs the balance read afresh.
  if (adding || accountKey != loadedKey) return AccountAdvanceBalance(company, accountKey);
  return loadedAdvance;
}

Currency ProposedAdvance(Currency itemTotal, Currency available) { return std::min(itemTotal, available); }

// Both checks run, so two messages can come back together. A zero residual passes for either kind
// of document, although ComputeInstalments then yields no instalments.
QStringList DueDateProblems(Currency availableAdvance, Currency advanceUsed, Currency residual, bool creditNote) {
  QStringList problems;
  if (availableAdvance < advanceUsed)
    problems << QStringLiteral(
        "Dettaglio scadenze\rIl valore indicato nel campo [già Anticipato] eccede il massimo utilizzabile");
  if (creditNote) {
    if (residual > Currency()) problems << QStringLiteral("Il residuo da ripartizzare\rnon può essere maggiore di 0");
  } else if (residual < Currency()) {
    problems << QStringLiteral("Il residuo da ripartizzare\rnon può essere minore di 0");
  }
  return problems;
}

// Fields not assigned here keep what r already held, unlike in FillRecNewPartPaidAtOnce, which
// starts from an empty record.
void FillRecNewPart(TRecNewPart& r, const DueDateForm& f, const DueDateDocument& d, int instalmentCount,
                    bool vatDocumentMode, bool journalMode) {
  r.OKMOVIVA = vatDocumentMode;
  r.OKGIOCON = journalMode;
  r.TIPOPART = OpenItemKind(f.KEYCONTO);
  r.KEYCONTO = f.KEYCONTO;
  r.NRPART = f.NRPART;
  r.TOTPART = f.TOTPART;
  r.ACCONTO = f.ACCONTO;
  r.ANTICIPO = f.ANTICIPO;
  r.ABBUONO = f.ABBUONO;
  r.CODPAG = f.CODPAG;
  r.BANCA = f.BANCA;
  r.AUTORIP = f.AUTORIP;
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.SERIE = d.SERIE;
  r.NRPROT = d.NRPROT;
  r.CODAG = d.CODAG;
  r.CODATT = d.CODATT;
  r.NRSEZ = d.NRSEZ;
  r.CODCENTRO = d.CODCENTRO;
  r.TOTFATT = d.TOTFATT;
  r.TOTIMP = d.TOTIMP;
  r.TOTIVA = d.TOTIVA;
  r.TOTRIT = d.TOTRIT;
  r.TRATTENUTE = d.TRATTENUTE;
  r.NRRATE = instalmentCount;
  // Computed from the record itself, so the amounts above must be filled in first.
  r.SALDO = OpenItemResidual(r);
  r.OKNOTACRED = d.CreditNote;
  r.OKINSOLUTO = d.UnpaidItem;
}

void FillRecNewPartPaidAtOnce(TRecNewPart& r, const DueDateDocument& d, bool vatDocumentMode, bool journalMode) {
  r = TRecNewPart();
  r.OKMOVIVA = vatDocumentMode;
  r.OKGIOCON = journalMode;
  r.TIPOPART = OpenItemKind(d.KEYCONTO);
  r.KEYCONTO = d.KEYCONTO;
  r.CODAG = d.CODAG;
  r.NRPART = d.NRPART;
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.SERIE = d.SERIE;
  r.NRPROT = d.NRPROT;
  r.CODATT = d.CODATT;
  r.NRSEZ = d.NRSEZ;
  r.CODCENTRO = d.CODCENTRO;
  r.TOTFATT = d.TOTFATT;
  r.TOTRIT = d.TOTRIT;
  r.TRATTENUTE = d.TRATTENUTE;
  // The supplier of a purchase whose VAT the company owes itself is paid
  // the net less the VAT.
  r.TOTPART = d.TOTFATT - d.TOTRIT - d.TRATTENUTE - (d.IntraPurchase || d.SelfInvoice ? d.TOTIVA : Currency());
  // The whole total counts as already paid, leaving nothing to split. TOTFATT 1220 with TOTRIT 200
  // and no TRATTENUTE gives 1020; for a self-invoice with TOTIVA 220 it gives 800.
  r.ACCONTO = r.TOTPART;
}

Outcome ReadDocumentDueDateTerms(CompanyContext& company, const QString& accountKey, const QString& causal,
                                 DocumentDueDateTerms* terms) {
  *terms = DocumentDueDateTerms();
  const QString kind = OpenItemKind(accountKey);
  // Kind "S" has no customer or supplier row to ask, so its payment code stays empty, as it does
  // when the row is missing.
  if (kind != QLatin1String("S")) {
    Prepared read(company.Connection(), kind == QLatin1String("C")
                                            ? QStringLiteral("SELECT CODPAG FROM CLIENTI WHERE COD = ?")
                                            : QStringLiteral("SELECT CODPAG FROM FORNITO WHERE COD = ?"));
    // The first two characters of the account key are dropped; the rest is the code in the
    // customer or supplier table.
    if (!read.Query({accountKey.mid(2)})) return Outcome::Failure(read.Error());
    if (read.Row()) terms->CODPAG = read.Text(0).trimmed();
  }
  if (!causal.isEmpty()) {
    Prepared read(company.Connection(), QStringLiteral("SELECT MODAGGPART, TIPODOC FROM CAUIVA WHERE COD = ?"));
    if (!read.Query({causal})) return Outcome::Failure(read.Error());
    if (read.Row()) terms->creditNote = IsOpenItemCreditNote(int(read.Int(0)), int(read.Int(1)));
  }
  return Outcome::Success();
}

Outcome ProposeOpenItem(CompanyContext& company, DueDateDocument& doc, const QString& causal, bool accountsInEuro,
                        TRecNewPart* item, TInstalments* instalments) {
  DocumentDueDateTerms terms;
  if (Outcome read = ReadDocumentDueDateTerms(company, doc.KEYCONTO, causal, &terms); !read) return read;
  // The caller's document is updated too, and this must precede DocumentItemTotal and
  // FillRecNewPart, which read it.
  doc.CODPAG = terms.CODPAG;
  doc.CreditNote = terms.creditNote;
  DueDateForm form;
  form.KEYCONTO = doc.KEYCONTO;
  form.NRPART = doc.NRPART;
  form.CODPAG = doc.CODPAG;
  form.TOTPART = DocumentItemTotal(doc);
  InstalmentRequest request;
  // The form's deductions were left at their defaults, so the proposal splits the full item total.
  request.residual = DueDateResidual(form);
  request.TOTIVA = doc.TOTIVA;
  request.DATDOC = doc.DATDOC;
  request.creditNote = doc.CreditNote;
  request.accountsInEuro = accountsInEuro;
  PaymentTerms payment;
  if (!form.CODPAG.isEmpty()) {
    if (Outcome read = ReadPaymentTerms(company, form.CODPAG, &payment); !read) return read;
    // Points at a local that outlives the ComputeInstalments call. With no payment code it is not
    // set, and the single-instalment case applies.
    request.terms = &payment;
  }
  *instalments = ComputeInstalments(request);
  FillRecNewPart(*item, form, doc, int(instalments->size()), true, false);
  return Outcome::Success();
}

Outcome WriteDueDates(DocumentEdit& edit, TRecNewPart& record, const TInstalments& instalments) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // An item written again keeps its row: only its instalments are replaced.
  // What payment lines settled is theirs, never the caller's copy: each
  // instalment takes the amounts its saved namesake carries (none for a
  // new number), and the item keeps the totals its row holds, which the
  // instalments' removal and insertion move.
  TInstalments saved;
  // Must run before the deletion on the next line, since the settled amounts of each instalment
  // are kept in those rows.
  if (Outcome r = LoadNewscadLines(company, iddoc, saved); !r) return r;
  if (Outcome r = DeleteNewscadRows(edit); !r) return r;
  TInstalments written = instalments;
  {
    // Read after the old instalments are removed, because their removal moves these totals.
    // Figures read earlier would still include amounts that WriteNewscadRows adds again.
    Prepared totals(company.Connection(), QStringLiteral("SELECT TOTPAGAMENTI, TOTSTORNI, TOTABBUONI, TOTINSOLUTI "
                                                         "FROM NEWPART WHERE IDDOC = ?"));
    if (!totals.Query({iddoc})) return Outcome::Failure(totals.Error());
    // With no row yet the item is new, and the caller's totals and instalments are written as
    // given.
    if (totals.Row()) {
      record.TOTPAGAMENTI = Currency::FromDouble(totals.Double(0));
      record.TOTSTORNI = Currency::FromDouble(totals.Double(1));
      record.TOTABBUONI = Currency::FromDouble(totals.Double(2));
      record.TOTINSOLUTI = Currency::FromDouble(totals.Double(3));
      for (TInstalment& i : written) CarrySettledAmounts(saved, i);
    }
  }
  // The item goes in before its instalments, because inserting them moves the totals on its row.
  if (Outcome r = WriteNewPart(edit, record); !r) return r;
  if (Outcome r = WriteNewscadRows(edit, record.KEYCONTO, written, record.OKNOTACRED); !r) return r;
  return tx.Commit();
}

// Instalments are matched by number, not by date or amount, so number 2 keeps its payments when
// its due date changes. Without a match the empty values of carried clear whatever the caller had
// set.
void CarrySettledAmounts(const TInstalments& saved, TInstalment& instalment) {
  TInstalment carried;
  for (const TInstalment& s : saved)
    if (s.NRRATA == instalment.NRRATA) carried = s;
  instalment.PAGAMENTI = carried.PAGAMENTI;
  instalment.STORNI = carried.STORNI;
  instalment.ABBUONI = carried.ABBUONI;
  instalment.INSOLUTI = carried.INSOLUTI;
  instalment.OKSTP = carried.OKSTP;
}

// Item and instalments go in one transaction, so a failure on the second cannot leave instalments
// without their item.
Outcome DeleteDueDates(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = DeleteNewPart(edit); !r) return r;
  if (Outcome r = DeleteNewscadRows(edit); !r) return r;
  return tx.Commit();
}

}  // namespace crv
