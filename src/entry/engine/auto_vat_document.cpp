/*
 * Builds a VAT document in a value the caller owns and hands it whole to SaveVatDocument.
 * BeginAutoVatDocument loads the causal and sets Active, without which the other calls add
 * nothing; VAT lines come next, then the journal lines, proposed or added by hand, and
 * PostAutoVatDocument ends the document. Refusals met on the way are kept in LineRefusal and
 * EntryRefusal, so a caller may go on building and learn of them at the post.
 */
#include "entry/engine/auto_vat_document.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/prepared_statements.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/section_progressives.h"

#include <utility>

namespace crv {

namespace {

// The smallest amount the company's decimals can carry.
Currency OneUnit(const CompanyContext& company) {
  qint64 raw = Currency::Scale;
  // Each decimal divides the raw value of one whole by ten: if Scale is 10000, two decimals give
  // 10000, 1000, 100, which is 0.01. The loop stops at 1 so that the unit cannot become zero.
  for (int d = 0; d < company.Decimals().amount && raw > 1; ++d) raw /= 10;
  return Currency::FromRaw(raw);
}

// Normalises the entry lines (no negative amount, each rounded) and lets
// the last line absorb the rounding difference. A difference larger than
// one unit of the last decimal per line is no rounding: false.
bool NormaliseAndBalance(CompanyContext& company, TEntryLines& lines) {
  Currency debit, credit;
  for (TEntryLine& l : lines) {
    // A negative amount moves to the other side with its sign turned: DARE -50 becomes AVERE 50.
    // Debit goes first and credit second, so a line negative on both sides also ends well: -50 and
    // -80 give AVERE -30, then DARE 30.
    if (l.DARE < Currency()) {
      l.AVERE = l.AVERE - l.DARE;
      l.DARE = Currency();
    }
    if (l.AVERE < Currency()) {
      l.DARE = l.DARE - l.AVERE;
      l.AVERE = Currency();
    }
    l.DARE = RoundCompanyAmount(company, l.DARE);
    l.AVERE = RoundCompanyAmount(company, l.AVERE);
    debit += l.DARE;
    credit += l.AVERE;
  }
  if (debit == credit) return true;
  if (lines.empty()) return false;
  const Currency difference = (debit - credit).Abs();
  // Three lines at two decimals may differ by 0.03 at most; beyond that the entry is refused
  // rather than adjusted.
  if (difference > OneUnit(company) * qint64(lines.size())) return false;
  TEntryLine& last = lines.back();
  // The difference goes to the side the last line already uses. With debit 100.01 and credit
  // 100.00, a last line of AVERE 40.00 becomes 40.01, while one in DARE loses 0.01.
  if (credit < debit) {
    if (last.AVERE > Currency())
      last.AVERE += difference;
    else
      last.DARE -= difference;
  } else {
    if (last.AVERE > Currency())
      last.AVERE -= difference;
    else
      last.DARE += difference;
  }
  // A last line smaller than the difference would turn negative, so the entry is refused.
  return last.DARE >= Currency() && last.AVERE >= Currency();
}

// The counterpart's account when the caller gave none: a purchase's
// supplier; a sale's customer, or for a self-invoice its supplier when it
// names one (as the sales window shows the one or the other); the customer
// of the takings.
void DefaultCounterpart(AutoVatDocument& d) {
  // An account already set is kept, which lets both the build and the post call this.
  if (!d.CODANA.isEmpty()) return;
  if (d.TIPOREG == QLatin1String("1") && !d.CODFOR.isEmpty()) d.CODANA = QStringLiteral("F-") + d.CODFOR;
  if (d.TIPOREG == QLatin1String("2") || d.TIPOREG == QLatin1String("3")) {
    if (!d.CODCLI.isEmpty()) d.CODANA = QStringLiteral("C-") + d.CODCLI;
    // The supplier overrides the customer set just above: with CODCLI 12 and CODFOR 7 a sale gets
    // C-12, but F-7 when the causal has OKAUTOFT.
    const bool selfInvoice = d.causal.OKAUTOFT || d.CODCLI.isEmpty();
    if (d.TIPOREG == QLatin1String("2") && !d.CODFOR.isEmpty() && selfInvoice)
      d.CODANA = QStringLiteral("F-") + d.CODFOR;
  }
}

}  // namespace

AutoVatDocument BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                                     const QString& centre, const QDate& date, const QString& causal) {
  AutoVatDocument d;
  LoadVatCausalOn(company.Connection(), causal, d.causal);
  const TRecCauiva& c = d.causal;
  d.automatic = true;
  d.CODATT = activity;
  d.NRSEZ = section;
  d.CODCENTRO = centre;
  d.DATREG = date;
  d.CODCAU = causal;
  d.DESIVA = c.DESIVA;
  // An unknown causal leaves the register type empty; the document still begins, and the post
  // refuses it.
  d.TIPOREG = c.found ? QString::number(c.TIPOREG) : QString();
  d.ANNO = YearStr(date);
  if (d.TIPOREG == QLatin1String("1")) {
    TRecSezionali progressives;
    progressives.CODATT = d.CODATT;
    progressives.SEZ = d.NRSEZ;
    progressives.TIPOREG = d.TIPOREG;
    progressives.ANNO = d.ANNO;
    LoadProgsez(company, progressives);
    // The section's last protocol plus one: after 41 the purchase is proposed 42. The four keys
    // above must be set before the load.
    d.NRPROT = progressives.NRPROT + 1;
  }
  d.Active = true;
  return d;
}

void AddAutoVatLine(CompanyContext& company, AutoVatDocument& d, const QString& vatCode, const QString& kind,
                    Currency taxable, Currency vat, Currency deductible) {
  if (!d.Active || vatCode.isEmpty()) return;
  if (taxable.IsZero() && vat.IsZero()) return;
  // Amounts are rounded before they are merged, so 10.005 twice gives 20.02 and not 20.01.
  const Currency imp = RoundHalfUp(2, taxable);
  const Currency iva = RoundHalfUp(2, vat);
  for (TVatLine& line : d.vatLines)
    if (line.CODIVA == vatCode) {
      // A merge adds the amounts alone; the rate, DET and TVENT stay those of the first line with
      // this code.
      line.IMP += imp;
      line.IVA += iva;
      return;
    }
  Prepared read(company.Connection(), QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
  // The kind is one letter (the VAT-line set's TVENT).
  if (kind.size() > 1 || !read.Query({vatCode}) || !read.Row()) {
    // The first refusal is the one kept, and the post reports it.
    if (d.LineRefusal.isEmpty()) d.LineRefusal = QStringLiteral("Codice iva inesistente: ") + vatCode;
    return;
  }
  TVatLine line;
  line.CODIVA = vatCode;
  line.DESIVA = read.Text(0);
  line.TIVA = int(read.Int(1));
  line.PERCIVA = Currency::FromDouble(read.Double(2));
  line.IMP = imp;
  line.IVA = iva;
  line.DET = deductible;
  line.TVENT = kind;
  d.vatLines.push_back(std::move(line));
}

bool AddAutoVatEntryLine(CompanyContext& company, AutoVatDocument& d, const QString& account, const QString& side,
                         const QString& note, Currency amount) {
  if (!d.Active || amount.IsZero() || account.isEmpty()) return false;
  const AccountDescription described = ReadAccountDescription(company, account);
  if (described.description.isEmpty()) return false;
  // The description below goes on the last line of the list, so it may be set only once the append
  // has succeeded.
  if (!AppendEntryLine(company, d.entryLines, account, side, QString(), note, amount)) return false;
  d.entryLines.back().DESCONTO = described.description;
  return true;
}

Outcome BuildAutoVatEntryLines(CompanyContext& company, AutoVatDocument& d, bool withTaxableLines) {
  if (!d.Active) return Outcome::Success();
  // The counterpart's line needs its account now, not only at the post.
  DefaultCounterpart(d);
  EntryLineInputs inputs;
  inputs.withholding = d.withholding;
  inputs.options.skipTaxableLines = !withTaxableLines;
  Outcome built = Outcome::Success();
  // The proposal replaces the whole list, so lines added by AddAutoVatEntryLine belong after this
  // call.
  d.entryLines = ProposeEntryLines(company, d, inputs, &built);
  for (TEntryLine& l : d.entryLines) l.UNIPRO = d.UNIPRO;
  // A build that succeeds clears the refusal of an earlier one.
  d.EntryRefusal = built ? QString() : built.Message();
  return built;
}

Outcome PostAutoVatDocument(CompanyContext& company, AutoVatDocument& d, VatDocumentSaveResult* result) {
  VatDocumentSaveResult local;
  VatDocumentSaveResult& out = result ? *result : local;
  out = VatDocumentSaveResult();
  // The document is closed before any check, so a second post fails whatever the first one met.
  const bool active = std::exchange(d.Active, false);
  if (!active) return Outcome::Failure(QStringLiteral("Documento iva non iniziato"));
  if (!d.causal.found) return Outcome::Failure(QStringLiteral("Causale iva inesistente: ") + d.CODCAU);
  if (!d.LineRefusal.isEmpty()) return Outcome::Failure(d.LineRefusal);
  if (!d.EntryRefusal.isEmpty()) return Outcome::Failure(d.EntryRefusal);
  // toInt gives 0 for a document number that is not purely digits, such as "12/A".
  if (d.TIPOREG == QLatin1String("2")) d.NRPROT = d.NRDOC.trimmed().toInt();
  if (!NormaliseAndBalance(company, d.entryLines)) return Outcome::Failure(QStringLiteral("La scrittura non quadra"));
  // Needed for a document whose journal lines were added by hand, without the build that sets the
  // account.
  DefaultCounterpart(d);
  return SaveVatDocument(company, d, d.causal, &out);
}

}  // namespace crv
