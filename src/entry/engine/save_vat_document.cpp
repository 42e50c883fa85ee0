#include "entry/engine/save_vat_document.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/failure_reason.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/settled_item_change.h"
#include "entry/engine/vat_document_sides.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/journal_line_ticks.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/side_record_kinds.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_registers.h"

namespace crv {

namespace {

int MovivaFlag(bool b) { return b ? -1 : 0; }

Outcome SaveFailed(const QString& text, const Outcome& why) {
  return FailureWithReason(text, why, QStringLiteral("\r"));
}

// The header's upsert. A document written again keeps its printed mark
// (OKBOLL is cleared on a change) and who made it; a package's mark goes
// back from sent to changed.
QString MovivaUpsertStatement() {
  const QStringList own = {
      "IDDOC",     "TIPOREG",  "CODATT",   "NRSEZ",     "ANNO",       "MESE",     "DATREG",  "NRPROT",   "CODCAU",
      "DESIVA",    "TIPOOPE",  "SEGNOOPE", "DATDOC",    "NRDOC",      "SERIE",    "CODANA",  "CODFOR",   "TOTFATT",
      "NOTE",      "CODCENTRO", "UNIPRO",  "NRPART",    "IVASOSP",    "REGIMEBENIUSATI", "MODAGGPART", "DETIVA",
      "DETCOSTI",  "CR",       "PAGONLINE", "PAGATA",   "CONTOPAG",   "IDTABPAG", "OKAUTOFT", "TIPOAUTOFT", "OKIVA",
      "OKGIOCON",  "RATRISC",  "OKVARPREC", "SOSPPREC", "CODCLI",     "SOLOALL",  "CODVAL",  "TOTVAL",   "IDDOCFATPAG",
      "CODRIT",    "NEWOP",    "NEWDATA",  "VAROP",     "VARDAT",     "VARWEB"};
  // Written once, when the row is made.
  const QStringList madeOnce = {"IDDOC", "TIPOREG", "NEWOP", "NEWDATA"};
  QStringList columns = own;
  ForEachSideRecordKind(false, [&](const SideRecordKind& k) { columns << QLatin1String(k.column); });
  QStringList updates;
  for (const QString& c : columns) {
    if (madeOnce.contains(c)) continue;
    // An invoice another document pays or collects stays paid.
    if (c == QLatin1String("VARDAT"))
      updates << QStringLiteral("VARDAT = ") + NextChangeStampSql(QStringLiteral("VARDAT"), QStringLiteral("excluded.VARDAT"));
    else if (c == QLatin1String("PAGATA"))
      updates << QStringLiteral(
          "PAGATA = CASE WHEN EXISTS (SELECT 1 FROM MOVIVA AS S WHERE S.IDDOCFATPAG = excluded.IDDOC) "
          "THEN -1 ELSE excluded.PAGATA END");
    else
      updates << c + QStringLiteral(" = excluded.") + c;
  }
  return QStringLiteral("INSERT INTO MOVIVA (%1, OKBOLL, FLAGTRASF, STATMODE, STATOP) VALUES (%2, 0, 1, 0, '') "
                        "ON CONFLICT (IDDOC) DO UPDATE SET %3, OKBOLL = 0, "
                        CRV_CHANGED_ROW_TRANSFER_MARK)
      .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
           updates.join(QStringLiteral(", ")));
}

const QString& MovivaUpsert() {
  static const QString statement = MovivaUpsertStatement();
  return statement;
}

bool KeepsOpenItems(CompanyContext& company) { return !company.Paracon().openItemsOff; }

Outcome WriteMovivaRow(CompanyContext& company, const VatDocument& d, const TRecCauiva& causal) {
  const PurchaseLinkFlags& f = d.flags;
  const QString now = SqlDateTime(company.Now());
  const bool purchase = d.TIPOREG == QLatin1String("1");
  // Operations without VAT rows and payments: the window writes "C"/"P" on
  // purchases, "R"/"I" on sales and takings; an automatic document "R"/"I"
  // by its causal alone.
  const QString cr = causal.TIPOOPE == 2   ? QString::fromLatin1(purchase && !d.automatic ? "C" : "R")
                     : causal.TIPOOPE == 3 ? QString::fromLatin1(purchase && !d.automatic ? "P" : "I")
                                           : QString();
  const bool simplified = company.Paracon().accountingType == 1 || company.Paracon().accountingType == 3;
  const QVariant pagata = d.automatic ? QVariant(MovivaFlag(d.PAGATA != 0))
                         : simplified && d.TIPOREG != QLatin1String("3") ? QVariant(MovivaFlag(d.PAGONLINE >= 1))
                                                                        : QVariant(0);
  const bool selfInvoice = !purchase && causal.OKAUTOFT;
  const bool journalLess = !purchase && causal.SOLOALL;
  // The header's own columns, then a column for each link flag a VAT
  // document stores.
  QVariantList values{
      d.IDDOC, d.TIPOREG, d.CODATT, d.NRSEZ, QString::number(d.DATREG.year()),
      QStringLiteral("%1").arg(d.DATREG.month(), 2, 10, QLatin1Char('0')), d.DATREG, d.NRPROT, d.CODCAU, d.DESIVA,
      causal.TIPOOPE, CausalSign(causal), d.DATDOC.isValid() ? QVariant(d.DATDOC) : QVariant(), d.NRDOC, d.SERIE,
      d.CODANA, d.CODFOR, d.TOTFATT.ToDouble(), d.NOTE, d.CODCENTRO, d.UNIPRO, d.NRPART,
      causal.IVASOSP == 0 ? 1 : causal.IVASOSP, causal.OKBENI, causal.MODAGGPART, causal.DETIVA, causal.DETCOSTI, cr,
      d.PAGONLINE, pagata, d.CONTOPAG, StoredPaymentTableId(f), MovivaFlag(selfInvoice),
      selfInvoice ? causal.TIPOAUTOFT : 0, MovivaFlag(!d.vatLines.empty()), MovivaFlag(!journalLess), d.RATRISC,
      d.OKVARPREC, causal.IVASOSP == 3 ? d.SOSPPREC : QString(), d.CODCLI, MovivaFlag(journalLess), d.CODVAL,
      d.TOTVAL.ToDouble(), d.IDDOCFATPAG > 0 ? QVariant(d.IDDOCFATPAG) : QVariant(), d.CODRIT,
      company.OperatorCode(), now, company.OperatorCode(), now, now};
  ForEachSideRecordKind(false, [&](const SideRecordKind& k) {
    values << MovivaFlag(f.*k.flag && (purchase || !k.purchasesOnly));
  });
  Prepared upsert(company.Connection(), MovivaUpsert());
  if (!upsert.Execute(values))
    return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

Outcome KeepSelfInvoiceLink(CompanyContext& company, VatDocument& d) {
  Prepared read(company.Connection(), QStringLiteral("SELECT OKLINKAUTOFT FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({d.IDDOC})) return Outcome::Failure(read.Error());
  if (read.Row()) d.flags.OKLINKAUTOFT = read.Int(0) != 0;
  return Outcome::Success();
}

// The document that holds a protocol of the section, for the refusal.
QString ProtocolHolder(CompanyContext& company, const VatDocument& d) {
  Prepared find(company.Connection(),
                QStringLiteral("SELECT IDDOC, NRDOC, DATDOC, CODFOR, CODCLI FROM MOVIVA WHERE CODATT = ? AND "
                               "TIPOREG = ? AND NRSEZ = ? AND ANNO = ? AND NRPROT = ? AND IDDOC <> ? LIMIT 1"));
  if (!find.Query({d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO, d.NRPROT, d.IDDOC}) || !find.Row()) return QString();
  const QString date = DateFromSql(find.Value(2)).toString(QStringLiteral("dd/MM/yyyy"));
  if (d.TIPOREG == QLatin1String("2"))
    return QStringLiteral("Nr. doc. %1 già assegnato alla fattura del %2 (cliente %3, rif. %4)")
        .arg(d.NRPROT)
        .arg(date, (find.Text(4).trimmed().isEmpty() ? find.Text(3) : find.Text(4)).trimmed())
        .arg(find.Int(0));
  return QStringLiteral("Nr. prot. %1 già assegnato al documento nr. %2 del %3 (fornitore %4, rif. %5)")
      .arg(d.NRPROT)
      .arg(find.Text(1).trimmed(), date, find.Text(3).trimmed())
      .arg(find.Int(0));
}

int NextFreeProtocol(CompanyContext& company, const VatDocument& d) {
  Prepared find(company.Connection(),
                QStringLiteral("SELECT MAX(NRPROT) FROM MOVIVA WHERE CODATT = ? AND TIPOREG = ? AND NRSEZ = ? "
                               "AND ANNO = ?"));
  int last = 0;
  if (find.Query({d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO}) && find.Row()) last = int(find.Int(0));
  TRecSezionali row;
  row.CODATT = d.CODATT;
  row.TIPOREG = d.TIPOREG;
  row.SEZ = d.NRSEZ;
  row.ANNO = d.ANNO;
  if (LoadProgsez(company, row)) last = qMax(last, row.NRPROT);
  return last + 1;
}

// The open item of a document paid at once: everything down, no
// instalments, the withholding the document holds left out.
Outcome WritePaidAtOnceItem(DocumentEdit& edit, const VatDocumentRecords& records) {
  TRecNewPart record = *records.openItem;
  return WriteDueDates(edit, record, TInstalments());
}

// Read again inside the save's transaction: another station may have
// collected or paid an instalment since the window looked.
Outcome CheckSettledOpenItem(CompanyContext& company, const VatDocument& d, const SavedVatDocumentLinks& saved,
                             const VatDocumentRecords& records) {
  // A document paid at once writes its item again, with no instalments.
  if (OpenItemPaidAtOnce(company, d)) {
    const TInstalments none;
    return CheckSettledItemChange(company, d.IDDOC, true, &*records.openItem, &none);
  }
  return CheckSettledItemChange(company, d.IDDOC, saved.flags, d.flags, d.sides);
}

}  // namespace

Outcome SaveVatDocument(CompanyContext& company, VatDocument& d, VatDocumentSaveResult* result, PeriodMarks* marks) {
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  return SaveVatDocument(company, d, causal, result, marks);
}

Outcome SaveVatDocument(CompanyContext& company, VatDocument& d, const TRecCauiva& causal,
                        VatDocumentSaveResult* result, PeriodMarks* marks) {
  VatDocumentSaveResult local;
  VatDocumentSaveResult& out = result ? *result : local;
  out = VatDocumentSaveResult();
  const bool purchase = d.TIPOREG == QLatin1String("1");
  if (d.TIPOREG == QLatin1String("3")) {
    // Takings carry no number: section "A", dated and numbered by their day.
    d.NRSEZ = QStringLiteral("A");
    d.NRPROT = 0;
    d.DATDOC = d.DATREG;
    d.ANNO = QString::number(d.DATREG.year());
  }
  if (!causal.found) return Outcome::Failure(QStringLiteral("Causale non trovata: ") + d.CODCAU);
  // The collection of an issued invoice carries the collected invoice's
  // number but issues none: it holds no number of the section.
  if (d.TIPOREG == QLatin1String("2") && causal.TIPOOPE == 3) d.NRPROT = 0;
  const qint64 given = d.IDDOC;
  const qint64 givenTable = d.flags.IDTABPAG;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Saved over what its operator saw, as its state allows now, or not at
  // all; where it lands, too.
  DocumentEdit edit(company, d.IDDOC, BookContent::Both, d.IDDOC > 0 ? &d.seen : nullptr);
  if (!edit.Opened()) return edit.Refusal();
  // Its VAT rows land where their writer puts them: a consolidated period
  // refuses them whatever the registration date.
  VatPeriodFacts landing;
  landing.registerCode = d.TIPOREG;
  landing.selfInvoice = causal.OKAUTOFT;
  landing.monthShift = causal.MESEINC;
  landing.documentDate = d.DATDOC;
  landing.registrationDate = d.DATREG;
  if (Outcome r = ReadVatPeriodActivity(company, d.CODATT, &landing); !r)
    return SaveFailed(QStringLiteral("Errore durante la lettura del documento"), r);
  if (Outcome r = edit.Lands(d.DATREG, d.vatLines.empty() ? nullptr : &landing); !r) return r;
  // A purchase's link to its self-invoice is the link writer's: a save
  // keeps it as the company holds it, whatever the caller read.
  if (purchase && d.IDDOC > 0)
    if (Outcome r = KeepSelfInvoiceLink(company, d); !r)
      return SaveFailed(QStringLiteral("Errore durante la lettura del documento"), r);
  // The document's parts, with the records it keeps as the company holds
  // them now, must agree before anything is written.
  VatDocumentRecords records;
  if (Outcome r = VatDocumentRecordsOf(company, d, &records); !r)
    return SaveFailed(QStringLiteral("Errore durante la lettura del documento"), r);
  if (Outcome r = AgreeAtWrite(company, VatDocumentParts(company, d, CausalTerms::Of(causal), records)); !r) return r;
  auto fail = [&](const QString& text, const Outcome& why) {
    d.IDDOC = given;
    d.flags.IDTABPAG = givenTable;
    out.messages.clear();
    return SaveFailed(text, why);
  };
  const bool modifying = d.IDDOC > 0;
  if (!modifying) d.IDDOC = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  if (d.IDDOC <= 0)
    return fail(QStringLiteral("Errore durante l'assegnazione del nr. riferimento interno (IDDOC)"), Outcome::Success());
  edit.Adopt(d.IDDOC);
  SavedVatDocumentLinks saved;
  if (modifying)
    if (Outcome r = ReadSavedVatDocumentLinks(company, d.IDDOC, &saved); !r)
      return fail(QStringLiteral("Errore durante la lettura del documento"), r);
  if (modifying)
    if (Outcome r = CheckSettledOpenItem(company, d, saved, records); !r) return fail(QString(), r);
  if (modifying)
    if (Outcome r = CheckSelfInvoiceInStep(company, d, causal, &out.messages); !r)
      return fail(QString(), r);
  if (ReversalMissing(d, saved.flags))
    return fail(QStringLiteral("Verificare e confermare dettagli scadenze da stornare"), Outcome::Success());
  KeepPaymentTableId(d, saved.flags);
  PeriodMarks own;
  PeriodMarks& touched = marks ? *marks : own;
  // The lines the operator reconciled keep their ticks where they are
  // written again unchanged.
  TickedJournalLines ticked;
  if (modifying) {
    if (Outcome r = KeepJournalLineTicks(company, d.IDDOC, &ticked); !r)
      return fail(QStringLiteral("Errore durante la lettura del documento"), r);
    if (Outcome r = DeleteRigivaRows(edit, &touched); !r)
      return fail(QStringLiteral("Errore durante lo storno dei righi iva precedenti"), r);
    if (!purchase && causal.SOLOALL)
      if (Outcome r = DeleteGiocon(edit, &touched); !r)
        return fail(QStringLiteral("Errore durante lo storno della testata del giornale precedente"), r);
    if (Outcome r = DeleteMovconRows(edit, &touched); !r)
      return fail(QStringLiteral("Errore durante lo storno dei righi contabili precedenti"), r);
    // An invoice the document no longer settles is open again (the one it
    // still settles only takes the new date below).
    if (saved.IDDOCFATPAG > 0 && saved.IDDOCFATPAG != d.IDDOCFATPAG)
      if (Outcome r = MarkSettledInvoice(company, saved.IDDOCFATPAG, false, QDate(), false, &out.messages); !r)
        return fail(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
    const bool wasPaidAtOnce = d.TIPOREG != QLatin1String("3") && saved.PAGONLINE == 1 && KeepsOpenItems(company);
    if (wasPaidAtOnce && !OpenItemPaidAtOnce(company, d))
      if (Outcome r = DeleteDueDates(edit); !r)
        return fail(QStringLiteral("Errore durante cancellazione dati partita ed eventuali scadenze"), r);
    // The side records the document no longer has; those it gives again
    // are rewritten with it below.
    const PurchaseLinkFlags drop = SidesToRemove(saved.flags, d, OpenItemPaidAtOnce(company, d));
    if (Outcome r = RemoveVatDocumentSides(company, edit, d.TIPOREG, drop, &out.messages); !r)
      return fail(QString(), r);
  }
  // A protocol held by another document refuses the save before anything
  // else is written.
  bool taken = false;
  const ProtocolClaim claim{d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO, d.IDDOC, d.NRPROT, d.DATREG};
  if (Outcome r = RecordSectionProtocol(company, claim, &taken); !r) {
    if (taken) {
      out.proposedProtocol = NextFreeProtocol(company, d);
      const QString holder = ProtocolHolder(company, d);
      d.IDDOC = given;
      d.flags.IDTABPAG = givenTable;
      out.messages.clear();
      return Outcome::Failure(holder.isEmpty() ? r.Message() : holder);
    }
    return fail(QStringLiteral("Errore durante l'aggiornamento dei progressivi del sezionale"), r);
  }
  if (Outcome r = WriteMovivaRow(company, d, causal); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  TVatDocumentRows rows;
  rows.CODFOR = d.CODFOR;
  rows.CODCLI = d.CODCLI;
  if (!purchase) {
    rows.TIPOAUTOFT = causal.OKAUTOFT ? causal.TIPOAUTOFT : 0;
    rows.SOLOALL = causal.SOLOALL;
  }
  rows.CODATT = d.CODATT;
  rows.TIPOATT = landing.activityType;
  rows.TIPOREG = d.TIPOREG;
  rows.DATDOC = d.DATDOC;
  rows.DATREG = d.DATREG;
  if (Outcome r = WriteRigivaRows(edit, rows, d.vatLines, causal, nullptr, &touched); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione dei righi iva"), r);
  if (purchase || !causal.SOLOALL) {
    const QString description =
        d.journalDescription.isEmpty() ? VatJournalDescription(VatHeaderOf(d)) : d.journalDescription;
    if (Outcome r = WriteGiocon(edit, description, d.CODCENTRO, d.UNIPRO, d.DATREG); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione della testata giornale"), r);
    if (Outcome r = WriteMovconRows(edit, d.entryLines, d.CODCENTRO, 0, d.DATREG, false, nullptr, &touched); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione del testata giornale"), r);
    if (Outcome r = RestoreJournalLineTicks(edit, ticked); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione del testata giornale"), r);
  }
  if (d.IDDOCFATPAG > 0)
    if (Outcome r = MarkSettledInvoice(company, d.IDDOCFATPAG, true, d.DATREG, d.createWithholdingPayment,
                                       &out.messages);
        !r)
      return fail(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
  if (OpenItemPaidAtOnce(company, d))
    if (Outcome r = WritePaidAtOnceItem(edit, records); !r)
      return fail(QStringLiteral("Errore durante memorizzazione partita ed eventuali scadenze"), r);
  if (d.goods)
    if (Outcome r = SaveGoodsOfDocument(edit, d, *d.goods); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione dei dati di magazzino"), r);
  // The used goods' margin is settled in the period of the rows: one kept
  // as stored moves with them.
  if (d.flags.OKBENIUSATI && !d.sides.usedGoods && modifying) {
    TRecMovivaMarg kept;
    if (Outcome r = LoadMovivaMarg(company, d.IDDOC, kept); !r)
      return fail(QStringLiteral("Errore durante la lettura del documento"), r);
    if (kept.IDDOC == d.IDDOC) d.sides.usedGoods = kept;
  }
  if (d.sides.usedGoods) {
    const VatPeriod period = VatPeriodOf(landing);
    d.sides.usedGoods->ANNOIVA = period.ANNO();
    d.sides.usedGoods->MESEIVA = period.MESE();
  }
  if (Outcome r = WriteVatDocumentSides(company, edit, d, &out.messages); !r) return fail(QString(), r);
  const QString flag = d.automatic ? QStringLiteral("LAST.IDDOC.IVA")
                                   : QStringLiteral("LAST.IDDOC.IVA.") + company.OperatorCode();
  if (Outcome r = SetCompanyFlagValue(company, d.ANNO, flag, QString(), double(d.IDDOC)); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  if (!marks)
    if (Outcome r = ApplyPeriodMarks(company, own); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  // Its headers were written with their stamps and marks.
  edit.HeadersStamped();
  if (Outcome r = edit.Close(); !r) return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  if (Outcome r = tx.Commit(); !r) return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  out.IDDOC = d.IDDOC;
  return Outcome::Success();
}

}  // namespace crv
