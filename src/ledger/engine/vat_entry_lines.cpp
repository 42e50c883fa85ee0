#include "ledger/engine/vat_entry_lines.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "ledger/engine/posting_flags.h"
#include "ledger/engine/posting_records.h"

namespace crv {
namespace {

// One build: the frame every builder shares, and the line appender.
class EntryBuild {
 public:
  EntryBuild(CompanyContext& company, TCustomMemDataSet& lines, EntryLineTotals* totals)
      : company_(company), lines_(lines), totals_(totals), quiet_(lines) {
    PostingFlags.EntryTotalsOff = true;
    PostingFlags.EntryCheckOff = true;
    try {
      if (!lines_.Active()) lines_.Open();
      lines_.EmptyTable();
    } catch (const std::exception&) {
    }
    main_ = RecCauiva.SEGNO == 1 ? QStringLiteral("D") : QStringLiteral("A");
    other_ = main_ == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D");
  }
  ~EntryBuild() {
    PostingFlags.EntryTotalsOff = false;
    PostingFlags.EntryCheckOff = false;
    if (totals_) *totals_ = SumEntryLines(company_, lines_);
  }

  void Main(const QString& account, Currency amount, const QString& note = QString()) {
    AppendEntryLine(company_, lines_, account, main_, QString(), note, amount);
  }
  void Other(const QString& account, Currency amount, const QString& note = QString()) {
    AppendEntryLine(company_, lines_, account, other_, QString(), note, amount);
  }
  Currency Round(Currency amount) const { return RoundCompanyAmount(company_, amount); }
  const TRecParacon& P() const { return company_.Paracon(); }
  CompanyContext& Company() { return company_; }

 private:
  CompanyContext& company_;
  TCustomMemDataSet& lines_;
  EntryLineTotals* totals_;
  DisabledControls quiet_;  // the grid hears once, when the lines are built
  QString main_, other_;
};

// Whether the build runs at all (EntryBuildSkipOnce is used up here).
bool BuildWanted(bool enabled) {
  if (!enabled) return false;
  if (PostingFlags.EntryBuildSkipOnce) {
    PostingFlags.EntryBuildSkipOnce = false;
    return false;
  }
  return true;
}

// The account of the net amount: cash for operations without VAT, the
// counterpart for ordinary ones.
QString NetAccount(const TRecParacon& p, const QString& counterpart) {
  if (RecCauiva.TIPOOPE == 2) return p.CASSA;
  if (RecCauiva.TIPOOPE == 1) return counterpart;
  return QString();
}

QString VatAccount(const TRecParacon& p, const QString& ordinary) {
  if (RecCauiva.IVASOSP == 2) return p.IVASOSP;
  if (RecCauiva.IVASOSP == 1 || RecCauiva.IVASOSP == 3) return ordinary;
  return QString();
}

QString AllowanceAccount(const TRecParacon& p, Currency allowance) {
  const QString account = allowance > Currency() ? p.ABBATT : p.ABBPAS;
  return account.isEmpty() ? p.CASSA : account;
}

// Cash paid at once (a down payment, else the whole net), or the down
// payment and allowance of an invoice left open.
void PaymentLines(EntryBuild& b, bool paidAtOnce, const QString& counterpart, Currency net,
                  const char* wholeNote) {
  const Currency advance = RecNewPart.ACCONTO;
  const Currency allowance = RecNewPart.ABBUONO;
  const QString cash = b.P().CASSA;
  if (paidAtOnce) {
    if (!advance.IsZero()) {
      b.Other(counterpart, advance, QStringLiteral("acconto contanti"));
      b.Main(cash, advance);
    } else {
      b.Other(counterpart, net, QString::fromUtf8(wholeNote));
      b.Main(cash, net);
    }
    return;
  }
  if (advance.IsZero() && allowance.IsZero()) return;
  b.Other(counterpart, advance, QStringLiteral("acconto contanti"));
  b.Other(counterpart, allowance, QStringLiteral("abbuono"));
  b.Main(cash, advance);
  if (!allowance.IsZero()) b.Main(AllowanceAccount(b.P(), allowance), allowance);
}

struct Split {
  Currency kept, rest;
};
// An amount split by the causal's deductible share of the cost.
Split SplitByCostShare(const EntryBuild& b, Currency amount) {
  if (RecCauiva.DETCOSTI == 100) return {amount, Currency()};
  const Currency kept = b.Round(amount * (RecCauiva.DETCOSTI / 100.0));
  return {kept, amount - kept};
}

bool SplitAccounts(const TRecParacon& p) { return p.accountingType == 2 || p.accountingType == 3; }

}  // namespace

void BuildPurchaseEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled, const QString& note,
                             EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return;
  EntryBuild b(company, lines, totals);
  const TRecParacon& p = company.Paracon();
  const TRecFattAcq& doc = RecFattAcq;
  const TRecCompter& w = RecCompter;
  const TVatLineTotals& t = VatLineTotals;
  const QString counterpart = doc.CODANA;
  const Currency net = doc.TOTFATT - w.TOTRIT - w.TOTTRATT;
  const bool paidAtOnce = doc.PAGONLINE == 1;
  const int ivasosp = RecCauiva.IVASOSP;

  if (!net.IsZero() && ivasosp != 3) b.Main(NetAccount(p, counterpart), net);
  if (!w.TOTRIT.IsZero()) {
    TRecCodrit code;
    LoadWithholdingCodeOn(company.Connection(), w.CODRIT, code);
    b.Main(code.RITVERS, w.TOTRIT);
  }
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
  PaymentLines(b, paidAtOnce, counterpart, net, "pagamento contanti");
  if (!t.TOTIVADET.IsZero() && ivasosp == 3) b.Main(p.IVASOSP, t.TOTIVADET);
  if (!t.TOTIVADET.IsZero()) b.Other(VatAccount(p, p.IVAACQ), t.TOTIVADET);
  if (!t.TOTIVAIND.IsZero() && !p.OKIVAINDCOSTI) b.Other(p.IVAIND, t.TOTIVAIND);
  if (PostingFlags.SkipTaxableLines) return;
  if (!t.TOTIMP.IsZero() && RecCauiva.TIPOOPE != 2 && ivasosp != 3) {
    if (RecCauiva.TIPOOPE == 3) b.Main(p.COSTISOSP, t.TOTIMP, note);
    const Split cost = SplitByCostShare(b, t.TOTIMP);
    const Split vat = SplitByCostShare(b, t.TOTIVAIND);
    const QString account = paidAtOnce || !SplitAccounts(p) ? RecCauiva.KEYCONTO1 : p.COSTISOSP;
    b.Other(account, p.OKIVAINDCOSTI ? cost.kept + vat.kept : cost.kept, note);
    if (!cost.rest.IsZero()) b.Other(p.COSTIIND, p.OKIVAINDCOSTI ? cost.rest + vat.rest : cost.rest, note);
  }
  if (RecCauiva.TIPOOPE == 2) {
    const Split total = SplitByCostShare(b, doc.TOTFATT);
    b.Other(RecCauiva.KEYCONTO1, total.kept, note);
    if (!total.rest.IsZero()) b.Other(p.COSTIIND, total.rest, note);
  }
}

void BuildSaleEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled, const QString& note,
                         EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return;
  EntryBuild b(company, lines, totals);
  const TRecParacon& p = company.Paracon();
  const TRecFattVen& doc = RecFattVen;
  const TRecCompter& w = RecCompter;
  const TVatLineTotals& t = VatLineTotals;
  const QString counterpart = doc.CODANA;
  const Currency net = doc.TOTFATT - w.TOTRIT - w.TOTTRATT;
  const bool paidAtOnce = doc.PAGONLINE == 1;
  const bool selfInvoice = RecCauiva.OKAUTOFT;
  const int ivasosp = RecCauiva.IVASOSP;

  if (!net.IsZero() && ivasosp != 3) b.Main(NetAccount(p, counterpart), selfInvoice ? t.TOTIVADET : net);
  if (!PostingFlags.SkipTaxableLines) {
    if (!w.TOTRIT.IsZero()) {
      TRecCodrit code;
      LoadWithholdingCodeOn(company.Connection(), w.CODRIT, code);
      b.Main(code.RITSUB, w.TOTRIT);
    }
    if (!w.ENASARCO.IsZero()) b.Main(p.ENASUB, w.ENASARCO);
  }
  PaymentLines(b, paidAtOnce, counterpart, net, "incasso contanti");
  if (!t.TOTIVADET.IsZero() && ivasosp == 3) b.Main(p.IVASOSP, t.TOTIVADET);
  if (!t.TOTIVADET.IsZero()) b.Other(VatAccount(p, p.IVAVEN), t.TOTIVADET);
  if (!t.TOTIVAIND.IsZero()) b.Other(p.IVAIND, t.TOTIVAIND);
  if (PostingFlags.SkipTaxableLines) return;
  if (!t.TOTIMP.IsZero() && ivasosp != 3 && !selfInvoice && RecCauiva.TIPOOPE != 2) {
    if (RecCauiva.TIPOOPE == 3) b.Main(p.COMPSOSP, t.TOTIMP, note);
    const QString account = paidAtOnce || !SplitAccounts(p) ? RecCauiva.KEYCONTO1 : p.COMPSOSP;
    b.Other(account, t.TOTIMP - w.CPA - w.RIMBORSI, note);
    b.Other(p.DEBCPA, w.CPA, note);
    b.Other(p.RIMBSPESE, w.RIMBORSI, note);
  }
  if (RecCauiva.TIPOOPE == 2) b.Other(RecCauiva.KEYCONTO1, doc.TOTFATT, note);
}

void BuildReceiptsEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled,
                             EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return;
  EntryBuild b(company, lines, totals);
  const TRecParacon& p = company.Paracon();
  const TRecCorrisp& doc = RecCorrisp;
  const TVatLineTotals& t = VatLineTotals;
  if (!doc.TOTFATT.IsZero()) {
    if (doc.PAGONLINE != 0) {
      const int count = std::clamp(doc.NRCONTI, 0, TRecCorrisp::kAccounts);
      for (int i = 0; i < count; ++i) b.Main(doc.CONTO[i], doc.IMPORTO[i]);
      if (count == 0) b.Main(p.CASSA, doc.TOTFATT);
    } else {
      b.Main(doc.CODCLI, doc.TOTFATT);
      const Currency advance = RecNewPart.ACCONTO;
      const Currency allowance = RecNewPart.ABBUONO;
      if (!advance.IsZero() || !allowance.IsZero()) {
        b.Other(doc.CODCLI, advance + allowance);
        b.Main(p.CASSA, advance);
        if (!allowance.IsZero()) b.Main(AllowanceAccount(p, allowance), allowance);
      }
    }
  }
  if (!t.TOTIVA.IsZero()) b.Other(p.IVAVEN, t.TOTIVA);
  if (!PostingFlags.SkipTaxableLines && !t.TOTIMP.IsZero()) b.Other(RecCauiva.KEYCONTO1, t.TOTIMP);
}

QString PurchaseJournalDescription() {
  const TRecFattAcq& d = RecFattAcq;
  QString text = d.PAGONLINE == 1 ? QStringLiteral("Ric e Pag ") : QStringLiteral("Ric ");
  text += d.DESIVA + QStringLiteral(" Sez.") + d.NRSEZ + QStringLiteral(" p ") + d.NRPROT;
  if (!d.NRDOC.trimmed().isEmpty()) text += QStringLiteral(" n ") + d.NRDOC + d.SERIE.trimmed();
  return text + QStringLiteral(" del ") + DateToDMYText(d.DATDOC);
}

QString SaleJournalDescription() {
  const TRecFattVen& d = RecFattVen;
  QString text = d.PAGONLINE == 1 ? QStringLiteral("Em ed inc ") : QStringLiteral("Em ");
  text += d.DESIVA + QStringLiteral(" ");
  if (!d.NRDOC.trimmed().isEmpty()) text += d.NRDOC + d.SERIE.trimmed();
  return text + QStringLiteral(" del ") + DateToDMYText(d.DATDOC);
}

QString ReceiptsJournalDescription() {
  const QString& des = RecCorrisp.DESIVA;
  if (des.toUpper().startsWith(QLatin1String("CORR"))) return des;
  return QStringLiteral("CORRISPETTIVI ") + des;
}

}  // namespace crv
