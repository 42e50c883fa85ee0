/*
 * Keeps a purchase and its linked self-invoice agreeing on supplier, VAT period, kind, sign and
 * VAT rows. Each side is reduced to a PairTerms, read from the tables or built from the document
 * about to be saved, and Apart words the differences. The link is stored on the purchase's row
 * alone and is followed from either end. A purchase that would leave its self-invoice behind is
 * refused while a self-invoice is let through with a warning, so a pair is changed self-invoice
 * first. CheckSelfInvoiceInStep must run before the document's old rows are overwritten, since it
 * reads them as the state to compare with.
 */
#include "entry/engine/self_invoice_in_step.h"

#include <map>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/prepared_statements.h"
#include "entry/engine/saved_purchase_kind.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/vat_registers.h"

namespace crv {

namespace {

// The taxable and the VAT of VAT rows, code by code, at the company's
// decimals.
struct CodeAmounts {
  Currency IMP, IVA;
  friend bool operator==(const CodeAmounts&, const CodeAmounts&) = default;
};
using RowsByCode = std::map<QString, CodeAmounts>;

// What the two sides of a pair must share.
struct PairTerms {
  RowsByCode rows;
  QString CODFOR;
  QString period;  // "yyyy-MM" of its VAT rows, empty without rows
  // The self-invoice's kind (TIPOAUTOFT); of a purchase, the kind of the
  // self-invoice causal its causal names (AUTOFTCOD), empty when it names
  // none and any kind meets it.
  QString kind;
  // Taken from the sign of the operation: negative is a credit note.
  bool creditNote = false;
  // Strict on kind, where an empty one differs from "9". It serves to tell whether one document
  // has changed; two sides of a pair are compared with InStep.
  friend bool operator==(const PairTerms&, const PairTerms&) = default;
};

// What a stored document's header says of the pair besides its terms.
struct StoredHeader {
  QString CODCAU;
  bool OKAUTOFT = false, SOLOALL = false;
};

// Rows of the same code are added up before rounding, so how a document splits its rows makes no
// difference: 100,00 + 22,00 and 50,00 + 11,00 under one code equal a single row of 150,00 +
// 33,00. The map's ordering also makes the order of the rows irrelevant. A code whose amounts come
// to zero keeps its entry and still counts as a difference from a side without it.
RowsByCode ByCode(const CompanyContext& company, const TVatLines& lines) {
  RowsByCode rows;
  for (const TVatLine& l : lines) {
    CodeAmounts& a = rows[l.CODIVA.trimmed()];
    a.IMP += l.IMP;
    a.IVA += l.IVA;
  }
  for (auto& [code, a] : rows) {
    a.IMP = RoundCompanyAmount(company, a.IMP);
    a.IVA = RoundCompanyAmount(company, a.IVA);
  }
  return rows;
}

// The kind of self-invoice a purchase causal asks for by naming its
// causal; empty when it names none that records self-invoices.
QString NamedKind(CompanyContext& company, const TRecCauiva& purchaseCausal) {
  const QString named = purchaseCausal.AUTOFTCOD.trimmed();
  if (named.isEmpty()) return QString();
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), named, causal);
  // A named causal that is missing, or is not a self-invoice causal of register 2, counts as no
  // name at all, and so meets a self-invoice of whatever kind.
  return causal.found && causal.TIPOREG == 2 && causal.OKAUTOFT ? QString::number(causal.TIPOAUTOFT) : QString();
}

// Reads the terms of a document as the tables hold them now. An id without a MOVIVA row is no
// failure: the supplier and kind stay empty and header is left as the caller set it up.
Outcome StoredTerms(CompanyContext& company, qint64 iddoc, PairTerms* terms, StoredHeader* header = nullptr) {
  *terms = PairTerms();
  std::vector<TRigivaRow> stored;
  if (Outcome r = LoadRigivaRows(company, iddoc, stored); !r) return r;
  TVatLines lines;
  for (const TRigivaRow& row : stored) lines.push_back(row.line);
  terms->rows = ByCode(company, lines);
  // The first row speaks for the whole document. The text must have the same "yyyy-MM" form that
  // TermsOf builds, as the two are compared as strings.
  if (!stored.empty()) terms->period = stored.front().ANNO.trimmed() + QLatin1Char('-') + stored.front().MESE.trimmed();
  Prepared read(company.Connection(), QStringLiteral("SELECT CODFOR, TIPOREG, CODCAU, OKAUTOFT, TIPOAUTOFT, SOLOALL, "
                                                     "SEGNOOPE FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  terms->CODFOR = read.Text(0).trimmed();
  terms->creditNote = read.Double(6) < 0;
  const QString causalCode = read.Text(2).trimmed();
  if (header) *header = StoredHeader{causalCode, read.Int(3) != 0, read.Int(5) != 0};
  if (read.Text(1).trimmed() == QLatin1String("2")) {
    if (read.Int(3) != 0) terms->kind = QString::number(read.Int(4));
  } else {
    // A purchase's row is not asked for a kind, so it is looked up through its causal as that
    // stands today. Editing the causal's AUTOFTCOD therefore changes the terms read for purchases
    // already stored.
    TRecCauiva causal;
    LoadVatCausalOn(company.Connection(), causalCode, causal);
    terms->kind = NamedKind(company, causal);
  }
  return Outcome::Success();
}

// The terms of the document as its save is about to write them.
PairTerms TermsOf(CompanyContext& company, const VatDocument& d, const TRecCauiva& causal) {
  PairTerms t;
  t.rows = ByCode(company, d.vatLines);
  t.CODFOR = d.CODFOR.trimmed();
  // Without rows the period stays empty, as StoredTerms leaves it; a computed one would look like
  // a change.
  if (!d.vatLines.empty()) {
    VatPeriodFacts facts;
    facts.registerCode = d.TIPOREG;
    facts.selfInvoice = causal.OKAUTOFT;
    facts.monthShift = causal.MESEINC;
    facts.documentDate = d.DATDOC;
    facts.registrationDate = d.DATREG;
    const VatPeriod p = VatPeriodOf(facts);
    t.period = p.ANNO() + QLatin1Char('-') + p.MESE();
  }
  if (d.TIPOREG == QLatin1String("1"))
    t.kind = NamedKind(company, causal);
  else if (causal.OKAUTOFT)
    t.kind = QString::number(causal.TIPOAUTOFT);
  t.creditNote = CausalSign(causal) < 0;
  return t;
}

QString Amount(Currency c) { return FormatAmountText(c, 2, true); }

// "imponibile 1.000,00, iva 220,00"
QString Totals(const RowsByCode& rows) {
  // The message adds up all codes while the comparison goes code by code, so two sides may be
  // apart on their rows and still show equal totals.
  Currency imp, iva;
  for (const auto& [code, a] : rows) {
    imp += a.IMP;
    iva += a.IVA;
  }
  return QStringLiteral("imponibile %1, iva %2").arg(Amount(imp), Amount(iva));
}

// "03/2026"
QString PeriodText(const QString& period) {
  // "2026-03" splits into two parts and becomes "03/2026"; an empty period gives a single part and
  // comes back unchanged.
  const QStringList parts = period.split(QLatin1Char('-'));
  return parts.size() == 2 ? parts[1] + QLatin1Char('/') + parts[0] : period;
}

// "9", "A" for 10 ... as the causal window lists the kinds.
QString KindText(const QString& kind) {
  // 10 gives "A" and 11 gives "B"; text that is not a number converts to 0 and is returned as it
  // is.
  const int k = kind.toInt();
  return k >= 10 ? QString(QChar('A' + (k - 10))) : kind;
}

// A purchase naming no self-invoice causal meets a self-invoice of any kind.
bool KindsApart(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && a != b; }

// What the other side holds of the terms in which this side differs from
// it; with before, only of those this side's change moves.
QString Apart(const PairTerms& mine, const PairTerms& theirs, const PairTerms* before = nullptr) {
  // Limits the report to what this change brings about. Say the other side is in 2026-03 and this
  // one was stored in 2026-02: saving it still in 2026-02 reports nothing, moving it to 2026-04
  // reports "periodo iva 03/2026", and moving it to 2026-03 agrees and passes. Without before, all
  // differences count.
  const auto moved = [&](auto member) { return !before || mine.*member != before->*member; };
  const auto apart = [&](auto member) { return mine.*member != theirs.*member && moved(member); };
  QStringList what;
  if (apart(&PairTerms::CODFOR)) what << QStringLiteral("fornitore ") + theirs.CODFOR;
  if (apart(&PairTerms::period)) what << QStringLiteral("periodo iva ") + PeriodText(theirs.period);
  // Kinds cannot go through the plain comparison above, since an empty one agrees with all others.
  if (KindsApart(mine.kind, theirs.kind) && moved(&PairTerms::kind))
    what << QStringLiteral("autofattura tipo ") + KindText(theirs.kind);
  if (apart(&PairTerms::creditNote))
    what << (theirs.creditNote ? QStringLiteral("nota credito") : QStringLiteral("fattura"));
  if (apart(&PairTerms::rows)) what << Totals(theirs.rows);
  return what.join(QStringLiteral(", "));
}

// Goes through Apart rather than operator== so that a purchase naming no kind is in step with its
// self-invoice.
bool InStep(const PairTerms& a, const PairTerms& b) { return Apart(a, b).isEmpty(); }

// An IDDOC of 0 means no link was found. The name is ready for a message and begins with "l'",
// which To relies on.
struct LinkedDocument {
  qint64 IDDOC = 0;
  QString name;
};

// A link counts only while its flag is set and it leads to an existing document of register 2.
// Otherwise the call succeeds with IDDOC 0, so callers must test the id as well as the outcome.
Outcome ReadLinkedSelfInvoice(CompanyContext& company, qint64 purchase, LinkedDocument* linked) {
  *linked = LinkedDocument();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT S.IDDOC, S.NRDOC, S.SERIE, S.NRSEZ, S.DATDOC FROM MOVIVA AS P JOIN MOVIVA AS S "
                               "ON S.IDDOC = P.IDDOCAUTOFT WHERE P.IDDOC = ? AND P.OKLINKAUTOFT <> 0 AND "
                               "S.TIPOREG = '2'"));
  if (!read.Query({purchase})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  linked->IDDOC = read.Int(0);
  linked->name = QStringLiteral("l'autofattura nr. %1 sez. %2 del %3")
                     .arg(read.Text(1).trimmed() + read.Text(2).trimmed(), read.Text(3).trimmed(),
                          DateToDMYText(DateFromSql(read.Value(4))));
  return Outcome::Success();
}

Outcome ReadLinkedPurchase(CompanyContext& company, qint64 selfInvoice, LinkedDocument* linked) {
  *linked = LinkedDocument();
  // The self-invoice's own row is not consulted; the purchase pointing at it is searched for.
  // Should several do so, the lowest IDDOC is taken, which keeps the answer the same from call to
  // call.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDDOC, NRPROT, NRSEZ, DATREG FROM MOVIVA WHERE IDDOCAUTOFT = ? AND "
                               "OKLINKAUTOFT <> 0 AND TIPOREG = '1' ORDER BY IDDOC LIMIT 1"));
  if (!read.Query({selfInvoice})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  linked->IDDOC = read.Int(0);
  linked->name = QStringLiteral("l'acquisto prot. %1 sez. %2 del %3")
                     .arg(QString::number(read.Int(1)), read.Text(2).trimmed(),
                          DateToDMYText(DateFromSql(read.Value(3))));
  return Outcome::Success();
}

// "l'autofattura ..." -> "all'autofattura ...": the names start with "l'".
QString To(const QString& name) { return QStringLiteral("al") + name; }

Notice ApartWarning(const LinkedDocument& purchase, const QString& apart) {
  return Notice(Notice::Warning,
                QStringLiteral("L'autofattura non corrisponde %1 (%2): modificare anche l'acquisto").arg(To(purchase.name), apart));
}

// Whether the causal a linked document is given still makes it one side
// of the pair; the refusal naming the other side when not.
Outcome CheckCausalKeepsPair(CompanyContext& company, const VatDocument& d, const TRecCauiva& causal,
                             const StoredHeader& stored, const LinkedDocument& other) {
  const QString code = d.CODCAU.trimmed();
  // Keeping the same code passes even if the causal's settings have been edited since the document
  // was stored.
  if (code == stored.CODCAU) return Outcome::Success();
  QString why;
  if (d.TIPOREG == QLatin1String("1")) {
    // A causal that names no self-invoice causal is still accepted when the supplier himself calls
    // for one, being foreign and not exempted.
    if (causal.TIPOOPE != 1 || !PurchaseCallsForSelfInvoiceToday(company, causal.AUTOFTCOD, d.CODFOR))
      why = QStringLiteral("la causale %1 non richiede l'autofattura");
  } else if (causal.TIPOREG != 2 || !causal.OKAUTOFT) {
    why = QStringLiteral("la causale %1 non è di autofattura");
  } else if (causal.SOLOALL && !stored.SOLOALL) {
    // Refused only as a change: a self-invoice already stored as SOLOALL may move to another
    // causal of that sort.
    why = QStringLiteral("la causale %1 vale solo per gli allegati");
  }
  if (why.isEmpty()) return Outcome::Success();
  const QString linked = d.TIPOREG == QLatin1String("1") ? QStringLiteral("L'acquisto è collegato %1: ")
                                                         : QStringLiteral("L'autofattura è collegata %1: ");
  // Each text has its own %1 and is filled before the two are joined; joined first, a single arg
  // call would put the same value in both places.
  return Outcome::Failure(FailureKind::Refused, linked.arg(To(other.name)) + why.arg(code));
}

}  // namespace

Outcome CheckSelfInvoiceInStep(CompanyContext& company, const VatDocument& d, const TRecCauiva& causal, Notices* said) {
  const bool purchase = d.TIPOREG == QLatin1String("1");
  // A new document has no stored link to break, and registers other than purchases and issued
  // invoices take no part in pairs.
  if (d.IDDOC <= 0 || !(purchase || d.TIPOREG == QLatin1String("2"))) return Outcome::Success();
  PairTerms before;
  StoredHeader stored;
  if (Outcome r = StoredTerms(company, d.IDDOC, &before, &stored); !r) return r;
  // Only a document stored as a self-invoice can be linked to a purchase.
  if (!purchase && !stored.OKAUTOFT) return Outcome::Success();
  const PairTerms now = TermsOf(company, d, causal);
  // The causal code is compared besides the terms because another causal can yield the same terms
  // and yet not be fit for a linked document. When nothing has moved the link is not even looked
  // up.
  if (now == before && d.CODCAU.trimmed() == stored.CODCAU) return Outcome::Success();
  LinkedDocument other;
  if (Outcome r = purchase ? ReadLinkedSelfInvoice(company, d.IDDOC, &other) : ReadLinkedPurchase(company, d.IDDOC, &other);
      !r)
    return r;
  if (other.IDDOC <= 0) return Outcome::Success();
  // This refusal holds for both sides, unlike the comparison of terms below, where a self-invoice
  // only earns a warning.
  if (Outcome r = CheckCausalKeepsPair(company, d, causal, stored, other); !r) return r;
  PairTerms theirs;
  if (Outcome r = StoredTerms(company, other.IDDOC, &theirs); !r) return r;
  // Passing the stored terms lets a pair that was already apart be saved again, provided this save
  // adds no new difference.
  const QString apart = Apart(now, theirs, &before);
  if (apart.isEmpty()) return Outcome::Success();
  // One side has to move first. To change the supplier from A to B, the self-invoice is saved with
  // B and a warning, then the purchase is given B and agrees; starting from the purchase is
  // refused.
  if (!purchase) {
    if (said) *said << ApartWarning(other, apart);
    return Outcome::Success();
  }
  return Outcome::Failure(FailureKind::Refused,
                          QStringLiteral("L'acquisto è collegato %1 (%2): modificare prima l'autofattura").arg(To(other.name), apart));
}

Outcome SelfInvoiceToChangeFirst(CompanyContext& company, qint64 purchase, QString* notice) {
  notice->clear();
  LinkedDocument self;
  if (Outcome r = ReadLinkedSelfInvoice(company, purchase, &self); !r) return r;
  if (self.IDDOC <= 0) return Outcome::Success();
  PairTerms bought, issued;
  if (Outcome r = StoredTerms(company, purchase, &bought); !r) return r;
  if (Outcome r = StoredTerms(company, self.IDDOC, &issued); !r) return r;
  // A pair already apart gets no notice, since the purchase may then be just the side still to be
  // brought into line.
  if (InStep(bought, issued))
    *notice = QStringLiteral("L'acquisto è collegato %1: per cambiarne fornitore, periodo iva o righi iva modificare "
                             "prima l'autofattura")
                  .arg(To(self.name));
  return Outcome::Success();
}

// Deletes nothing itself. For a purchase it hands back the linked self-invoice, or 0, for the
// caller to deal with; a self-invoice is refused for as long as a purchase points to it.
Outcome CheckSelfInvoicePairDeletion(CompanyContext& company, const QString& registerType, qint64 iddoc,
                                     qint64* selfInvoice) {
  *selfInvoice = 0;
  LinkedDocument other;
  if (registerType == QLatin1String("1")) {
    if (Outcome r = ReadLinkedSelfInvoice(company, iddoc, &other); !r) return r;
    *selfInvoice = other.IDDOC;
    return Outcome::Success();
  }
  if (registerType != QLatin1String("2")) return Outcome::Success();
  if (Outcome r = ReadLinkedPurchase(company, iddoc, &other); !r) return r;
  if (other.IDDOC <= 0) return Outcome::Success();
  return Outcome::Failure(FailureKind::Refused,
                          QStringLiteral("L'autofattura è collegata %1: si elimina insieme all'acquisto").arg(To(other.name)));
}

// Both outputs are written even when the read fails, as 0 and an empty name, so the outcome must
// be looked at to tell a failure from no link.
Outcome PurchaseLinkedTo(CompanyContext& company, qint64 selfInvoice, qint64* purchase, QString* name) {
  LinkedDocument linked;
  const Outcome r = ReadLinkedPurchase(company, selfInvoice, &linked);
  *purchase = linked.IDDOC;
  if (name) *name = linked.name;
  return r;
}

// The same from the purchase's end, with the same outputs on failure.
Outcome SelfInvoiceLinkedTo(CompanyContext& company, qint64 purchase, qint64* selfInvoice, QString* name) {
  LinkedDocument linked;
  const Outcome r = ReadLinkedSelfInvoice(company, purchase, &linked);
  *selfInvoice = linked.IDDOC;
  if (name) *name = linked.name;
  return r;
}

// Compares the two ids as given, without asking whether they are linked. inStep stays false when a
// read fails.
Outcome PairInStep(CompanyContext& company, qint64 purchase, qint64 selfInvoice, bool* inStep) {
  *inStep = false;
  PairTerms bought, issued;
  if (Outcome r = StoredTerms(company, purchase, &bought); !r) return r;
  if (Outcome r = StoredTerms(company, selfInvoice, &issued); !r) return r;
  *inStep = InStep(bought, issued);
  return Outcome::Success();
}

// Works on stored rows alone, so changes to either side must be written before the call if they
// are to count.
Outcome WarnWhenPairApart(CompanyContext& company, qint64 purchase, qint64 selfInvoice, Notices* said) {
  PairTerms bought, issued;
  if (Outcome r = StoredTerms(company, purchase, &bought); !r) return r;
  if (Outcome r = StoredTerms(company, selfInvoice, &issued); !r) return r;
  // Without a place for the warning the link need not be read.
  if (InStep(bought, issued) || !said) return Outcome::Success();
  LinkedDocument linked;
  if (Outcome r = ReadLinkedPurchase(company, selfInvoice, &linked); !r) return r;
  // The warning names the purchase found through the link, so it is given only if that is the one
  // compared. The self-invoice is passed to Apart as this side, which makes the text show the
  // purchase's values.
  if (linked.IDDOC != purchase) return Outcome::Success();
  *said << ApartWarning(linked, Apart(issued, bought));
  return Outcome::Success();
}

}  // namespace crv
