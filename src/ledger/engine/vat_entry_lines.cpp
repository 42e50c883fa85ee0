/*
 * Builds the double-entry lines of a VAT document and describes the result. BuildVatEntryLines
 * picks the purchase, sale or takings routine by register type, and these post through one
 * EntryBuild, which knows the causal's two sides and keeps the first refusal. A refusal does not
 * stop the build, so the lines can be incomplete and the caller must pass the refusal on to
 * DescribeVatEntryLines. That function drops the lines whose account is not in the chart and fails
 * when a dropped account came from the parameters or the withholding code.
 */
#include "ledger/engine/vat_entry_lines.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/parameter_accounts.h"

namespace crv {
namespace {

// One build: the sides of the causal and the line appender.
class EntryBuild {
 public:
  // SEGNO 1 puts the main side on "D" and the other on "A"; any other value swaps them. The
  // posting routines speak only of main and other, so one routine serves both an invoice and its
  // credit note.
  EntryBuild(const CompanyContext& company, const VatPosting& posting) : company_(company), posting_(posting) {
    main_ = posting.causal.SEGNO == 1 ? QStringLiteral("D") : QStringLiteral("A");
    other_ = main_ == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D");
  }

  void Main(const QString& account, Currency amount, const QString& note = QString()) {
    AppendEntryLine(company_, lines_, account, main_, QString(), note, amount);
  }
  void Other(const QString& account, Currency amount, const QString& note = QString()) {
    AppendEntryLine(company_, lines_, account, other_, QString(), note, amount);
  }
  // A line on a parameter account: an amount needs its account, so an
  // empty one refuses the build instead of losing the line.
  void MainParameter(const char* column, Currency amount, const QString& note = QString()) {
    Parameter(column, main_, amount, note);
  }
  void OtherParameter(const char* column, Currency amount, const QString& note = QString()) {
    Parameter(column, other_, amount, note);
  }
  // A line on the account of the withholding code; caption names the field.
  void MainWithholding(const QString& account, const char* caption, Currency amount) {
    // The amount is tested first, so a withholding code without an account is refused only when
    // there is something to post on it.
    if (amount.IsZero()) return;
    if (account.trimmed().isEmpty())
      return Refuse(QStringLiteral("%1 non indicato nel codice ritenuta %2 (Tabella codici ritenute)")
                        .arg(QString::fromUtf8(caption), posting_.withholding.CODRIT));
    Main(account.trimmed(), amount);
  }
  // Keeps the first reason a line could not be built.
  void Refuse(const QString& reason) {
    if (refusal_.isEmpty()) refusal_ = reason;
  }
  const QString& Refusal() const { return refusal_; }
  Currency Round(Currency amount) const { return RoundCompanyAmount(company_, amount); }
  const TRecParacon& P() const { return company_.Paracon(); }
  const TRecCauiva& Causal() const { return posting_.causal; }
  // Moves the lines out, so it has to be the last use of the builder.
  TEntryLines Take() { return std::move(lines_); }

 private:
  void Parameter(const char* column, const QString& side, Currency amount, const QString& note) {
    if (amount.IsZero()) return;
    const QString account = ParameterAccountOf(P(), QString::fromLatin1(column));
    if (account.isEmpty()) return Refuse(MissingParameterAccountMessage(QString::fromLatin1(column)));
    AppendEntryLine(company_, lines_, account, side, QString(), note, amount);
  }

  // Both are references: the company and the posting must outlive the builder.
  const CompanyContext& company_;
  const VatPosting& posting_;
  TEntryLines lines_;
  QString main_, other_;
  QString refusal_;
};

// The net amount: to cash for operations without VAT, to the counterpart
// for ordinary ones.
void NetLine(EntryBuild& b, const QString& counterpart, Currency amount) {
  // Any other TIPOOPE, 3 included, gets no net line.
  if (b.Causal().TIPOOPE == 2) b.MainParameter("CASSA", amount);
  else if (b.Causal().TIPOOPE == 1) b.Main(counterpart, amount);
}

// The VAT on the account of the causal's handling: the suspended-VAT
// account, or the ordinary one.
void VatLine(EntryBuild& b, const char* ordinary, Currency amount) {
  // Handling 3 releases VAT suspended earlier: the callers first post IVASOSP on the main side,
  // and this line then moves the amount to the ordinary account. A handling outside 1 to 3 posts
  // no VAT line.
  const int handling = b.Causal().IVASOSP;
  if (handling == 2) b.OtherParameter("IVASOSP", amount);
  else if (handling == 1 || handling == 3) b.OtherParameter(ordinary, amount);
}

// The allowance's own account, cash when the parameters name none.
const char* AllowanceColumn(const TRecParacon& p, Currency allowance) {
  // The sign chooses the account: a positive allowance takes ABBATT, a negative one ABBPAS.
  if (allowance > Currency()) return p.ABBATT.trimmed().isEmpty() ? "CASSA" : "ABBATT";
  return p.ABBPAS.trimmed().isEmpty() ? "CASSA" : "ABBPAS";
}

// Cash paid at once (a down payment, else the whole net), or the down
// payment and allowance of an invoice left open.
void PaymentLines(EntryBuild& b, const VatPostingOpenItem& item, bool paidAtOnce, const QString& counterpart,
                  Currency net, const char* wholeNote) {
  // Each payment posts the counterpart on the other side and cash on the main side, which takes
  // the paid part off the balance opened by the net line. On an open invoice of 1000 with 200 paid
  // down and an allowance of 10, the counterpart gets 200 and 10 back and 790 stays open.
  if (paidAtOnce) {
    if (!item.ACCONTO.IsZero()) {
      b.Other(counterpart, item.ACCONTO, QStringLiteral("acconto contanti"));
      b.MainParameter("CASSA", item.ACCONTO);
    } else {
      b.Other(counterpart, net, QString::fromUtf8(wholeNote));
      b.MainParameter("CASSA", net);
    }
    return;
  }
  if (item.ACCONTO.IsZero() && item.ABBUONO.IsZero()) return;
  b.Other(counterpart, item.ACCONTO, QStringLiteral("acconto contanti"));
  b.Other(counterpart, item.ABBUONO, QStringLiteral("abbuono"));
  b.MainParameter("CASSA", item.ACCONTO);
  b.MainParameter(AllowanceColumn(b.P(), item.ABBUONO), item.ABBUONO);
}

struct Split {
  Currency kept, rest;
};
// An amount split by the causal's deductible share of the cost.
Split SplitByCostShare(const EntryBuild& b, Currency amount) {
  if (b.Causal().DETCOSTI == 100) return {amount, Currency()};
  const Currency kept = b.Round(amount * (b.Causal().DETCOSTI / 100.0));
  // The rest is found by subtraction, not rounded on its own, so the two parts always add up to
  // the amount. With cents, 33.33 at 40 percent keeps 13.33 and leaves 20.00.
  return {kept, amount - kept};
}

// For these accounting types the taxable amount of an unpaid document goes to a suspense account,
// COSTISOSP or COMPSOSP, instead of the causal's own account.
bool SplitAccounts(const TRecParacon& p) { return p.accountingType == 2 || p.accountingType == 3; }

// For an ordinary purchase of 1000 plus 220 of deductible VAT with 200 withheld, the main side
// gets 1020 on the supplier and 200 on the withholding account. The other side gets 220 on IVAACQ
// and 1000 on the cost account, so both reach 1220.
void PurchaseLines(EntryBuild& b, const VatPosting& posting) {
  const TRecParacon& p = b.P();
  const TRecCauiva& causal = posting.causal;
  const VatDocumentHeader& doc = posting.document;
  const TRecCompter& w = posting.withholding;
  const TVatLineTotals& t = posting.totals;
  const QString& note = posting.options.note;
  const QString counterpart = doc.CODANA;
  const Currency net = doc.TOTFATT - w.TOTRIT - w.TOTTRATT;
  const bool paidAtOnce = doc.PAGONLINE == 1;
  const int ivasosp = causal.IVASOSP;

  // A release of suspended VAT leaves the supplier's balance alone, since the document itself was
  // posted earlier.
  if (ivasosp != 3) NetLine(b, counterpart, net);
  if (!w.TOTRIT.IsZero()) b.MainWithholding(posting.withholdingCode.RITVERS, "Sottoconto ritenute da versare", w.TOTRIT);
  // The contribution is posted twice over as a debt and once as a company cost: 50 gives 100 on
  // ENAVERS and 50 on ENACOSTO. The remaining 50 balances only if TOTTRATT has already taken it
  // off the net.
  if (!w.ENASARCO.IsZero()) {
    b.MainParameter("ENAVERS", w.ENASARCO * 2);
    b.OtherParameter("ENACOSTO", w.ENASARCO);
  }
  if (!w.ENPALS.IsZero()) {
    b.MainParameter("ENPVERS", w.ENPALS + w.ENPALSDITTA);
    b.OtherParameter("ENPCOSTO", w.ENPALSDITTA);
  }
  if (!w.INPS1.IsZero()) {
    b.MainParameter("INPSVERS1", w.INPS1 + w.INPSAZ);
    b.OtherParameter("INPSCOSTO", w.INPSAZ);
  }
  if (!w.INPS2.IsZero()) {
    b.MainParameter("INPSVERS2", w.INPS2 + w.INPSAZ);
    b.OtherParameter("INPSCOSTO", w.INPSAZ);
  }
  // This amount is used only when the document is paid at once without a down payment. With a net
  // of 1220 and VAT of 220, the flag makes the payment 1000.
  const Currency owed = doc.supplierOwedLessVat ? net - t.TOTIVA : net;
  PaymentLines(b, posting.openItem, paidAtOnce, counterpart, owed, "pagamento contanti");
  if (ivasosp == 3) b.MainParameter("IVASOSP", t.TOTIVADET);
  VatLine(b, "IVAACQ", t.TOTIVADET);
  // The release of suspended VAT moves only the deductible share: the
  // suspended invoice posted the rest when it was registered.
  if (!p.OKIVAINDCOSTI && ivasosp != 3) b.OtherParameter("IVAIND", t.TOTIVAIND);
  // The withholding, payment and VAT lines stay; only the cost lines below are left out.
  if (posting.options.skipTaxableLines) return;
  if (!t.TOTIMP.IsZero() && causal.TIPOOPE != 2 && ivasosp != 3) {
    if (causal.TIPOOPE == 3) b.MainParameter("COSTISOSP", t.TOTIMP, note);
    const Split cost = SplitByCostShare(b, t.TOTIMP);
    // With OKIVAINDCOSTI the non-deductible VAT becomes part of the cost and is split by the same
    // share; otherwise it went to IVAIND above. Taxable 1000, non-deductible VAT 110 and a share
    // of 80 percent keep 800 + 88 = 888 and put 200 + 22 = 222 on COSTIIND.
    const Split vat = SplitByCostShare(b, t.TOTIVAIND);
    const Currency kept = p.OKIVAINDCOSTI ? cost.kept + vat.kept : cost.kept;
    if (paidAtOnce || !SplitAccounts(p)) b.Other(causal.KEYCONTO1, kept, note);
    else b.OtherParameter("COSTISOSP", kept, note);
    if (!cost.rest.IsZero()) b.OtherParameter("COSTIIND", p.OKIVAINDCOSTI ? cost.rest + vat.rest : cost.rest, note);
  }
  // Operations without VAT split the document total, not the taxable amount, because the net line
  // put that total, less any withholdings, on cash.
  if (causal.TIPOOPE == 2) {
    const Split total = SplitByCostShare(b, doc.TOTFATT);
    b.Other(causal.KEYCONTO1, total.kept, note);
    b.OtherParameter("COSTIIND", total.rest, note);
  }
}

void SaleLines(EntryBuild& b, const VatPosting& posting) {
  const TRecParacon& p = b.P();
  const TRecCauiva& causal = posting.causal;
  const VatDocumentHeader& doc = posting.document;
  const TRecCompter& w = posting.withholding;
  const TVatLineTotals& t = posting.totals;
  const QString& note = posting.options.note;
  const bool skipTaxable = posting.options.skipTaxableLines;
  const QString counterpart = doc.CODANA;
  const Currency net = doc.TOTFATT - w.TOTRIT - w.TOTTRATT;
  const bool paidAtOnce = doc.PAGONLINE == 1;
  const bool selfInvoice = causal.OKAUTOFT;
  const int ivasosp = causal.IVASOSP;

  // A self-invoice owes the whole VAT and takes it off the supplier the
  // purchase credited with it; the share that is not deductible is already
  // the purchase's cost (or non-deductible VAT), so it is not posted here
  // again.
  const Currency vat = selfInvoice ? t.TOTIVADET + t.TOTIVAIND : t.TOTIVADET;
  // A self-invoice posts just its VAT here, and VatLine posts the same sum on the other side.
  // Deductible VAT of 150 and non-deductible VAT of 70 give 220 on each.
  if (!net.IsZero() && ivasosp != 3) NetLine(b, counterpart, selfInvoice ? vat : net);
  // The option also drops the withholding lines here, while PurchaseLines posts them before it
  // looks at the option.
  if (!skipTaxable) {
    if (!w.TOTRIT.IsZero()) b.MainWithholding(posting.withholdingCode.RITSUB, "Sottoconto ritenute subite", w.TOTRIT);
    b.MainParameter("ENASUB", w.ENASARCO);
  }
  PaymentLines(b, posting.openItem, paidAtOnce, counterpart, net, "incasso contanti");
  if (ivasosp == 3) b.MainParameter("IVASOSP", vat);
  VatLine(b, "IVAVEN", vat);
  if (!selfInvoice) b.OtherParameter("IVAIND", t.TOTIVAIND);
  if (skipTaxable) return;
  if (!t.TOTIMP.IsZero() && ivasosp != 3 && !selfInvoice && causal.TIPOOPE != 2) {
    if (causal.TIPOOPE == 3) b.MainParameter("COMPSOSP", t.TOTIMP, note);
    // The contribution and the refunded expenses are inside TOTIMP but have accounts of their own.
    // From 1000 with 40 of CPA and 60 of RIMBORSI, 900 is revenue and the three lines add up to
    // 1000 again.
    const Currency revenue = t.TOTIMP - w.CPA - w.RIMBORSI;
    if (paidAtOnce || !SplitAccounts(p)) b.Other(causal.KEYCONTO1, revenue, note);
    else b.OtherParameter("COMPSOSP", revenue, note);
    b.OtherParameter("DEBCPA", w.CPA, note);
    b.OtherParameter("RIMBSPESE", w.RIMBORSI, note);
  }
  if (causal.TIPOOPE == 2) b.Other(causal.KEYCONTO1, doc.TOTFATT, note);
}

void TakingsLines(EntryBuild& b, const VatPosting& posting) {
  const TRecParacon& p = b.P();
  const VatDocumentHeader& doc = posting.document;
  const TVatLineTotals& t = posting.totals;
  const VatPostingOpenItem& item = posting.openItem;
  if (!doc.TOTFATT.IsZero()) {
    // Any non-zero PAGONLINE counts as collected here, while purchases and sales test for 1. When
    // collectedOn has amounts they replace the cash line, so the entry balances only if they add
    // up to TOTFATT.
    if (doc.PAGONLINE != 0) {
      for (const VatDocumentHeader::CollectedAmount& a : doc.collectedOn) b.Main(a.CONTO, a.IMPORTO);
      if (doc.collectedOn.empty()) b.MainParameter("CASSA", doc.TOTFATT);
    } else {
      b.Main(doc.CODANA, doc.TOTFATT);
      if (!item.ACCONTO.IsZero() || !item.ABBUONO.IsZero()) {
        // The counterpart gets one line for down payment and allowance together, where
        // PaymentLines writes two with notes.
        b.Other(doc.CODANA, item.ACCONTO + item.ABBUONO);
        b.MainParameter("CASSA", item.ACCONTO);
        b.MainParameter(AllowanceColumn(p, item.ABBUONO), item.ABBUONO);
      }
    }
  }
  b.OtherParameter("IVAVEN", t.TOTIVA);
  if (!posting.options.skipTaxableLines) b.Other(posting.causal.KEYCONTO1, t.TOTIMP);
}

}  // namespace

// Every register type other than "2" and "3" is built as a purchase. Lines are returned even when
// *refusal is filled, so they must not be posted without looking at it.
TEntryLines BuildVatEntryLines(const CompanyContext& company, const VatPosting& posting, QString* refusal) {
  EntryBuild b(company, posting);
  const QString& kind = posting.document.TIPOREG;
  if (kind == QLatin1String("2"))
    SaleLines(b, posting);
  else if (kind == QLatin1String("3"))
    TakingsLines(b, posting);
  else
    PurchaseLines(b, posting);
  if (refusal) *refusal = b.Refusal();
  return b.Take();
}

Outcome DescribeVatEntryLines(CompanyContext& company, const VatPosting& posting, TEntryLines& lines,
                              const QString& refusal) {
  // This runs before the refusal is tested, so lines is already reduced when a failure returns. An
  // earlier refusal takes precedence over whatever was dropped here.
  const QStringList dropped = KeepDescribedEntryLines(company, lines);
  if (!refusal.isEmpty()) return Outcome::Failure(refusal);
  // A parameter or withholding-code account the chart lacks loses its
  // amount as surely as an empty one.
  for (const QString& account : dropped) {
    // The dropped accounts are matched by value against the parameters, then against the
    // withholding code. One that matches neither, such as a counterpart, causes no failure.
    for (const ParameterAccount& a : ParameterAccounts())
      if (a.field && !account.isEmpty() && ParameterAccountOf(company.Paracon(), QString::fromLatin1(a.column)) == account)
        return Outcome::Failure(UnknownParameterAccountMessage(QString::fromLatin1(a.column), account));
    const TRecCodrit& code = posting.withholdingCode;
    if (!account.isEmpty() && (account == code.RITVERS.trimmed() || account == code.RITSUB.trimmed()))
      return Outcome::Failure(QStringLiteral("Il conto %1 del codice ritenuta %2 non esiste nel piano dei conti")
                                  .arg(account, posting.withholding.CODRIT));
  }
  return Outcome::Success();
}

QString VatJournalDescription(const VatDocumentHeader& d) {
  if (d.TIPOREG == QLatin1String("3")) {
    // Avoids saying the word twice: "Corrispettivi maggio" stays as it is, while "maggio" becomes
    // "CORRISPETTIVI maggio".
    if (d.DESIVA.toUpper().startsWith(QLatin1String("CORR"))) return d.DESIVA;
    return QStringLiteral("CORRISPETTIVI ") + d.DESIVA;
  }
  QString text;
  if (d.TIPOREG == QLatin1String("2")) {
    text = d.PAGONLINE == 1 ? QStringLiteral("Em ed inc ") : QStringLiteral("Em ");
    text += d.DESIVA + QStringLiteral(" ");
    if (!d.NRDOC.trimmed().isEmpty()) text += d.NRDOC + d.SERIE.trimmed();
  } else {
    text = d.PAGONLINE == 1 ? QStringLiteral("Ric e Pag ") : QStringLiteral("Ric ");
    // An unpaid purchase with DESIVA "Fattura", section 1, protocol 25, number 310 and series A
    // reads "Ric Fattura Sez.1 p 25 n 310A del " and then the date. A blank document number drops
    // the series too.
    text += d.DESIVA + QStringLiteral(" Sez.") + d.NRSEZ + QStringLiteral(" p ") + d.NRPROT;
    if (!d.NRDOC.trimmed().isEmpty()) text += QStringLiteral(" n ") + d.NRDOC + d.SERIE.trimmed();
  }
  return text + QStringLiteral(" del ") + DateToDMYText(d.DATDOC);
}

}  // namespace crv
