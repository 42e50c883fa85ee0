#include "entry/engine/purchase_save.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_period_status.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/paid_invoice.h"

namespace crv {

namespace {

const QString kLastDocumentFlag = QStringLiteral("LAST.IDDOC.IVA.");

bool KnownAccount(CompanyContext& company, const QString& key, bool* known) {
  const QString k = key.trimmed();
  *known = false;
  if (k.size() != 8 && !k.startsWith(QLatin1Char('C')) && !k.startsWith(QLatin1Char('F'))) return true;
  Prepared find(company.Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
  if (!find.Query({k})) return false;
  *known = find.Row() && !find.Text(0).trimmed().isEmpty();
  return true;
}

int BoolColumn(bool b) { return b ? -1 : 0; }


Outcome WriteMovivaRow(CompanyContext& company, const EntryDocument& d, const TRecCauiva& causal) {
  const PurchaseLinkFlags& f = d.flags;
  const QString now = SqlDateTime(company.Now());
  const bool purchase = d.TIPOREG == QLatin1String("1");
  // Operations without VAT rows and payments: "C"/"P" on purchases, "R"/"I" on sales and takings.
  const QString cr = causal.TIPOOPE == 2   ? QString::fromLatin1(purchase ? "C" : "R")
                     : causal.TIPOOPE == 3 ? QString::fromLatin1(purchase ? "P" : "I")
                                           : QString();
  const bool simplified = company.Paracon().accountingType == 1 || company.Paracon().accountingType == 3;
  const QVariant pagata =
      simplified && d.TIPOREG != QLatin1String("3") ? QVariant(BoolColumn(d.PAGONLINE >= 1)) : QVariant(0);
  const bool selfInvoice = !purchase && causal.OKAUTOFT;
  const bool journalLess = !purchase && causal.SOLOALL;
  Prepared upsert(
      company.Connection(),
      QStringLiteral(
          "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, TIPOOPE, "
          "SEGNOOPE, DATDOC, NRDOC, SERIE, CODANA, CODFOR, TOTFATT, NOTE, CODCENTRO, UNIPRO, NRPART, IVASOSP, "
          "REGIMEBENIUSATI, MODAGGPART, DETIVA, DETCOSTI, CR, PAGONLINE, PAGATA, CONTOPAG, IDTABPAG, OKAUTOFT, "
          "TIPOAUTOFT, OKLINKAUTOFT, OKIVA, OKGIOCON, OKCESP, OKINTRA, OKCOMPTER, OKRATEI, OKRATE, OKSTORNI, "
          "OKTABPAG, OKMAXCAN, OKRATALEASING, OKINCRCESP, OKPAGAME, OKBENIUSATI, OKBOLL, RATRISC, "
          "OKVARPREC, SOSPPREC, CODCLI, SOLOALL, CODVAL, TOTVAL, IDDOCFATPAG, "
          "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES ("
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '') "
          "ON CONFLICT (IDDOC) DO UPDATE SET CODATT = excluded.CODATT, NRSEZ = excluded.NRSEZ, ANNO = excluded.ANNO, "
          "MESE = excluded.MESE, DATREG = excluded.DATREG, NRPROT = excluded.NRPROT, CODCAU = excluded.CODCAU, "
          "DESIVA = excluded.DESIVA, TIPOOPE = excluded.TIPOOPE, SEGNOOPE = excluded.SEGNOOPE, "
          "DATDOC = excluded.DATDOC, NRDOC = excluded.NRDOC, SERIE = excluded.SERIE, CODANA = excluded.CODANA, "
          "CODFOR = excluded.CODFOR, TOTFATT = excluded.TOTFATT, NOTE = excluded.NOTE, "
          "CODCENTRO = excluded.CODCENTRO, UNIPRO = excluded.UNIPRO, NRPART = excluded.NRPART, "
          "IVASOSP = excluded.IVASOSP, REGIMEBENIUSATI = excluded.REGIMEBENIUSATI, "
          "MODAGGPART = excluded.MODAGGPART, DETIVA = excluded.DETIVA, DETCOSTI = excluded.DETCOSTI, "
          "CR = excluded.CR, PAGONLINE = excluded.PAGONLINE, "
          // An invoice another document pays or collects stays paid.
          "PAGATA = CASE WHEN EXISTS (SELECT 1 FROM MOVIVA AS S WHERE S.IDDOCFATPAG = excluded.IDDOC) "
          "THEN -1 ELSE excluded.PAGATA END, "
          "CONTOPAG = excluded.CONTOPAG, IDTABPAG = excluded.IDTABPAG, OKAUTOFT = excluded.OKAUTOFT, "
          "TIPOAUTOFT = excluded.TIPOAUTOFT, OKLINKAUTOFT = excluded.OKLINKAUTOFT, CODCLI = excluded.CODCLI, "
          "SOLOALL = excluded.SOLOALL, CODVAL = excluded.CODVAL, TOTVAL = excluded.TOTVAL, "
          "IDDOCFATPAG = excluded.IDDOCFATPAG, "
          "OKIVA = excluded.OKIVA, OKGIOCON = excluded.OKGIOCON, OKCESP = excluded.OKCESP, OKINTRA = excluded.OKINTRA, "
          "OKCOMPTER = excluded.OKCOMPTER, OKRATEI = excluded.OKRATEI, OKRATE = excluded.OKRATE, "
          "OKSTORNI = excluded.OKSTORNI, OKTABPAG = excluded.OKTABPAG, OKMAXCAN = excluded.OKMAXCAN, "
          "OKRATALEASING = excluded.OKRATALEASING, OKINCRCESP = excluded.OKINCRCESP, OKPAGAME = excluded.OKPAGAME, "
          "OKBENIUSATI = excluded.OKBENIUSATI, OKBOLL = 0, RATRISC = excluded.RATRISC, "
          "OKVARPREC = excluded.OKVARPREC, SOSPPREC = excluded.SOSPPREC, "
          "VAROP = excluded.VAROP, VARDAT = excluded.VARDAT, VARWEB = excluded.VARWEB, "
          "FLAGTRASF = CASE WHEN FLAGTRASF = 3 THEN 2 ELSE FLAGTRASF END"));
  const QVariant docDate = d.DATDOC.isValid() ? QVariant(d.DATDOC) : QVariant();
  const int sign = CausalSign(causal);
  if (!upsert.Execute(
          {d.IDDOC, d.TIPOREG, d.CODATT, d.NRSEZ, QString::number(d.DATREG.year()),
           QStringLiteral("%1").arg(d.DATREG.month(), 2, 10, QLatin1Char('0')), d.DATREG, d.NRPROT, d.CODCAU,
           d.DESIVA, causal.TIPOOPE, sign, docDate, d.NRDOC, d.SERIE, d.CODANA, d.CODFOR, d.TOTFATT.ToDouble(),
           d.NOTE, d.CODCENTRO, d.UNIPRO, d.NRPART, causal.IVASOSP == 0 ? 1 : causal.IVASOSP, causal.OKBENI,
           causal.MODAGGPART, causal.DETIVA, causal.DETCOSTI, cr, d.PAGONLINE, pagata, d.CONTOPAG,
           f.OKTABPAG ? QVariant(f.IDTABPAG) : QVariant(), BoolColumn(selfInvoice),
           selfInvoice ? causal.TIPOAUTOFT : 0, BoolColumn(purchase && f.OKLINKAUTOFT),
           BoolColumn(!d.vatLines.empty()), BoolColumn(!journalLess), BoolColumn(f.OKCESP), BoolColumn(f.OKINTRA), BoolColumn(f.OKCOMPTER),
           BoolColumn(f.OKRATEI), BoolColumn(f.OKRATE), BoolColumn(f.OKSTORNI), BoolColumn(f.OKTABPAG),
           BoolColumn(f.OKMAXCAN), BoolColumn(f.OKRATALEASING), BoolColumn(purchase && f.OKINCRCESP),
           BoolColumn(f.OKPAGAME), BoolColumn(f.OKBENIUSATI), d.RATRISC, d.OKVARPREC,
           causal.IVASOSP == 3 ? d.SOSPPREC : QString(), d.CODCLI, BoolColumn(journalLess), d.CODVAL,
           d.TOTVAL.ToDouble(), d.IDDOCFATPAG > 0 ? QVariant(d.IDDOCFATPAG) : QVariant(), company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

// The document that holds a protocol of the section, for the refusal.
QString ProtocolHolder(CompanyContext& company, const EntryDocument& d) {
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

int NextFreeProtocol(CompanyContext& company, const EntryDocument& d) {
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

// The asset links a saved purchase had, read before it is written again.
struct AssetLinks {
  bool maxFee = false, instalment = false, increment = false;
};

bool ReadAssetLinks(CompanyContext& company, qint64 iddoc, AssetLinks* links) {
  *links = AssetLinks();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT OKMAXCAN, OKRATALEASING, OKINCRCESP FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return false;
  if (read.Row()) *links = AssetLinks{read.Int(0) != 0, read.Int(1) != 0, read.Int(2) != 0};
  return true;
}

Outcome Failed(const QString& text, const Outcome& why) {
  return Outcome::Failure(why.Message().isEmpty() ? text : text + QStringLiteral("\r") + why.Message());
}

// Removes the leasing row and the increment the purchase no longer has.
Outcome RemoveAssetLinks(CompanyContext& company, qint64 iddoc, const AssetLinks& had, const PurchaseLinkFlags& has) {
  if (had.maxFee && !has.OKMAXCAN)
    if (Outcome r = DeleteCespLeasing(company, iddoc); !r)
      return Failed(QStringLiteral("Errore durante la cancellazione del maxcanone leasing"), r);
  if (had.instalment && !has.OKRATALEASING)
    if (Outcome r = DeleteCespLeasing(company, iddoc); !r)
      return Failed(QStringLiteral("Errore durante la cancellazione della rata leasing"), r);
  if (had.increment && !has.OKINCRCESP)
    if (Outcome r = DeleteCespIncr(company, iddoc); !r)
      return Failed(QStringLiteral("Errore durante la cancellazione del rigo incr/decr. cespiti"), r);
  return Outcome::Success();
}

// The leasing instalment or maximum fee and the asset increment of the
// purchase, from its VAT totals.
Outcome WriteAssetLinks(CompanyContext& company, const EntryDocument& d, const TRecCauiva& causal) {
  const PurchaseLinkFlags& f = d.flags;
  if (!f.OKRATALEASING && !f.OKMAXCAN && !f.OKINCRCESP) return Outcome::Success();
  const TVatLineTotals totals = SumVatLines(company, d.vatLines);
  if (f.OKRATALEASING || f.OKMAXCAN) {
    TRecCespLeasing leasing;
    leasing.COD = d.CODLEASING;
    leasing.DATREG = d.DATREG;
    leasing.NRPROT = QString::number(d.NRPROT);
    leasing.DATDOC = d.DATDOC;
    leasing.NRDOC = d.NRDOC;
    leasing.SERIE = d.SERIE;
    leasing.TOTIMP = totals.TOTIMP;
    leasing.TOTIVADET = totals.TOTIVADET;
    leasing.TOTIVAIND = totals.TOTIVAIND;
    leasing.OKMAXCANONE = f.OKMAXCAN;
    if (Outcome r = WriteCespLeasing(company, d.IDDOC, leasing); !r)
      return Failed(QStringLiteral("Errore durante la memorizzazione della rata leasing"), r);
  }
  if (f.OKINCRCESP) {
    const bool increase = causal.signFactor >= 0;
    TRecCespIncr increment;
    increment.COD = d.CODLEASING;
    increment.DATACQ = d.DATDOC;
    increment.INC = increase ? totals.TOTIMP + totals.TOTIVAIND : -(totals.TOTIMP + totals.TOTIVAIND);
    increment.DES = increase ? QStringLiteral("INCREMENTO") : QStringLiteral("STORNO");
    if (Outcome r = WriteCespIncr(company, d.IDDOC, increment); !r)
      return Failed(QStringLiteral("Errore durante la memorizzazione del rigo incr/descr. cespiti"), r);
  }
  return Outcome::Success();
}


// What a saved document settled before it is written again.
struct SettlementLinks {
  qint64 IDDOCFATPAG = 0;
  int PAGONLINE = 0;
};

bool ReadSettlementLinks(CompanyContext& company, qint64 iddoc, SettlementLinks* links) {
  *links = SettlementLinks();
  Prepared read(company.Connection(), QStringLiteral("SELECT IDDOCFATPAG, PAGONLINE FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return false;
  if (read.Row()) *links = SettlementLinks{read.Int(0), int(read.Int(1))};
  return true;
}

bool KeepsOpenItems(CompanyContext& company) { return !company.Paracon().openItemsOff; }

// The open item of a document paid at once: everything down, no instalments.
Outcome WritePaidAtOnceItem(CompanyContext& company, const EntryDocument& d) {
  DueDateDocument item;
  item.KEYCONTO = d.CODANA;
  item.NRPART = d.NRPART;
  item.NRDOC = d.NRDOC;
  item.SERIE = d.SERIE;
  item.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  item.CODCENTRO = d.CODCENTRO;
  item.CODATT = d.CODATT;
  item.NRSEZ = d.NRSEZ;
  item.DATDOC = d.DATDOC;
  item.TOTFATT = d.TOTFATT;
  item.TOTRIT = d.TOTRIT;
  item.TRATTENUTE = d.TRATTENUTE;
  item.PaidAtOnce = true;
  TRecNewPart record;
  FillRecNewPartPaidAtOnce(record, item, true, false);
  for (const TVatLine& l : d.vatLines) {
    record.TOTIMP += l.IMP;
    record.TOTIVA += l.IVA;
  }
  if (Outcome r = DeleteDueDates(company, d.IDDOC); !r) return r;
  return WriteDueDates(company, d.IDDOC, record, TInstalments());
}

}  // namespace

bool OpenItemPaidAtOnce(CompanyContext& company, const EntryDocument& d) {
  return d.TIPOREG != QLatin1String("3") && d.PAGONLINE == 1 && KeepsOpenItems(company) &&
         !d.CODANA.trimmed().isEmpty();
}

Outcome ValidateEntryDocument(CompanyContext& company, const EntryDocument& d, int* wrongRow) {
  if (wrongRow) *wrongRow = -1;
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  const bool takings = d.TIPOREG == QLatin1String("3");
  if (causal.TIPOOPE < 2 || takings) {
    Currency taxable, vat;
    for (const TVatLine& l : d.vatLines) {
      taxable += l.IMP;
      vat += l.IVA;
    }
    if (d.TOTFATT != taxable + vat)
      return Outcome::Failure(QStringLiteral("Quanto indicato nel castelletto iva non corrisponde al totale documento"));
  }
  const int decimals = company.Decimals().amount;
  Currency dare, avere;
  for (int i = 0; i < int(d.entryLines.size()); ++i) {
    const TEntryLine& l = d.entryLines[size_t(i)];
    bool known = false;
    if (!KnownAccount(company, l.KEYCONTO, &known))
      return Outcome::Failure(QStringLiteral("Errori presenti nei righi movimenti di generale"));
    if (!known || (l.DARE.IsZero() && l.AVERE.IsZero())) {
      if (wrongRow) *wrongRow = i;
      return Outcome::Failure(QStringLiteral("Errori presenti nei righi movimenti di generale"));
    }
    dare += l.DARE;
    avere += l.AVERE;
  }
  dare = RoundAmount(decimals, dare);
  avere = RoundAmount(decimals, avere);
  if (dare != avere) return Outcome::Failure(QStringLiteral("La scrittura non quadra"));
  const bool journalLess = d.TIPOREG == QLatin1String("2") && causal.SOLOALL;
  if ((takings || (!d.TOTFATT.IsZero() && !journalLess)) && (dare.IsZero() || avere.IsZero()))
    return Outcome::Failure(QStringLiteral("Totale dare e/o totale avere pari a zero"));
  if (!takings && d.ANNO.trimmed() != QString::number(d.DATREG.year()))
    return Outcome::Failure(QStringLiteral("Anno registrazione errato"));
  return Outcome::Success();
}

Outcome SaveEntryDocument(CompanyContext& company, EntryDocument& d, EntrySaveResult* result) {
  EntrySaveResult local;
  EntrySaveResult& out = result ? *result : local;
  out = EntrySaveResult();
  const bool purchase = d.TIPOREG == QLatin1String("1");
  if (d.TIPOREG == QLatin1String("3")) {
    // Takings carry no number: section "A", dated and numbered by their day.
    d.NRSEZ = QStringLiteral("A");
    d.NRPROT = 0;
    d.DATDOC = d.DATREG;
    d.ANNO = QString::number(d.DATREG.year());
  }
  TRecCauiva causal;
  if (!LoadVatCausalOn(company.Connection(), d.CODCAU, causal))
    return Outcome::Failure(QStringLiteral("Causale non trovata: ") + d.CODCAU);
  // The collection of an issued invoice carries the collected invoice's
  // number but issues none: it holds no number of the section.
  if (d.TIPOREG == QLatin1String("2") && causal.TIPOOPE == 3) d.NRPROT = 0;
  const qint64 given = d.IDDOC;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  auto fail = [&](const QString& text, const Outcome& why) {
    d.IDDOC = given;
    out.messages.clear();
    return Outcome::Failure(why.Message().isEmpty() ? text : text + QStringLiteral("\r") + why.Message());
  };
  const bool modifying = d.IDDOC > 0;
  if (!modifying) d.IDDOC = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  if (d.IDDOC <= 0)
    return fail(QStringLiteral("Errore durante l'assegnazione del nr. riferimento interno (IDDOC)"), Outcome::Success());
  AssetLinks had;
  if (purchase && modifying && !ReadAssetLinks(company, d.IDDOC, &had))
    return fail(QStringLiteral("Errore durante la lettura del documento"), Outcome::Success());
  SettlementLinks settled;
  if (modifying && !ReadSettlementLinks(company, d.IDDOC, &settled))
    return fail(QStringLiteral("Errore durante la lettura del documento"), Outcome::Success());
  PeriodMarks marks;
  if (modifying) {
    if (Outcome r = DeleteRigivaRows(company, d.IDDOC, &marks); !r)
      return fail(QStringLiteral("Errore durante lo storno dei righi iva precedenti"), r);
    if (!purchase && causal.SOLOALL)
      if (Outcome r = DeleteGiocon(company, d.IDDOC, &marks); !r)
        return fail(QStringLiteral("Errore durante lo storno della testata del giornale precedente"), r);
    if (Outcome r = DeleteMovconRows(company, d.IDDOC, &marks); !r)
      return fail(QStringLiteral("Errore durante lo storno dei righi contabili precedenti"), r);
    // An invoice the document no longer settles is open again (the one it
    // still settles only takes the new date below).
    if (settled.IDDOCFATPAG > 0 && settled.IDDOCFATPAG != d.IDDOCFATPAG)
      if (Outcome r = MarkInvoiceSettled(company, settled.IDDOCFATPAG, false, QDate(), false, &out.messages); !r)
        return fail(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
    const bool wasPaidAtOnce = d.TIPOREG != QLatin1String("3") && settled.PAGONLINE == 1 && KeepsOpenItems(company);
    if (wasPaidAtOnce && !OpenItemPaidAtOnce(company, d))
      if (Outcome r = DeleteDueDates(company, d.IDDOC); !r)
        return fail(QStringLiteral("Errore durante cancellazione dati partita ed eventuali scadenze"), r);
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
      out.messages.clear();
      return Outcome::Failure(holder.isEmpty() ? r.Message() : holder);
    }
    return fail(QStringLiteral("Errore durante l'aggiornamento dei progressivi del sezionale"), r);
  }
  if (Outcome r = WriteMovivaRow(company, d, causal); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  TVatDocumentRows rows;
  rows.IDDOC = d.IDDOC;
  rows.CODFOR = d.CODFOR;
  rows.CODCLI = d.CODCLI;
  if (!purchase) {
    rows.TIPOAUTOFT = causal.OKAUTOFT ? causal.TIPOAUTOFT : 0;
    rows.SOLOALL = causal.SOLOALL;
  }
  rows.CODATT = d.CODATT;
  {
    Prepared kind(company.Connection(), QStringLiteral("SELECT TIPOATT FROM CODATT WHERE COD = ?"));
    if (kind.Query({d.CODATT}) && kind.Row()) rows.TIPOATT = int(kind.Int(0));
  }
  rows.TIPOREG = d.TIPOREG;
  rows.DATDOC = d.DATDOC;
  rows.DATREG = d.DATREG;
  if (Outcome r = WriteRigivaRows(company, rows, d.vatLines, causal, nullptr, &marks); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione dei righi iva"), r);
  if (purchase || !causal.SOLOALL) {
    const QString description = VatJournalDescription(VatHeaderOf(d));
    qint64 iddoc = d.IDDOC;
    if (Outcome r = WriteGiocon(company, iddoc, description, d.CODCENTRO, d.UNIPRO, d.DATREG); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione della testata giornale"), r);
    if (Outcome r = WriteMovconRows(company, d.IDDOC, d.entryLines, d.CODCENTRO, 0, d.DATREG, false, nullptr, &marks);
        !r)
      return fail(QStringLiteral("Errore durante la memorizzazione del testata giornale"), r);
  }
  if (Outcome r = ApplyPeriodMarks(company, marks); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  if (d.IDDOCFATPAG > 0)
    if (Outcome r = MarkInvoiceSettled(company, d.IDDOCFATPAG, true, d.DATREG, d.createWithholdingPayment,
                                       &out.messages);
        !r)
      return fail(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
  if (OpenItemPaidAtOnce(company, d))
    if (Outcome r = WritePaidAtOnceItem(company, d); !r)
      return fail(QStringLiteral("Errore durante memorizzazione partita ed eventuali scadenze"), r);
  if (d.goods)
    if (Outcome r = SaveGoodsOfDocument(company, d, *d.goods); !r)
      return fail(QStringLiteral("Errore durante la memorizzazione dei dati di magazzino"), r);
  if (purchase) {
    if (modifying)
      if (Outcome r = RemoveAssetLinks(company, d.IDDOC, had, d.flags); !r) return fail(r.Message(), Outcome::Success());
    if (Outcome r = WriteAssetLinks(company, d, causal); !r) return fail(r.Message(), Outcome::Success());
  }
  if (Outcome r = SetCompanyFlagValue(company, d.ANNO, kLastDocumentFlag + company.OperatorCode(), QString(),
                                      double(d.IDDOC));
      !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  if (Outcome r = tx.Commit(); !r) return fail(QStringLiteral("Errore durante la memorizzazione del documento"), r);
  out.IDDOC = d.IDDOC;
  return Outcome::Success();
}

Outcome DeleteEntryDocument(CompanyContext& company, const QString& registerType, qint64 iddoc,
                            QStringList* messages) {
  QString year;
  SettlementLinks settled;
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT ANNO, IDDOCFATPAG, PAGONLINE FROM MOVIVA WHERE IDDOC = ? "
                                                       "AND TIPOREG = ?"));
    if (!read.Query({iddoc, registerType})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Failure(QStringLiteral("Documento non trovato"));
    year = read.Text(0);
    settled = SettlementLinks{read.Int(1), int(read.Int(2))};
  }
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  auto fail = [](const QString& text, const Outcome& why) {
    return Outcome::Failure(why.Message().isEmpty() ? text : text + QStringLiteral("\r") + why.Message());
  };
  PeriodMarks marks;
  if (Outcome r = DeleteGiocon(company, iddoc, &marks); !r)
    return fail(QStringLiteral("Errore durante la cancellazione della testata giornale"), r);
  if (Outcome r = DeleteRigivaRows(company, iddoc, &marks); !r)
    return fail(QStringLiteral("Errore durante la cancellazione dei righi iva precedenti"), r);
  if (Outcome r = DeleteMovconRows(company, iddoc, &marks); !r)
    return fail(QStringLiteral("Errore durante la cancellazione dei righi contabili precedenti"), r);
  if (Outcome r = ApplyPeriodMarks(company, marks); !r)
    return fail(QStringLiteral("Cancellazione interrotta"), r);
  if (settled.IDDOCFATPAG > 0)
    if (Outcome r = MarkInvoiceSettled(company, settled.IDDOCFATPAG, false, QDate(), false, messages); !r)
      return fail(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
  if (registerType != QLatin1String("3") && settled.PAGONLINE == 1 && KeepsOpenItems(company))
    if (Outcome r = DeleteDueDates(company, iddoc); !r)
      return fail(QStringLiteral("Errore durante cancellazione dati partita ed eventuali scadenze"), r);
  if (Outcome r = DeleteGoodsOfDocument(company, iddoc); !r)
    return fail(QStringLiteral("Errore durante la cancellazione dei dati di magazzino"), r);
  if (registerType == QLatin1String("1")) {
    AssetLinks had;
    if (!ReadAssetLinks(company, iddoc, &had))
      return fail(QStringLiteral("Cancellazione interrotta"), Outcome::Success());
    if (Outcome r = RemoveAssetLinks(company, iddoc, had, PurchaseLinkFlags()); !r) return r;
  }
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM MOVIVA WHERE IDDOC = ?"));
  if (!remove.Execute({iddoc})) return fail(QStringLiteral("Cancellazione interrotta"), Outcome::Failure(remove.Error()));
  if (Outcome r = SetCompanyFlagValue(company, year, kLastDocumentFlag + company.OperatorCode(),
                                      QStringLiteral("DELETE"), double(iddoc));
      !r)
    return fail(QStringLiteral("Cancellazione interrotta"), r);
  return tx.Commit();
}

Outcome CheckEntryDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                                 QString* informational) {
  if (informational) informational->clear();
  bool printed = false, importedPaid = false;
  QDate registered;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT OKBOLL, DATREG, OKIMPORT, PAGONLINE, TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Success();
    // Another register's row is not this window's to change: refused quietly.
    if (read.Text(4).trimmed() != registerType) return Outcome::Failure(QString());
    printed = read.Int(0) != 0;
    registered = DateFromSql(read.Value(1));
    importedPaid = registerType == QLatin1String("1") && read.Text(2).trimmed() == QLatin1String("X") &&
                   read.Int(3) == 3;
  }
  const TRecParacon& p = company.Paracon();
  if (printed) return Outcome::Failure(QStringLiteral("Movimento gia' stampato sul bollato"));
  if (registered.year() == p.ANNOFISCALE && p.OKSAVEFISC)
    return Outcome::Failure(QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale"));
  if (p.yearStart.isValid() && registered < p.yearStart)
    return Outcome::Failure(QStringLiteral("Data documento antecedente al ") +
                            p.yearStart.toString(QStringLiteral("dd/MM/yyyy")));
  bool consolidated = false;
  if (Outcome r = VatPeriodConsolidated(company, registered, &consolidated); !r) return r;
  if (consolidated) return Outcome::Failure(QStringLiteral("Periodo iva già consolidato"));
  if (importedPaid && informational)
    *informational = QStringLiteral(
        "Fattura importata e già pagata con ripartizione automatica dei movimenti di prima nota");
  // Both checks answer false also when they cannot read: the document is
  // then refused rather than changed over rows that may be moved.
  const QString action = deleting ? QStringLiteral("eliminare") : QStringLiteral("modificare");
  if (!p.openItemsOff && !IsOpenItemUntouched(company, iddoc))
    return Outcome::Failure(QStringLiteral("Non è possibile %1 il documento poiché le scadenze risultano pagate o "
                                           "movimentate")
                                .arg(action));
  // Assets sold by an issued invoice are another matter (their own dialog).
  if (registerType == QLatin1String("1") && !CanDeleteAssetsOfPurchase(company, iddoc))
    return Outcome::Failure(
        QStringLiteral("Non è possibile %1 il documento poiché i cespiti risultano movimentati").arg(action));
  return Outcome::Success();
}

}  // namespace crv
