/*
 * Checks that the parts of one document agree with each other: VAT header and rows, journal entry
 * and lines, withholding record, open item and texts. VisitFaults runs the checks in a fixed
 * order, and each check returns its first fault or an empty one. CheckDocumentAgreement stops at
 * the first fault found, DocumentAgreementFaults collects one from each check that fails, and
 * RefusalOf turns a fault into the message shown. The rules work on the values in DocumentParts
 * and PostingYear and read no database. StoredDate::Read and the two text checks deal with how
 * values are stored.
 */
#include "entry/engine/document_agreement.h"

#include <cstring>

#include "books/current_records.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/formats.h"
#include "common/periods.h"
#include "common/rounding.h"
#include "entry/engine/document_item.h"
#include "ledger/engine/dated_columns.h"

namespace crv {

namespace {

const QString kLineErrors = QStringLiteral("Errori presenti nei righi movimenti di generale");
const QString kBothSides = QStringLiteral("Totale dare e/o totale avere pari a zero");

QString Capitalised(const QString& text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

// The operator's text defaults to the technical one with a capital first letter. A line of -1
// means that the fault belongs to no single journal line.
AgreementFault Fault(const char* table, const char* column, const QString& row, const QString& what,
                     const QString& shown = QString(), int line = -1) {
  return AgreementFault{QLatin1String(table), QLatin1String(column), row, what,
                        shown.isEmpty() ? Capitalised(what) : shown, line};
}

QString Row(qint64 iddoc) { return QStringLiteral("IDDOC=%1").arg(iddoc); }
QString Row(qint64 iddoc, int idrig) { return QStringLiteral("IDDOC=%1 IDRIG=%2").arg(iddoc).arg(idrig); }
QString Quoted(const QString& value) { return QStringLiteral(" \"") + value + QLatin1Char('"'); }
QString Amount(Currency c) { return FormatNumberText(c.ToDouble(), 2, true); }
QString Day(const QDate& d) { return DateToDMYText(d); }
// Flags are stored as -1 for true and 0 for false, so a 1 is a fault. An empty result means the
// value is good.
QString Flag(int v) { return v == -1 || v == 0 ? QString() : QStringLiteral("valore non ammesso (-1 o 0)") + Quoted(QString::number(v)); }

// A date that must be there, as the company stores one.
AgreementFault DateFault(const char* table, const QString& row, const StoredDate& d, bool required) {
  // A text that is no plain day is reported before a missing date, because its date may be invalid
  // too and "missing" would mislead.
  if (!d.exact)
    return Fault(table, "DATREG", row, QStringLiteral("data non registrata come giorno") + Quoted(d.text),
                 QStringLiteral("Data di registrazione non valida: ") + d.text);
  if (required && !d.date.isValid())
    return Fault(table, "DATREG", row, QStringLiteral("data di registrazione mancante"),
                 QStringLiteral("Data di registrazione mancante"));
  return {};
}

QString YearText() { return QStringLiteral("anno diverso da quello della data di registrazione"); }
QString MonthText() { return QStringLiteral("mese diverso da quello della data di registrazione"); }

// The counterpart's side: "D" when the causal's SEGNO is 1.
bool MainIsDebit(const CausalTerms& c) { return c.SEGNO == 1; }
// The amount is signed: when the main side is debit, a line with AVERE 30 counts as -30.
Currency OnMainSide(const EntryLinePart& l, bool debit) { return debit ? l.DARE - l.AVERE : l.AVERE - l.DARE; }

AgreementFault VatHeaderFault(const VatDocumentPart& v, const CausalTerms& causal, bool drawn) {
  const QString row = Row(v.IDDOC);
  // An id the save has still to draw cannot be tested, so drawn skips this check here and in
  // EntryFault.
  if (!drawn && v.IDDOC <= 0)
    return Fault("MOVIVA", "IDDOC", row, QStringLiteral("identificativo del documento non valido") + Quoted(QString::number(v.IDDOC)));
  if (AgreementFault f = DateFault("MOVIVA", row, v.DATREG, true)) return f;
  if (!v.DATDOC.exact) {
    // DateFault names DATREG in its fault, so the column and the shown text are replaced. The
    // document date may be missing, but what is stored must be a plain day.
    AgreementFault f = DateFault("MOVIVA", row, v.DATDOC, false);
    f.column = QStringLiteral("DATDOC");
    f.shown = QStringLiteral("Data documento non valida: ") + v.DATDOC.text;
    return f;
  }
  // Year and month are compared with texts made from DATREG, which is why the date is checked
  // first.
  if (v.ANNO.trimmed() != YearStr(v.DATREG.date))
    return Fault("MOVIVA", "ANNO", row, YearText() + Quoted(v.ANNO), QStringLiteral("Anno registrazione errato"));
  if (v.MESE.trimmed() != MonthStr(v.DATREG.date))
    return Fault("MOVIVA", "MESE", row, MonthText() + Quoted(v.MESE));
  const QString codana = v.CODANA.trimmed(), codfor = v.CODFOR.trimmed(), codcli = v.CODCLI.trimmed();
  if (v.TIPOREG == QLatin1String("1")) {
    if (codana.startsWith(QLatin1String("C-")))
      return Fault("MOVIVA", "CODANA", row, QStringLiteral("acquisto intestato al cliente ") + codana);
    if (codfor.isEmpty()) return Fault("MOVIVA", "CODFOR", row, QStringLiteral("acquisto senza fornitore"));
    // The account must be the supplier's code with its prefix: CODFOR 15 needs CODANA F-15. The
    // two tests above give a clearer reason for a customer's account or a missing supplier.
    if (codana != QStringLiteral("F-") + codfor)
      return Fault("MOVIVA", "CODANA", row,
                   QStringLiteral("conto %1 diverso da quello del fornitore F-%2").arg(codana, codfor));
  } else if (v.TIPOREG == QLatin1String("2")) {
    // An issued invoice has two good forms, C- with the customer's code or, when the causal has
    // OKAUTOFT, F- with the supplier's. What follows merely picks the message that fits best.
    const bool customer = !codcli.isEmpty() && codana == QStringLiteral("C-") + codcli;
    const bool selfInvoice = causal.OKAUTOFT && !codfor.isEmpty() && codana == QStringLiteral("F-") + codfor;
    if (!customer && !selfInvoice) {
      if (codana.startsWith(QLatin1String("F-")))
        return Fault("MOVIVA", "CODANA", row, QStringLiteral("fattura emessa intestata al fornitore ") + codana);
      if (codcli.isEmpty()) return Fault("MOVIVA", "CODCLI", row, QStringLiteral("fattura emessa senza cliente"));
      return Fault("MOVIVA", "CODANA", row,
                   QStringLiteral("conto %1 diverso da quello del cliente C-%2").arg(codana, codcli));
    }
  } else if (codana.startsWith(QLatin1String("F-"))) {
    // Takings may go without an account or use one that is not a customer's; a supplier's is
    // refused.
    return Fault("MOVIVA", "CODANA", row, QStringLiteral("corrispettivi intestati al fornitore ") + codana);
  }
  Currency taxable, vat;
  for (const VatRowPart& r : v.rows) {
    const QString rowKey = Row(r.IDDOC, r.IDRIG);
    // The rows must carry the header's id even when the save will draw a new one, since both then
    // hold the same provisional value.
    if (r.IDDOC != v.IDDOC)
      return Fault("RIGIVA", "IDDOC", rowKey, QStringLiteral("riga iva di un altro documento (%1)").arg(v.IDDOC));
    // Both ends are allowed: 0 is wholly non-deductible and 100 wholly deductible.
    if (r.DET < Currency() || r.DET > Currency::FromUnits(100))
      return Fault("RIGIVA", "DET", rowKey, QStringLiteral("percentuale di detraibilità fuori da 0-100") + Quoted(r.DET.ToPlainText(2)),
                   QStringLiteral("Percentuale di detraibilità errata"));
    const QString tvent = r.TVENT.trimmed();
    if (!tvent.isEmpty() && tvent != QLatin1String("S") && tvent != QLatin1String("N"))
      return Fault("RIGIVA", "TVENT", rowKey, QStringLiteral("ventilazione diversa da S o N") + Quoted(r.TVENT),
                   QStringLiteral("Indicare [S] se concorre alla ventilazione oppure [N] in caso contrario"));
    taxable += r.IMP;
    vat += r.IVA;
  }
  const bool takings = v.TIPOREG == QLatin1String("3");
  // The comparison is exact, with no rounding: taxable 100.00 and VAT 22.00 require 122.00. With
  // TIPOOPE of 2 or more the total is left unchecked, except for takings.
  if ((causal.TIPOOPE < 2 || takings) && v.TOTFATT != taxable + vat)
    return Fault("MOVIVA", "TOTFATT", row,
                 QStringLiteral("totale documento %1 diverso dal castelletto iva %2 (imponibile %3, iva %4)")
                     .arg(Amount(v.TOTFATT), Amount(taxable + vat), Amount(taxable), Amount(vat)),
                 QStringLiteral("Quanto indicato nel castelletto iva non corrisponde al totale documento"));
  return {};
}

// The entry on its own: ids, dates and the columns of the date, flags, lines.
AgreementFault EntryFault(const EntryPart& e, const PostingYear& year, bool vatDocument, bool bothSides, bool drawn) {
  const QString row = Row(e.IDDOC);
  if (!drawn && e.IDDOC <= 0)
    return Fault("GIOCON", "IDDOC", row, QStringLiteral("identificativo della scrittura non valido") + Quoted(QString::number(e.IDDOC)));
  if (AgreementFault f = DateFault("GIOCON", row, e.DATREG, true)) return f;
  // The expected year, month and OKFISC all come from the header's date and the bounds of the
  // financial year; header and lines are held against the same values.
  const DatedColumns want = DatedColumnsOf(e.DATREG.date, year.start, year.end);
  const int okfisc = want.OKFISC ? -1 : 0;
  const auto fiscal = [&](int had) {
    return QStringLiteral("valore %1 invece di %2 per la data %3 nell'esercizio dal %4 al %5")
        .arg(had)
        .arg(okfisc)
        .arg(Day(e.DATREG.date), Day(year.start), Day(year.end));
  };
  if (e.ANNO.trimmed() != want.ANNO) return Fault("GIOCON", "ANNO", row, YearText() + Quoted(e.ANNO));
  if (e.MESE.trimmed() != want.MESE) return Fault("GIOCON", "MESE", row, MonthText() + Quoted(e.MESE));
  // Testing the flags for -1 or 0 first means that the comparison of OKFISC below reports a wrong
  // value and not a malformed one.
  for (const auto& [column, value] : {std::pair{"OKFISC", e.OKFISC}, {"OKINI", e.OKINI}, {"OKIVA", e.OKIVA}})
    if (QString bad = Flag(value); !bad.isEmpty()) return Fault("GIOCON", column, row, bad);
  if (e.OKFISC != okfisc) return Fault("GIOCON", "OKFISC", row, fiscal(e.OKFISC));
  for (const EntryLinePart& l : e.lines) {
    const QString key = Row(l.IDDOC, l.IDRIG);
    if (l.IDDOC != e.IDDOC)
      return Fault("MOVCON", "IDDOC", key, QStringLiteral("riga di un'altra scrittura (%1)").arg(e.IDDOC), kLineErrors, l.index);
    if (!l.DATREG.exact)
      return Fault("MOVCON", "DATREG", key, QStringLiteral("data non registrata come giorno") + Quoted(l.DATREG.text),
                   QStringLiteral("Data di registrazione non valida: ") + l.DATREG.text, l.index);
    // Once the line has the header's date, its year and month can be compared with the header's
    // expected ones.
    if (l.DATREG.date != e.DATREG.date)
      return Fault("MOVCON", "DATREG", key,
                   QStringLiteral("data %1 diversa da quella della testata %2").arg(SqlDate(l.DATREG.date), SqlDate(e.DATREG.date)),
                   QString(), l.index);
    for (const auto& [column, value] : {std::pair{"OKFISC", l.OKFISC}, {"OKINI", l.OKINI}})
      if (QString bad = Flag(value); !bad.isEmpty()) return Fault("MOVCON", column, key, bad, QString(), l.index);
    if (l.ANNO.trimmed() != want.ANNO) return Fault("MOVCON", "ANNO", key, YearText() + Quoted(l.ANNO), QString(), l.index);
    if (l.MESE.trimmed() != want.MESE) return Fault("MOVCON", "MESE", key, MonthText() + Quoted(l.MESE), QString(), l.index);
    if (l.OKFISC != e.OKFISC)
      return Fault("MOVCON", "OKFISC", key, QStringLiteral("diverso da quello della testata"), QString(), l.index);
    if (l.OKINI != e.OKINI)
      return Fault("MOVCON", "OKINI", key, QStringLiteral("diverso da quello della testata"), QString(), l.index);
  }
  // An entry without lines is a fault only where amounts are due on both sides; a document that
  // moves nothing may have an empty one.
  if (e.lines.empty() && bothSides)
    return Fault("MOVCON", "IDDOC", row, QStringLiteral("scrittura senza righe"), kBothSides);
  // The lines' own rules live in a public function, so they can also be applied to an entry
  // without the header checks.
  if (AgreementFault f = CheckEntryLines(e, bothSides, year.amountDecimals)) return f;
  // An opening entry may be dated any day: the balances read its mark.
  if (e.OKINI == -1 && vatDocument)
    return Fault("GIOCON", "OKINI", row, QStringLiteral("saldi iniziali su un documento iva"));
  return {};
}

// What a VAT document's entry moves: its total, but a self-invoice's VAT
// alone (none for a non-taxable or exempt purchase integrated) and the
// release of suspended VAT its deductible VAT alone.
Currency AmountMoved(const VatDocumentPart& v, const CausalTerms& c) {
  const bool selfInvoice = v.TIPOREG == QLatin1String("2") && c.OKAUTOFT;
  const bool release = v.TIPOREG != QLatin1String("3") && c.IVASOSP == 3;
  // Any other document moves its full total, VAT included.
  if (!selfInvoice && !release) return v.TOTFATT;
  Currency vat;
  // With VAT 22 and DET 40, a release moves 8.80 and a self-invoice the whole 22. When a causal is
  // both, the release rule applies.
  for (const VatRowPart& r : v.rows) vat += release ? r.IVA * (r.DET.ToDouble() / 100.0) : r.IVA;
  return vat;
}

// Whether the causal puts the net on the counterpart's account (the first
// line of the document's entry).
bool PostsNetToCounterpart(const VatDocumentPart& v, const CausalTerms& c) {
  const bool sale = v.TIPOREG == QLatin1String("2");
  // The rule covers purchases and sales with TIPOOPE 1 that have an account. Releases of suspended
  // VAT, self-invoiced sales and documents that pay an invoice are left out, as their entries do
  // not carry the net in this way.
  return (v.TIPOREG == QLatin1String("1") || sale) && c.TIPOOPE == 1 && c.IVASOSP != 3 && !(sale && c.OKAUTOFT) &&
         !v.paysInvoice && !v.CODANA.trimmed().isEmpty();
}

AgreementFault LinesOfDocumentFault(const VatDocumentPart& v, const CausalTerms& c, const EntryPart& e,
                                    const std::optional<WithholdingPart>& w, int decimals) {
  const bool debit = MainIsDebit(c);
  const char* mainColumn = debit ? "DARE" : "AVERE";
  const Currency withheld = w ? w->TOTRIT : Currency(), deducted = w ? w->TOTTRATT : Currency();
  // For a total of 1220 with 200 withheld and nothing deducted, the net is 1020. A document
  // without a withholding record counts both as zero.
  const Currency net = RoundAmount(decimals, v.TOTFATT - withheld - deducted);
  const QString who = v.TIPOREG == QLatin1String("1") ? QStringLiteral("del fornitore") : QStringLiteral("del cliente");
  if (PostsNetToCounterpart(v, c)) {
    // The net is on one of the counterpart's lines, wherever it stands:
    // the others pay it down (cash at once, a down payment, an allowance).
    const QString codana = v.CODANA.trimmed();
    const EntryLinePart* first = nullptr;
    bool carried = false;
    for (const EntryLinePart& l : e.lines) {
      if (l.KEYCONTO.trimmed() != codana) continue;
      if (!first) first = &l;
      // One line must carry the net by itself; the lines are not summed. An invoice of 1020 paid
      // at once has 1020 on one side and 1020 on the other of the same account, and their sum
      // would be zero.
      if (RoundAmount(decimals, OnMainSide(l, debit)) == net) carried = true;
    }
    const QString reason = QStringLiteral("(totale %1 meno ritenute e trattenute %2)").arg(Amount(v.TOTFATT), Amount(withheld + deducted));
    // A net of zero needs no line, so its absence is no fault.
    if (!first && !net.IsZero())
      return Fault("MOVCON", "KEYCONTO", Row(e.IDDOC),
                   QStringLiteral("manca la riga %1 %2 per il netto %3 %4").arg(who, codana, Amount(net), reason));
    // The fault points at the account's first line, though any of its lines could have carried the
    // net.
    if (first && !carried)
      return Fault("MOVCON", mainColumn, Row(first->IDDOC, first->IDRIG),
                   QStringLiteral("la riga %1 %2 porta %3 invece del netto %4 %5")
                       .arg(who, codana, Amount(OnMainSide(*first, debit)), Amount(net), reason),
                   QString(), first->index);
  }
  const bool sale = v.TIPOREG == QLatin1String("2");
  // Sales of assets (OKCESP) and documents that pay an invoice are not expected to show the
  // withholding among their lines.
  const bool withholdingLine = (v.TIPOREG == QLatin1String("1") || sale) && !v.paysInvoice && !(sale && v.OKCESP);
  if (w && withholdingLine && !w->TOTRIT.IsZero() && !w->account.trimmed().isEmpty()) {
    const QString account = w->account.trimmed();
    Currency carried;
    // Here the lines are summed, unlike the net above: 120 and 80 on the withholding account
    // satisfy a withholding of 200.
    for (const EntryLinePart& l : e.lines)
      if (l.KEYCONTO.trimmed() == account) carried += OnMainSide(l, debit);
    if (RoundAmount(decimals, carried) != RoundAmount(decimals, w->TOTRIT))
      return Fault("MOVCON", mainColumn, Row(e.IDDOC),
                   QStringLiteral("le righe del conto ritenute %1 portano %2 invece della ritenuta %3")
                       .arg(account, Amount(carried), Amount(w->TOTRIT)));
  }
  return {};
}

// The VAT document may be null; the record is then checked against its own figures alone.
AgreementFault WithholdingFault(const WithholdingPart& w, const VatDocumentPart* v, bool drawn, int decimals) {
  const QString row = Row(w.IDDOC);
  if (v && w.IDDOC != v->IDDOC && !drawn)
    return Fault("COMPTER", "IDDOC", row, QStringLiteral("scheda ritenuta di un altro documento (%1)").arg(v->IDDOC));
  // Earlier releases left some records without the document's total:
  // such a record holds only its withholding, which the lines carry.
  if (RoundAmount(decimals, w.TOTFATT).IsZero() && !(v && RoundAmount(decimals, v->TOTFATT).IsZero())) return {};
  // A record with a zero total gets this far only when the document's total is zero as well, or
  // when there is none and...
  if (v && RoundAmount(decimals, w.TOTFATT) != RoundAmount(decimals, v->TOTFATT))
    return Fault("COMPTER", "TOTFATT", row,
                 QStringLiteral("la scheda ritenuta porta il totale documento %1 invece di %2").arg(Amount(w.TOTFATT), Amount(v->TOTFATT)));
  // The record must add up by itself: a total of 1220, 200 withheld and 20 deducted require NETTO
  // 1000.
  const Currency net = w.TOTFATT - w.TOTRIT - w.TOTTRATT;
  if (RoundAmount(decimals, w.NETTO) != RoundAmount(decimals, net))
    return Fault("COMPTER", "NETTO", row,
                 QStringLiteral("la scheda ritenuta porta il netto %1 invece di %2 (totale %3 meno ritenuta %4 e trattenute %5)")
                     .arg(Amount(w.NETTO), Amount(net), Amount(w.TOTFATT), Amount(w.TOTRIT), Amount(w.TOTTRATT)));
  return {};
}

// What the item's total is made of, in the operator's words.
QString ItemTotalReason(const VatDocumentPart& v, Currency withheld, Currency vat, bool lessVat, bool creditNote) {
  QString reason = QStringLiteral("totale documento %1 meno ritenute e trattenute %2").arg(Amount(v.TOTFATT), Amount(withheld));
  if (lessVat)
    reason += QStringLiteral(", meno l'iva %1 %2")
                  .arg(Amount(vat), v.OKINTRA ? QStringLiteral("dell'acquisto intracomunitario")
                                              : QStringLiteral("dell'acquisto con autofattura"));
  // The words about the credit note are left out for a document paid at once, because its expected
  // total is the net with no change of sign.
  if (v.paidAtOnce) return reason + QStringLiteral(", pagato subito");
  if (creditNote) reason += QStringLiteral(", negativo per la nota di credito");
  return reason;
}

AgreementFault OpenItemFault(const OpenItemPart& p, const VatDocumentPart& v, const CausalTerms& causal,
                             const std::optional<WithholdingPart>& w, bool drawn, int decimals) {
  const QString row = Row(p.IDDOC);
  // Amounts are compared at the company's decimals, so a difference below the last one is no
  // fault.
  const auto same = [decimals](Currency a, Currency b) { return RoundAmount(decimals, a) == RoundAmount(decimals, b); };
  if (p.IDDOC != v.IDDOC && !drawn)
    return Fault("NEWPART", "IDDOC", row, QStringLiteral("partita di un altro documento (%1)").arg(v.IDDOC));
  if (p.KEYCONTO.trimmed() != v.CODANA.trimmed())
    return Fault("NEWPART", "KEYCONTO", row,
                 QStringLiteral("partita sul conto %1 invece di %2").arg(p.KEYCONTO.trimmed(), v.CODANA.trimmed()));
  if (!same(p.TOTFATT, v.TOTFATT))
    return Fault("NEWPART", "TOTFATT", row,
                 QStringLiteral("la partita porta il totale documento %1 invece di %2").arg(Amount(p.TOTFATT), Amount(v.TOTFATT)));
  // Without a withholding record the item must show zero for both amounts.
  const Currency withheld = w ? w->TOTRIT : Currency(), deducted = w ? w->TOTTRATT : Currency();
  if (!same(p.TOTRIT, withheld))
    return Fault("NEWPART", "TOTRIT", row,
                 QStringLiteral("la partita porta la ritenuta %1 invece di %2").arg(Amount(p.TOTRIT), Amount(withheld)));
  if (!same(p.TRATTENUTE, deducted))
    return Fault("NEWPART", "TRATTENUTE", row,
                 QStringLiteral("la partita porta le trattenute %1 invece di %2").arg(Amount(p.TRATTENUTE), Amount(deducted)));
  // The total the due-date dialog gives a document of this kind; a
  // document paid at once is paid its net whatever its kind.
  DueDateDocument kind;
  kind.TOTFATT = v.TOTFATT;
  kind.TOTRIT = withheld;
  kind.TRATTENUTE = deducted;
  // The whole VAT of the rows is taken, whatever part of it is deductible.
  for (const VatRowPart& r : v.rows) kind.TOTIVA += r.IVA;
  const bool purchase = v.TIPOREG == QLatin1String("1");
  kind.IntraPurchase = purchase && v.OKINTRA;
  // A self-invoice still to be made counts like one already linked.
  kind.SelfInvoice = purchase && (v.selfInvoiceNeeded || v.selfInvoiceLinked);
  kind.CreditNote = causal.CreditNote();
  const bool lessVat = kind.IntraPurchase || kind.SelfInvoice;
  const Currency net = v.TOTFATT - withheld - deducted;
  // An intra-community or self-invoiced purchase paid at once owes the supplier no VAT: a total of
  // 1220 with 220 of VAT gives 1000, where another purchase gives 1220. Documents not paid at once
  // follow the due-date dialog's own rule.
  const Currency expected = v.paidAtOnce ? (lessVat ? net - kind.TOTIVA : net) : DocumentItemTotal(kind);
  // Earlier releases paid such a purchase its whole net at once, and its
  // item says so.
  const bool paidWholeByAnEarlierRelease = v.paidAtOnce && lessVat && same(p.TOTPART, net);
  if (!same(p.TOTPART, expected) && !paidWholeByAnEarlierRelease) {
    // The total comes last, after the document total, the withholding and the deductions, so that
    // a wrong component is named before the sum it spoils.
    return Fault("NEWPART", "TOTPART", row,
                 QStringLiteral("totale partita %1 invece di %2 (%3)")
                     .arg(Amount(p.TOTPART), Amount(expected),
                          ItemTotalReason(v, withheld + deducted, kind.TOTIVA, lessVat, kind.CreditNote && !v.paidAtOnce)));
  }
  return {};
}

// A VAT document's entry: of its id and date, marked as a VAT document's.
AgreementFault EntryOfDocumentFault(const EntryPart& e, const VatDocumentPart& vat) {
  // The ids must match even when the save draws them, as entry and document share one.
  if (e.IDDOC != vat.IDDOC)
    return Fault("GIOCON", "IDDOC", Row(e.IDDOC), QStringLiteral("scrittura di un altro documento (%1)").arg(vat.IDDOC));
  if (e.DATREG.date != vat.DATREG.date)
    return Fault("GIOCON", "DATREG", Row(e.IDDOC),
                 QStringLiteral("data %1 diversa da quella del documento iva %2").arg(SqlDate(e.DATREG.date), SqlDate(vat.DATREG.date)));
  if (e.OKIVA != -1)
    return Fault("GIOCON", "OKIVA", Row(e.IDDOC), QStringLiteral("testata di un documento iva non contrassegnata come tale"));
  return {};
}

AgreementFault TextsFault(const DocumentParts& parts) {
  // Texts have no row key here, and 40 characters of the value are enough to recognise it in the
  // message.
  for (const TextPart& t : parts.texts)
    if (QString bad = TextFault(t.value); !bad.isEmpty())
      return Fault(t.table, t.column, QString(), bad + Quoted(t.value.left(40)));
  return {};
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A date already in memory counts as exact, even an invalid one; DateFault then reports it as
// missing where it is required.
StoredDate StoredDate::Of(const QDate& date) { return StoredDate{date, true, QString()}; }

StoredDate StoredDate::Read(std::string_view s) {
  StoredDate d;
  if (s.empty()) return d;
  const auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  // The first ten characters must look like 2024-03-15. The digits are tested before number()
  // runs, as it converts without checks of its own.
  const bool shaped = s.size() >= 10 && Digit(s[0]) && Digit(s[1]) && Digit(s[2]) && Digit(s[3]) && s[4] == '-' &&
                      Digit(s[5]) && Digit(s[6]) && s[7] == '-' && Digit(s[8]) && Digit(s[9]);
  if (shaped) d.date = QDate(number(0, 4), number(5, 2), number(8, 2));
  // A longer text such as "2024-03-15 10:00" still gives its day but is not exact, and
  // "2024-02-30" has the shape but is no day. In both cases the text is kept for the message.
  d.exact = shaped && s.size() == 10 && d.date.isValid();
  if (!d.exact) d.text = QString::fromUtf8(s.data(), qsizetype(s.size()));
  return d;
}

CausalTerms CausalTerms::Of(const TRecCauiva& causal) {
  CausalTerms c;
  c.found = causal.found;
  c.SEGNO = causal.SEGNO;
  c.TIPOOPE = causal.TIPOOPE;
  c.IVASOSP = causal.IVASOSP;
  c.OKAUTOFT = causal.OKAUTOFT;
  c.SOLOALL = causal.SOLOALL;
  c.MODAGGPART = causal.MODAGGPART;
  c.TIPODOC = causal.TIPODOC;
  c.AUTOFTCOD = causal.AUTOFTCOD.trimmed();
  return c;
}

bool CausalTerms::CreditNote() const { return IsOpenItemCreditNote(MODAGGPART, TIPODOC); }

PostingYear PostingYear::Of(const TRecParacon& paracon, int amountDecimals) {
  PostingYear y;
  y.start = paracon.yearStart;
  y.end = paracon.yearEnd;
  // A closing month outside 1 to 12, such as 0, falls back to December.
  y.closingMonth = paracon.MESECHIUSURA >= 1 && paracon.MESECHIUSURA <= 12 ? paracon.MESECHIUSURA : 12;
  y.amountDecimals = amountDecimals;
  return y;
}

Outcome CheckEntryBalance(Currency dare, Currency avere, int amountDecimals) {
  // The totals are rounded, not the lines: at two decimals 100.004 and 100.00 balance.
  if (RoundAmount(amountDecimals, dare) != RoundAmount(amountDecimals, avere))
    return Outcome::Failure(QStringLiteral("La scrittura non quadra"));
  return Outcome::Success();
}

AgreementFault CheckEntryLines(const EntryPart& e, bool bothSides, int amountDecimals) {
  Currency dare, avere;
  for (const EntryLinePart& l : e.lines) {
    const QString key = Row(l.IDDOC, l.IDRIG), account = l.KEYCONTO.trimmed();
    if (account.isEmpty())
      return Fault("MOVCON", "KEYCONTO", key, QStringLiteral("riga senza conto"), kLineErrors, l.index);
    if (l.accountUnknown)
      return Fault("MOVCON", "KEYCONTO", key, QStringLiteral("conto inesistente") + Quoted(account), kLineErrors, l.index);
    // A line needs an amount on at least one side. The test uses the stored value, so 0.001 is not
    // zero even at two decimals.
    if (l.DARE.IsZero() && l.AVERE.IsZero())
      return Fault("MOVCON", "DARE", key, QStringLiteral("riga con dare e avere a zero"), kLineErrors, l.index);
    dare += l.DARE;
    avere += l.AVERE;
  }
  if (Outcome balanced = CheckEntryBalance(dare, avere, amountDecimals); !balanced)
    return Fault("MOVCON", "DARE", Row(e.IDDOC),
                 balanced.Message() + QStringLiteral(": dare %1, avere %2").arg(dare.ToPlainText(2), avere.ToPlainText(2)),
                 balanced.Message());
  // Balanced totals may both be zero, either with no lines or with amounts that cancel, such as
  // DARE 100 and DARE -100. That is accepted unless both sides are required.
  if (bothSides && (RoundAmount(amountDecimals, dare).IsZero() || RoundAmount(amountDecimals, avere).IsZero()))
    return Fault("MOVCON", RoundAmount(amountDecimals, dare).IsZero() ? "DARE" : "AVERE", Row(e.IDDOC), kBothSides,
                 kBothSides);
  return {};
}

namespace {

// Each part's first fault, in the rule's order, handed to found until it
// answers that it has heard enough (true).
template <typename Found>
void VisitFaults(const DocumentParts& parts, const PostingYear& year, Found&& found) {
  // True means leave now: there is a fault and the receiver wants no more. An empty fault is not
  // handed on, so each check can be passed in directly.
  const auto stop = [&](AgreementFault f) { return f && found(std::move(f)); };
  const bool drawn = parts.idDrawnBySave;
  const std::optional<VatDocumentPart>& vat = parts.vat;
  const CausalTerms& causal = parts.causal;
  const int decimals = year.amountDecimals;
  if (vat && stop(VatHeaderFault(*vat, causal, drawn))) return;
  const bool sale = vat && vat->TIPOREG == QLatin1String("2");
  const bool takings = vat && vat->TIPOREG == QLatin1String("3");
  // A sale whose causal has SOLOALL may have no entry, and if it has one it need not move amounts
  // on both sides.
  const bool listsOnly = sale && causal.SOLOALL;
  if (vat && !listsOnly && !parts.entry &&
      stop(Fault("GIOCON", "IDDOC", Row(vat->IDDOC), QStringLiteral("manca la scrittura contabile del documento"))))
    return;
  if (parts.entry) {
    const EntryPart& e = *parts.entry;
    // An entry on its own and takings must have amounts on both sides. Other documents must only
    // when they move something, so a self-invoice without VAT may have an entry of zero.
    const bool bothSides = !vat || takings || (!listsOnly && !RoundAmount(decimals, AmountMoved(*vat, causal)).IsZero());
    if (stop(EntryFault(e, year, bool(vat), bothSides, drawn))) return;
    if (vat) {
      // The entry is the document's, else its lines say nothing of it.
      if (AgreementFault f = EntryOfDocumentFault(e, *vat)) {
        // The fault is passed on, but the lines are not compared with the document in that case,
        // even when all faults are being collected.
        if (stop(std::move(f))) return;
      } else if (parts.sideRecordsKnown && stop(LinesOfDocumentFault(*vat, causal, e, parts.withholding, decimals))) {
        return;
      }
    } else if (e.OKIVA == -1 &&
               stop(Fault("GIOCON", "OKIVA", Row(e.IDDOC),
                          QStringLiteral("testata contrassegnata come documento iva senza il suo documento")))) {
      return;
    }
  }
  // Withholding and open item are compared only when the caller knows them; otherwise an absent
  // record would read as a zero withholding. The open item also needs the VAT document it belongs
  // to.
  if (parts.sideRecordsKnown) {
    if (parts.withholding && stop(WithholdingFault(*parts.withholding, vat ? &*vat : nullptr, drawn, decimals))) return;
    if (vat && parts.openItem && stop(OpenItemFault(*parts.openItem, *vat, causal, parts.withholding, drawn, decimals)))
      return;
  }
  // This is the last check, so its answer no longer matters.
  stop(TextsFault(parts));
}

}  // namespace

AgreementFault CheckDocumentAgreement(const DocumentParts& parts, const PostingYear& year) {
  AgreementFault first;
  VisitFaults(parts, year, [&](AgreementFault f) {
    first = std::move(f);
    // True ends the visit, and the checks after the first fault are not run.
    return true;
  });
  return first;
}

std::vector<AgreementFault> DocumentAgreementFaults(const DocumentParts& parts, const PostingYear& year) {
  std::vector<AgreementFault> faults;
  VisitFaults(parts, year, [&](AgreementFault f) {
    faults.push_back(std::move(f));
    // False keeps the visit going. Later faults may follow from an earlier one, as a wrong header
    // date also upsets year and month.
    return false;
  });
  return faults;
}

bool operator==(const AgreementFault& a, const AgreementFault& b) {
  // The shown text and the line index are left out, so the same fault found at another position in
  // the entry still compares equal.
  return a.table == b.table && a.column == b.column && a.row == b.row && a.what == b.what;
}

QString DocumentName(const DocumentParts& parts) {
  // The reference comes from the VAT document, else from the entry. An id of 0 or less gives none,
  // as for a document not yet saved.
  const QString ref = [&](qint64 id) { return id > 0 ? QStringLiteral(" (rif. %1)").arg(id) : QString(); }(
      parts.vat ? parts.vat->IDDOC : parts.entry ? parts.entry->IDDOC : 0);
  if (parts.vat) {
    const VatDocumentPart& v = *parts.vat;
    const QString day = Day(v.DATREG.date);
    if (v.TIPOREG == QLatin1String("3")) return QStringLiteral("Corrispettivi del %1").arg(day) + ref;
    // An issued invoice is named by its own number and document date, while takings and purchases
    // go by the registration date.
    if (v.TIPOREG == QLatin1String("2"))
      return QStringLiteral("Fattura emessa n. %1 del %2").arg(v.NRDOC.trimmed(), Day(v.DATDOC.date)) + ref;
    return QStringLiteral("Documento di acquisto prot. %1 del %2").arg(v.NRPROT).arg(day) + ref;
  }
  if (parts.entry) return QStringLiteral("Registrazione del %1").arg(Day(parts.entry->DATREG.date)) + ref;
  return QStringLiteral("Documento");
}

Outcome RefusalOf(const DocumentParts& parts, const AgreementFault& fault) {
  // An empty fault gives success, so the result of CheckDocumentAgreement can be passed straight
  // in.
  if (!fault) return Outcome::Success();
  return Outcome::Failure(FailureKind::Refused, DocumentName(parts) + QStringLiteral(":\r") + fault.shown);
}

QString StoredTextFault(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  // Plain ASCII without a NUL, eight bytes at a time: every text a
  // package holds but a few (a byte with its high bit set, or a zero one,
  // sends the rest to the full reading).
  size_t i = 0;
  constexpr quint64 kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    quint64 v;
    // The bytes are copied because p + i may not be aligned for a 64-bit read.
    std::memcpy(&v, p + i, 8);
    // Subtracting 1 from a zero byte borrows and sets its high bit: 00 gives FF, and FF & ~00
    // keeps that bit. For 41 the result is 40 & BE, which is 00. Or-ing v itself adds the bytes
    // that are not ASCII. On a hit, i stays at the start of the block, and since all before it is
    // ASCII no sequence is cut in two.
    if ((v | ((v - kOnes) & ~v)) & kHighs) break;
  }
  for (; i < n;) {
    const unsigned char c = p[i];
    if (c == 0) return QStringLiteral("testo con un carattere nullo");
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the least value it may encode.
    size_t len = 0;
    char32_t value = 0, least = 0;
    // The lead byte gives the length and its first bits: C3 A9 starts from 3, and adding 29 from
    // the second byte makes E9. A continuation byte in lead position matches none of the three
    // forms and is refused.
    if ((c & 0xE0) == 0xC0) len = 2, value = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, value = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, value = c & 0x07, least = 0x10000;
    else return QStringLiteral("testo non in UTF-8 valido");
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) return QStringLiteral("testo non in UTF-8 valido");
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return QStringLiteral("testo non in UTF-8 valido");
      value = (value << 6) | (p[i + k] & 0x3F);
    }
    // Refuses a value written in more bytes than it needs (C0 80 decodes to 0, below 80), one
    // beyond the Unicode range, and half of a surrogate pair (ED A0 80 decodes to D800).
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return QStringLiteral("testo non in UTF-8 valido");
    i += len;
  }
  return {};
}

// The same two faults as StoredTextFault, with the same messages, but for text already held as
// UTF-16.
QString TextFault(const QString& text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.isNull()) return QStringLiteral("testo con un carattere nullo");
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      // Steps over the low half of a good pair; the loop's own increment steps over the high one.
      ++i;
      continue;
    }
    // A half of a pair alone is no character: it would be stored replaced.
    if (c.isSurrogate()) return QStringLiteral("testo non in UTF-8 valido");
  }
  return {};
}

}  // namespace crv
