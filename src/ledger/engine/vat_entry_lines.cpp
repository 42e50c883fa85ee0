#include "ledger/engine/vat_entry_lines.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "ledger/engine/parameter_accounts.h"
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
  // A line on a parameter account: an amount needs its account, so an
  // empty or unknown one refuses the build instead of losing the line.
  void MainParameter(const char* column, Currency amount, const QString& note = QString()) {
    Parameter(column, main_, amount, note);
  }
  void OtherParameter(const char* column, Currency amount, const QString& note = QString()) {
    Parameter(column, other_, amount, note);
  }
  // A line on the account of a withholding code; caption names the field.
  void MainWithholding(const QString& code, const QString& account, const char* caption, Currency amount) {
    if (amount.IsZero()) return;
    if (account.trimmed().isEmpty())
      return Refuse(QStringLiteral("%1 non indicato nel codice ritenuta %2 (Tabella codici ritenute)")
                        .arg(QString::fromUtf8(caption), code));
    if (!AppendEntryLine(company_, lines_, account.trimmed(), main_, QString(), QString(), amount))
      Refuse(QStringLiteral("Il conto %1 del codice ritenuta %2 non esiste nel piano dei conti").arg(account, code));
  }
  // Keeps the first reason a line could not be built; the other lines are
  // built all the same, for the operator to see.
  void Refuse(const QString& reason) {
    if (refusal_.isEmpty()) refusal_ = reason;
  }
  Outcome Result() const { return refusal_.isEmpty() ? Outcome::Success() : Outcome::Failure(refusal_); }
  Currency Round(Currency amount) const { return RoundCompanyAmount(company_, amount); }
  const TRecParacon& P() const { return company_.Paracon(); }
  CompanyContext& Company() { return company_; }

 private:
  void Parameter(const char* column, const QString& side, Currency amount, const QString& note) {
    if (amount.IsZero()) return;
    const QString account = ParameterAccountOf(P(), QString::fromLatin1(column));
    if (account.isEmpty()) return Refuse(MissingParameterAccountMessage(QString::fromLatin1(column)));
    if (!AppendEntryLine(company_, lines_, account, side, QString(), note, amount))
      Refuse(UnknownParameterAccountMessage(QString::fromLatin1(column), account));
  }

  CompanyContext& company_;
  TCustomMemDataSet& lines_;
  EntryLineTotals* totals_;
  DisabledControls quiet_;  // the grid hears once, when the lines are built
  QString main_, other_;
  QString refusal_;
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

// The net amount: to cash for operations without VAT, to the counterpart
// for ordinary ones.
void NetLine(EntryBuild& b, const QString& counterpart, Currency amount) {
  if (RecCauiva.TIPOOPE == 2) b.MainParameter("CASSA", amount);
  else if (RecCauiva.TIPOOPE == 1) b.Main(counterpart, amount);
}

// The VAT account of the causal's handling: the suspended-VAT account, or
// the ordinary one.
const char* VatColumn(const char* ordinary) {
  if (RecCauiva.IVASOSP == 2) return "IVASOSP";
  if (RecCauiva.IVASOSP == 1 || RecCauiva.IVASOSP == 3) return ordinary;
  return nullptr;
}

void VatLine(EntryBuild& b, const char* ordinary, Currency amount) {
  if (const char* column = VatColumn(ordinary)) b.OtherParameter(column, amount);
}

// The allowance's own account, cash when the parameters name none.
const char* AllowanceColumn(const TRecParacon& p, Currency allowance) {
  if (allowance > Currency()) return p.ABBATT.trimmed().isEmpty() ? "CASSA" : "ABBATT";
  return p.ABBPAS.trimmed().isEmpty() ? "CASSA" : "ABBPAS";
}

// Cash paid at once (a down payment, else the whole net), or the down
// payment and allowance of an invoice left open.
void PaymentLines(EntryBuild& b, bool paidAtOnce, const QString& counterpart, Currency net,
                  const char* wholeNote) {
  const Currency advance = RecNewPart.ACCONTO;
  const Currency allowance = RecNewPart.ABBUONO;
  if (paidAtOnce) {
    if (!advance.IsZero()) {
      b.Other(counterpart, advance, QStringLiteral("acconto contanti"));
      b.MainParameter("CASSA", advance);
    } else {
      b.Other(counterpart, net, QString::fromUtf8(wholeNote));
      b.MainParameter("CASSA", net);
    }
    return;
  }
  if (advance.IsZero() && allowance.IsZero()) return;
  b.Other(counterpart, advance, QStringLiteral("acconto contanti"));
  b.Other(counterpart, allowance, QStringLiteral("abbuono"));
  b.MainParameter("CASSA", advance);
  b.MainParameter(AllowanceColumn(b.P(), allowance), allowance);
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

TRecCodrit WithholdingCode(CompanyContext& company, const QString& code) {
  TRecCodrit record;
  LoadWithholdingCodeOn(company.Connection(), code, record);
  return record;
}

}  // namespace

Outcome BuildPurchaseEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled, const QString& note,
                                EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return Outcome::Success();
  EntryBuild b(company, lines, totals);
  const TRecParacon& p = company.Paracon();
  const TRecFattAcq& doc = RecFattAcq;
  const TRecCompter& w = RecCompter;
  const TVatLineTotals& t = VatLineTotals;
  const QString counterpart = doc.CODANA;
  const Currency net = doc.TOTFATT - w.TOTRIT - w.TOTTRATT;
  const bool paidAtOnce = doc.PAGONLINE == 1;
  const int ivasosp = RecCauiva.IVASOSP;

  if (ivasosp != 3) NetLine(b, counterpart, net);
  if (!w.TOTRIT.IsZero())
    b.MainWithholding(w.CODRIT, WithholdingCode(company, w.CODRIT).RITVERS, "Sottoconto ritenute da versare", w.TOTRIT);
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
  PaymentLines(b, paidAtOnce, counterpart, net, "pagamento contanti");
  if (ivasosp == 3) b.MainParameter("IVASOSP", t.TOTIVADET);
  VatLine(b, "IVAACQ", t.TOTIVADET);
  if (!p.OKIVAINDCOSTI) b.OtherParameter("IVAIND", t.TOTIVAIND);
  if (PostingFlags.SkipTaxableLines) return b.Result();
  if (!t.TOTIMP.IsZero() && RecCauiva.TIPOOPE != 2 && ivasosp != 3) {
    if (RecCauiva.TIPOOPE == 3) b.MainParameter("COSTISOSP", t.TOTIMP, note);
    const Split cost = SplitByCostShare(b, t.TOTIMP);
    const Split vat = SplitByCostShare(b, t.TOTIVAIND);
    const Currency kept = p.OKIVAINDCOSTI ? cost.kept + vat.kept : cost.kept;
    if (paidAtOnce || !SplitAccounts(p)) b.Other(RecCauiva.KEYCONTO1, kept, note);
    else b.OtherParameter("COSTISOSP", kept, note);
    if (!cost.rest.IsZero()) b.OtherParameter("COSTIIND", p.OKIVAINDCOSTI ? cost.rest + vat.rest : cost.rest, note);
  }
  if (RecCauiva.TIPOOPE == 2) {
    const Split total = SplitByCostShare(b, doc.TOTFATT);
    b.Other(RecCauiva.KEYCONTO1, total.kept, note);
    b.OtherParameter("COSTIIND", total.rest, note);
  }
  return b.Result();
}

Outcome BuildSaleEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled, const QString& note,
                            EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return Outcome::Success();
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

  if (!net.IsZero() && ivasosp != 3) NetLine(b, counterpart, selfInvoice ? t.TOTIVADET : net);
  if (!PostingFlags.SkipTaxableLines) {
    if (!w.TOTRIT.IsZero())
      b.MainWithholding(w.CODRIT, WithholdingCode(company, w.CODRIT).RITSUB, "Sottoconto ritenute subite", w.TOTRIT);
    b.MainParameter("ENASUB", w.ENASARCO);
  }
  PaymentLines(b, paidAtOnce, counterpart, net, "incasso contanti");
  if (ivasosp == 3) b.MainParameter("IVASOSP", t.TOTIVADET);
  VatLine(b, "IVAVEN", t.TOTIVADET);
  b.OtherParameter("IVAIND", t.TOTIVAIND);
  if (PostingFlags.SkipTaxableLines) return b.Result();
  if (!t.TOTIMP.IsZero() && ivasosp != 3 && !selfInvoice && RecCauiva.TIPOOPE != 2) {
    if (RecCauiva.TIPOOPE == 3) b.MainParameter("COMPSOSP", t.TOTIMP, note);
    const Currency revenue = t.TOTIMP - w.CPA - w.RIMBORSI;
    if (paidAtOnce || !SplitAccounts(p)) b.Other(RecCauiva.KEYCONTO1, revenue, note);
    else b.OtherParameter("COMPSOSP", revenue, note);
    b.OtherParameter("DEBCPA", w.CPA, note);
    b.OtherParameter("RIMBSPESE", w.RIMBORSI, note);
  }
  if (RecCauiva.TIPOOPE == 2) b.Other(RecCauiva.KEYCONTO1, doc.TOTFATT, note);
  return b.Result();
}

Outcome BuildReceiptsEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled,
                                EntryLineTotals* totals) {
  if (!BuildWanted(enabled)) return Outcome::Success();
  EntryBuild b(company, lines, totals);
  const TRecParacon& p = company.Paracon();
  const TRecCorrisp& doc = RecCorrisp;
  const TVatLineTotals& t = VatLineTotals;
  if (!doc.TOTFATT.IsZero()) {
    if (doc.PAGONLINE != 0) {
      const int count = std::clamp(doc.NRCONTI, 0, TRecCorrisp::kAccounts);
      for (int i = 0; i < count; ++i) b.Main(doc.CONTO[i], doc.IMPORTO[i]);
      if (count == 0) b.MainParameter("CASSA", doc.TOTFATT);
    } else {
      b.Main(doc.CODCLI, doc.TOTFATT);
      const Currency advance = RecNewPart.ACCONTO;
      const Currency allowance = RecNewPart.ABBUONO;
      if (!advance.IsZero() || !allowance.IsZero()) {
        b.Other(doc.CODCLI, advance + allowance);
        b.MainParameter("CASSA", advance);
        b.MainParameter(AllowanceColumn(p, allowance), allowance);
      }
    }
  }
  b.OtherParameter("IVAVEN", t.TOTIVA);
  if (!PostingFlags.SkipTaxableLines) b.Other(RecCauiva.KEYCONTO1, t.TOTIMP);
  return b.Result();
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
