#include "ledger/engine/vat_entry_lines.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "ledger/engine/entry_lines.h"

namespace crv {
namespace {

// One build: the sides of the causal and the line appender.
class EntryBuild {
 public:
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
  Currency Round(Currency amount) const { return RoundCompanyAmount(company_, amount); }
  const TRecParacon& P() const { return company_.Paracon(); }
  const TRecCauiva& Causal() const { return posting_.causal; }
  TEntryLines Take() { return std::move(lines_); }

 private:
  const CompanyContext& company_;
  const VatPosting& posting_;
  TEntryLines lines_;
  QString main_, other_;
};

// The account of the net amount: cash for operations without VAT, the
// counterpart for ordinary ones.
QString NetAccount(const TRecParacon& p, const TRecCauiva& causal, const QString& counterpart) {
  if (causal.TIPOOPE == 2) return p.CASSA;
  if (causal.TIPOOPE == 1) return counterpart;
  return QString();
}

QString VatAccount(const TRecParacon& p, const TRecCauiva& causal, const QString& ordinary) {
  if (causal.IVASOSP == 2) return p.IVASOSP;
  if (causal.IVASOSP == 1 || causal.IVASOSP == 3) return ordinary;
  return QString();
}

QString AllowanceAccount(const TRecParacon& p, Currency allowance) {
  const QString account = allowance > Currency() ? p.ABBATT : p.ABBPAS;
  return account.isEmpty() ? p.CASSA : account;
}

// Cash paid at once (a down payment, else the whole net), or the down
// payment and allowance of an invoice left open.
void PaymentLines(EntryBuild& b, const VatPostingOpenItem& item, bool paidAtOnce, const QString& counterpart,
                  Currency net, const char* wholeNote) {
  const QString cash = b.P().CASSA;
  if (paidAtOnce) {
    if (!item.ACCONTO.IsZero()) {
      b.Other(counterpart, item.ACCONTO, QStringLiteral("acconto contanti"));
      b.Main(cash, item.ACCONTO);
    } else {
      b.Other(counterpart, net, QString::fromUtf8(wholeNote));
      b.Main(cash, net);
    }
    return;
  }
  if (item.ACCONTO.IsZero() && item.ABBUONO.IsZero()) return;
  b.Other(counterpart, item.ACCONTO, QStringLiteral("acconto contanti"));
  b.Other(counterpart, item.ABBUONO, QStringLiteral("abbuono"));
  b.Main(cash, item.ACCONTO);
  if (!item.ABBUONO.IsZero()) b.Main(AllowanceAccount(b.P(), item.ABBUONO), item.ABBUONO);
}

struct Split {
  Currency kept, rest;
};
// An amount split by the causal's deductible share of the cost.
Split SplitByCostShare(const EntryBuild& b, Currency amount) {
  if (b.Causal().DETCOSTI == 100) return {amount, Currency()};
  const Currency kept = b.Round(amount * (b.Causal().DETCOSTI / 100.0));
  return {kept, amount - kept};
}

bool SplitAccounts(const TRecParacon& p) { return p.accountingType == 2 || p.accountingType == 3; }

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

  if (!net.IsZero() && ivasosp != 3) b.Main(NetAccount(p, causal, counterpart), net);
  if (!w.TOTRIT.IsZero()) b.Main(posting.withholdingCode.RITVERS, w.TOTRIT);
  if (!w.ENASARCO.IsZero()) {
    b.Main(p.ENAVERS, w.ENASARCO * 2);
    b.Other(p.ENACOSTO, w.ENASARCO);
  }
  if (!w.ENPALS.IsZero()) {
    b.Main(p.ENPVERS, w.ENPALS + w.ENPALSDITTA);
    b.Other(p.ENPCOSTO, w.ENPALSDITTA);
  }
  if (!w.INPS1.IsZero()) {
    b.Main(p.INPSVERS1, w.INPS1 + w.INPSAZ);
    b.Other(p.INPSCOSTO, w.INPSAZ);
  }
  if (!w.INPS2.IsZero()) {
    b.Main(p.INPSVERS2, w.INPS2 + w.INPSAZ);
    b.Other(p.INPSCOSTO, w.INPSAZ);
  }
  PaymentLines(b, posting.openItem, paidAtOnce, counterpart, net, "pagamento contanti");
  if (!t.TOTIVADET.IsZero() && ivasosp == 3) b.Main(p.IVASOSP, t.TOTIVADET);
  if (!t.TOTIVADET.IsZero()) b.Other(VatAccount(p, causal, p.IVAACQ), t.TOTIVADET);
  if (!t.TOTIVAIND.IsZero() && !p.OKIVAINDCOSTI) b.Other(p.IVAIND, t.TOTIVAIND);
  if (posting.options.skipTaxableLines) return;
  if (!t.TOTIMP.IsZero() && causal.TIPOOPE != 2 && ivasosp != 3) {
    if (causal.TIPOOPE == 3) b.Main(p.COSTISOSP, t.TOTIMP, note);
    const Split cost = SplitByCostShare(b, t.TOTIMP);
    const Split vat = SplitByCostShare(b, t.TOTIVAIND);
    const QString account = paidAtOnce || !SplitAccounts(p) ? causal.KEYCONTO1 : p.COSTISOSP;
    b.Other(account, p.OKIVAINDCOSTI ? cost.kept + vat.kept : cost.kept, note);
    if (!cost.rest.IsZero()) b.Other(p.COSTIIND, p.OKIVAINDCOSTI ? cost.rest + vat.rest : cost.rest, note);
  }
  if (causal.TIPOOPE == 2) {
    const Split total = SplitByCostShare(b, doc.TOTFATT);
    b.Other(causal.KEYCONTO1, total.kept, note);
    if (!total.rest.IsZero()) b.Other(p.COSTIIND, total.rest, note);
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

  if (!net.IsZero() && ivasosp != 3)
    b.Main(NetAccount(p, causal, counterpart), selfInvoice ? t.TOTIVADET : net);
  if (!skipTaxable) {
    if (!w.TOTRIT.IsZero()) b.Main(posting.withholdingCode.RITSUB, w.TOTRIT);
    if (!w.ENASARCO.IsZero()) b.Main(p.ENASUB, w.ENASARCO);
  }
  PaymentLines(b, posting.openItem, paidAtOnce, counterpart, net, "incasso contanti");
  if (!t.TOTIVADET.IsZero() && ivasosp == 3) b.Main(p.IVASOSP, t.TOTIVADET);
  if (!t.TOTIVADET.IsZero()) b.Other(VatAccount(p, causal, p.IVAVEN), t.TOTIVADET);
  if (!t.TOTIVAIND.IsZero()) b.Other(p.IVAIND, t.TOTIVAIND);
  if (skipTaxable) return;
  if (!t.TOTIMP.IsZero() && ivasosp != 3 && !selfInvoice && causal.TIPOOPE != 2) {
    if (causal.TIPOOPE == 3) b.Main(p.COMPSOSP, t.TOTIMP, note);
    const QString account = paidAtOnce || !SplitAccounts(p) ? causal.KEYCONTO1 : p.COMPSOSP;
    b.Other(account, t.TOTIMP - w.CPA - w.RIMBORSI, note);
    b.Other(p.DEBCPA, w.CPA, note);
    b.Other(p.RIMBSPESE, w.RIMBORSI, note);
  }
  if (causal.TIPOOPE == 2) b.Other(causal.KEYCONTO1, doc.TOTFATT, note);
}

void TakingsLines(EntryBuild& b, const VatPosting& posting) {
  const TRecParacon& p = b.P();
  const VatDocumentHeader& doc = posting.document;
  const TVatLineTotals& t = posting.totals;
  const VatPostingOpenItem& item = posting.openItem;
  if (!doc.TOTFATT.IsZero()) {
    if (doc.PAGONLINE != 0) {
      for (const VatDocumentHeader::CollectedAmount& a : doc.collectedOn) b.Main(a.CONTO, a.IMPORTO);
      if (doc.collectedOn.empty()) b.Main(p.CASSA, doc.TOTFATT);
    } else {
      b.Main(doc.CODANA, doc.TOTFATT);
      if (!item.ACCONTO.IsZero() || !item.ABBUONO.IsZero()) {
        b.Other(doc.CODANA, item.ACCONTO + item.ABBUONO);
        b.Main(p.CASSA, item.ACCONTO);
        if (!item.ABBUONO.IsZero()) b.Main(AllowanceAccount(p, item.ABBUONO), item.ABBUONO);
      }
    }
  }
  if (!t.TOTIVA.IsZero()) b.Other(p.IVAVEN, t.TOTIVA);
  if (!posting.options.skipTaxableLines && !t.TOTIMP.IsZero()) b.Other(posting.causal.KEYCONTO1, t.TOTIMP);
}

}  // namespace

TEntryLines BuildVatEntryLines(const CompanyContext& company, const VatPosting& posting) {
  EntryBuild b(company, posting);
  const QString& kind = posting.document.TIPOREG;
  if (kind == QLatin1String("2"))
    SaleLines(b, posting);
  else if (kind == QLatin1String("3"))
    TakingsLines(b, posting);
  else
    PurchaseLines(b, posting);
  return b.Take();
}

QString VatJournalDescription(const VatDocumentHeader& d) {
  if (d.TIPOREG == QLatin1String("3")) {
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
    text += d.DESIVA + QStringLiteral(" Sez.") + d.NRSEZ + QStringLiteral(" p ") + d.NRPROT;
    if (!d.NRDOC.trimmed().isEmpty()) text += QStringLiteral(" n ") + d.NRDOC + d.SERIE.trimmed();
  }
  return text + QStringLiteral(" del ") + DateToDMYText(d.DATDOC);
}

}  // namespace crv
