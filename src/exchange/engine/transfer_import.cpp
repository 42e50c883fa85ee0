#include "exchange/engine/transfer_import.h"

#include "data/company_lock.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/company_lock.h"
#include "data/failure_reason.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_parts.h"
#include "exchange/engine/awaited_documents.h"
#include "exchange/engine/transfer_code_kinds.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_import_versions.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/received_open_items.h"
#include "exchange/engine/received_rows.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/transfer_conflicts.h"
#include "exchange/engine/transfer_payments_check.h"
#include "exchange/engine/transfer_plan.h"
#include "exchange/engine/transfer_validation.h"
#include "exchange/engine/working_files.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/document_version.h"
#include "ledger/engine/journal_line_ticks.h"
#include "entry/engine/document_removal.h"
#include "ledger/engine/ledger_balances.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

namespace {

// What the import decided for one master row of the transfer.
struct CodeDecision {
  QString dest;
  bool insert = false;  // written from the transfer (plain registers)
};

// A stored mapping as read.
struct StoredMap {
  bool found = false;
  QVariant dest;
  RowVersion version;
  bool notImport = false;
  // An id of this company kept for a document of the sender that a
  // received link names and that has not arrived (see AwaitDocument).
  bool awaited = false;
  // No mapping is stored: the package says the sender's document is this
  // company's own (transfer_origins.h).
  bool own = false;
};

// NRTRASF of an awaited document's mapping: no package brought it yet.
constexpr qint64 kAwaitedOrder = 0;

QString Trimmed(const QVariant& v) { return v.toString().trimmed(); }

bool SameText(const QVariant& a, const QVariant& b) {
  return Trimmed(a).compare(Trimmed(b), Qt::CaseInsensitive) == 0;
}

// Whether the company's row code of table already holds what the staged
// row brings: every column they share alike but the code, the stamps and
// the advances (a running balance of this company's own payments).
bool HoldsAlready(TMAdoConnection& db, const QString& table, const QString& code, const TransferRow& staged) {
  static const QStringList kOwn = {"COD",     "KEYCONTO",  "NEWOP",    "NEWDATA", "VAROP",
                                   "VARDAT",  "VARWEB",    "FLAGTRASF", "STATMODE", "STATOP", "ANTICIPI"};
  QList<QVariantList> rows;
  QStringList columns;
  if (!db.Select(QStringLiteral("SELECT * FROM %1 WHERE COD = ?").arg(table), {code}, &rows, &columns) ||
      rows.size() != 1)
    return false;
  for (int i = 0; i < columns.size(); ++i) {
    const QString column = columns[i].toUpper();
    if (kOwn.contains(column) || !staged.columns.contains(column)) continue;
    const QVariant ours = rows[0][i], theirs = staged.Value(column);
    bool a = false, b = false;
    const double x = ours.toDouble(&a), y = theirs.toDouble(&b);
    if (a && b ? x != y : Trimmed(ours) != Trimmed(theirs)) return false;
  }
  return true;
}

// A customer or supplier staged for the register window: its advances
// (ANTICIPI) are a running balance of the payments each company holds,
// which the payments received move here; the sender's never replaces it.
TransferRow StagedCounterpart(const TransferRow& row) {
  TransferRow staged = row;
  const int advances = staged.columns.indexOf(QStringLiteral("ANTICIPI"));
  if (advances >= 0) {
    staged.columns.removeAt(advances);
    staged.values.removeAt(advances);
  }
  return staged;
}

// A register row the sender changed after it made it: its change stamp is
// not its making's (both are stamped at once when a row is made).
bool ChangedSinceMade(const TransferRow& row) {
  const QDateTime changed = DateTimeFromSql(row.Value(QStringLiteral("VARDAT")));
  return changed.isValid() && changed != DateTimeFromSql(row.Value(QStringLiteral("NEWDATA")));
}

}  // namespace

QString TransferImportReport::Text() const {
  QStringList lines{QStringLiteral("Importazione terminata.")};
  for (auto it = written.begin(); it != written.end(); ++it)
    lines << QStringLiteral("%1: %2 righe").arg(it.key()).arg(it.value());
  if (written.isEmpty() && removed == 0) lines << QStringLiteral("Nessuna riga nuova da importare.");
  return (lines + notes).join(QLatin1Char('\n'));
}

QDateTime LastImportOf(TMAdoConnection& company, const QString& discName) {
  return DateTimeFromSql(
      company.SelectValue(QStringLiteral("SELECT VARDAT FROM IMP_DISCH WHERE DISCNAME = ?"), {discName}));
}

struct TransferImport::Impl {
  CompanyContext& company;
  TMAdoConnection& transfer;
  QString sender;
  QHash<QString, QHash<QString, CodeDecision>> codes;  // by register, then the sender's code
  QSet<qint64> leftOut;                                // VAT documents of a consolidated period
  QSet<QString> clearedOperations;                     // TIPOOPE codes a GIOCON row loses
  // The receiver's own reconciliation ticks of a document the sender's
  // version replaces, by its id here: given back to the same lines once
  // the new ones are written.
  QHash<qint64, TickedJournalLines> receiverTicks;
  QHash<QString, QStringList> companyColumns;
  TransferImportReport* report = nullptr;
  qint64 lastVatId = 0;
  QString lastVatYear;
  // The earliest period the written rows touch, as a posting remembers it:
  // by register and registration year, by VAT year, by journal year. The
  // prints and calculations from there on are lowered once at the end.
  PeriodMarks written;
  qint64 headerRead = 0;
  QString headerRegister, headerYear;
  int headerMonth = 0;
  // Built once per run, not once per row: the parsed remap lists and the
  // INSERT of each table (with the columns it was built for).
  QHash<QString, QList<QPair<QString, QString>>> remapLists;
  QHash<QString, std::pair<QStringList, QString>> inserts;
  // The document id map read last: the rows of a document come together
  // and each asks for it more than once. A store forgets it.
  std::optional<std::pair<qint64, StoredMap>> lastDocumentMap;
  // What the written journal lines move in the balances, added up per
  // account, centre, month and kind of amount, and applied at the end of
  // the rows as one line each: the same relative updates, once per
  // account instead of once per line (what it holds is bounded by the
  // chart of accounts, not by the documents).
  QHash<QString, TMovconRow> balanceMoves;
  // The time the run stamps on what it writes, taken once: the clock reads
  // the time zone's file on every call.
  QDateTime stamp;
  // Which versions this package brings are older than the company's.
  SenderVersions versions;
  // The open items and payment lines written, settled at the end.
  ReceivedOpenItems openItems;
  // When the sender's export made the package (transfer_numbers.h).
  QString exported;
  // The documents the rule refuses (the sender's ids, with the fault):
  // left out alone, named.
  QMap<qint64, QString> refused;
  bool Refused(qint64 id, const QString& what) {
    const auto it = refused.constFind(id);
    if (it == refused.constEnd()) return false;
    leftOut.insert(id);
    report->notes << what + QStringLiteral(" non importato: ") + *it;
    return true;
  }

  // A document whose copy here came from a newer version: left out whole,
  // and named.
  Outcome LeaveOutOlder(qint64 id, const RowVersion& stored, qint64 dest, bool here, const QString& what) {
    leftOut.insert(id);
    versions.LeftOut(what + QStringLiteral(" non importato: già presente in una versione più recente"));
    return here ? StoreIdMap(QStringLiteral("IDDOC"), id, true, stored, dest) : Outcome::Success();
  }

  // What the package does, document by document (transfer_plan.h): built
  // with the package's check, built again when the company changed since.
  TransferPlan plan;
  bool planFresh = false;

  // The documents whose version here stays while the package's is held
  // beside it (a change at both ends) or waits for the other side of its
  // pair: their rows are kept as they would be written, not written.
  struct Held {
    PlannedDocument plan;
    QString what;
    QList<TransferRow> rows;
  };
  QHash<qint64, Held> held;
  QList<qint64> heldOrder;
  QString discName;
  void Hold(const PlannedDocument& p, const QString& what) {
    if (!held.contains(p.theirs)) heldOrder << p.theirs;
    held.insert(p.theirs, Held{p, what, {}});
  }

  // The sender's version of a document stands: whatever an earlier package
  // of it left waiting here (a version held, a deletion kept) is settled.
  Outcome Settled(qint64 id) {
    if (!anythingWaits) return Outcome::Success();
    if (Outcome r = ForgetHeldVersion(company, sender, id); !r) return r;
    return ForgetKeptDeletion(company, sender, id);
  }
  // Whether any version is held or deletion kept as the documents are
  // written (most imports find none).
  bool anythingWaits = true;
  // The sender's documents a link written in this run kept an id for.
  QSet<qint64> awaitedThisRun;

  // The versions held this run: one already here as received settles
  // (both ends made the same change); one of a pair is written with the
  // other side when the pair stays whole; the others are listed.
  Outcome SettleHeld() {
    for (const qint64 id : std::as_const(heldOrder)) {
      const Held& h = held[id];
      const PlannedDocument& p = h.plan;
      if (h.rows.isEmpty()) return Outcome::Failure(h.what + QStringLiteral(": righe non lette"));
      const TransferRow& head = h.rows.front();
      HeldVersion v;
      v.sender = sender;
      v.theirs = id;
      v.here = p.here;
      v.table = head.table;
      v.DATREG = DateFromSql(head.Value(QStringLiteral("DATREG")));
      if (p.vat) {
        v.TIPOREG = head.Text(QStringLiteral("TIPOREG"));
        v.NRDOC = head.Text(QStringLiteral("NRDOC"));
        v.NRPROT = head.Value(QStringLiteral("NRPROT")).toLongLong();
        v.DES = head.Text(QStringLiteral("DESIVA"));
        v.TOTFATT = head.Value(QStringLiteral("TOTFATT")).toDouble();
      } else {
        v.DES = head.Text(QStringLiteral("DESMOV"));
      }
      v.reason = p.why;
      v.package = discName;
      v.vardat = p.version.vardat;
      v.order = p.version.order;
      v.rows = HeldRowsText(h.rows);
      if (p.wasHere) {
        bool same = false;
        if (Outcome r = RowsAlreadyHere(Db(), p.here, h.rows, &same); !r) return r;
        if (same) {
          if (Outcome r = StoreIdMap(QStringLiteral("IDDOC"), id, true, p.version, p.here); !r) return r;
          if (Outcome r = Settled(id); !r) return r;
          continue;
        }
      }
      if (p.action == PlannedDocument::Pair) {
        QStringList told;
        const Outcome applied = ApplyHeldVersion(company, v, &told);
        if (applied) {
          lastDocumentMap.reset();
          report->notes << h.what + QStringLiteral(" variato dal trasmittente: sostituito");
          continue;
        }
        if (applied.kind() != FailureKind::Refused) return applied;
        v.pair = true;
        v.reason = QStringLiteral("acquisto e autofattura collegati: la versione ricevuta attende quella dell'altro");
        report->notes << h.what + QStringLiteral(" non sostituito: ") + applied.Message();
      } else {
        report->notes << h.what + QStringLiteral(": ") + p.why +
                             QStringLiteral(", non sostituito (elenco \"Documenti variati in entrambe le sedi\")");
      }
      if (Outcome r = HoldReceivedVersion(company, v); !r) return r;
    }
    return Outcome::Success();
  }

  // The receiver's year: a document's dated columns are written as its
  // own writers give them (transfer_documents_check.h).
  PostingYear year;
  // The flags each header table loses in a receiver without open items,
  // by table (asked once a table).
  QHash<QString, QStringList> openItemFlags;
  // The sender's ids of this company's own documents (transfer_origins.h).
  QHash<qint64, qint64> ownDocuments;

  Outcome AddToBalances(const TMovconRow& line) {
    // A line before the year (or a company without parameters) goes
    // through the posting's own rule at once.
    if (!company.Paracon().found || !line.DATREG.isValid() || line.DATREG < company.YearStart())
      return MOVCONAfterPost(company, line);
    const QString centre = line.CODCENTRO.trimmed();
    const QString key = line.KEYCONTO + QChar(0x1f) + centre + QChar(0x1f) + line.MESE + QChar(0x1f) +
                        QChar(line.OKFISC ? 'F' : '-') + QChar(line.OKINI ? 'I' : '-');
    auto it = balanceMoves.find(key);
    if (it == balanceMoves.end()) {
      TMovconRow sum;
      sum.DATREG = line.DATREG;
      sum.MESE = line.MESE;
      sum.CODCENTRO = centre;
      sum.KEYCONTO = line.KEYCONTO;
      sum.OKFISC = line.OKFISC;
      sum.OKINI = line.OKINI;
      it = balanceMoves.insert(key, sum);
    }
    it->DARE += line.DARE;
    it->AVERE += line.AVERE;
    return Outcome::Success();
  }
  Outcome ApplyBalanceMoves() {
    // In the keys' order: a refusal (a balance past its limit) then names
    // the same account on every run.
    QStringList keys = balanceMoves.keys();
    keys.sort();
    for (const QString& key : std::as_const(keys))
      if (Outcome r = MOVCONAfterPost(company, balanceMoves.value(key)); !r) return r;
    balanceMoves.clear();
    return Outcome::Success();
  }

  // The periods of a written VAT line (its document's register and
  // registration month, read once per document) and journal line.
  void NoteWrittenPeriod(const TransferRow& row) {
    if (row.table == QLatin1String("RIGIVA")) {
      const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
      if (id != headerRead) {
        headerRead = id;
        headerRegister.clear();
        headerYear.clear();
        headerMonth = 0;
        Prepared read(Db(), QStringLiteral("SELECT TIPOREG, DATREG FROM MOVIVA WHERE IDDOC = ?"));
        if (read.Query({id}) && read.Row()) {
          const QDate date = DateFromSql(read.Value(1));
          headerRegister = read.Text(0).trimmed();
          if (date.isValid()) {
            headerYear = YearStr(date);
            headerMonth = date.month();
          }
        }
      }
      if (!headerRegister.isEmpty() && !headerYear.isEmpty())
        written.VatRegister(headerRegister, headerYear, headerMonth);
      const QString vatYear = row.Text(QStringLiteral("ANNO"));
      written.VatCalculation(vatYear, row.Text(QStringLiteral("MESE")).toInt());
    } else if (row.table == QLatin1String("MOVCON")) {
      const QString year = row.Text(QStringLiteral("ANNO"));
      if (!year.isEmpty()) {
        written.FiscalSaves(year);
        written.Journal(year, DateFromSql(row.Value(QStringLiteral("DATREG"))).month());
      }
    }
  }

  // Lowers the register prints, raises the VAT calculations and lowers the
  // journal prints from the earliest period written, as posting the
  // documents one by one would have done.
  Outcome InvalidateWrittenPeriods() {
    if (Outcome r = ApplyPeriodMarks(company, written); !r)
      return FailureWithReason(QStringLiteral("FLAGVALUE"), r);
    return Outcome::Success();
  }

  TMAdoConnection& Db() { return company.Connection(); }

  QStringList CompanyColumns(const QString& table) {
    auto it = companyColumns.find(table);
    if (it == companyColumns.end()) it = companyColumns.insert(table, TableColumns(Db(), table));
    return *it;
  }

  bool CompanyHas(const QString& table, const QString& column, const QVariant& value) {
    Prepared find(Db(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column));
    return find.Query({value}) && find.Row();
  }

  StoredMap Lookup(const QString& table, const QString& map, const QString& keyColumn, const QString& destColumn,
                   const QVariant& orig) {
    StoredMap m;
    Prepared find(Db(), QStringLiteral("SELECT %1, VARDAT, NOTIMPORT, NRTRASF FROM %2 WHERE FILIALE = ? AND "
                                       "TABNAME = ? AND %3 = ?")
                            .arg(destColumn, table, keyColumn));
    if (find.Query({sender, map, orig}) && find.Row()) {
      m.found = true;
      m.dest = find.Value(0);
      m.version = {find.Text(1), find.Value(3).toLongLong()};
      m.notImport = find.Int(2) != 0;
      m.awaited = !find.Value(3).isNull() && m.version.order == kAwaitedOrder && m.dest.toLongLong() > 0;
    }
    return m;
  }
  StoredMap LookupCodeMap(const QString& map, const QString& code) {
    return Lookup(QStringLiteral("IMP_CODICI"), map, QStringLiteral("ORIGCOD"), QStringLiteral("DESTCOD"), code);
  }
  StoredMap LookupIdMap(const QString& map, qint64 id) {
    const bool document = map == QLatin1String("IDDOC");
    if (document && lastDocumentMap && lastDocumentMap->first == id) return lastDocumentMap->second;
    StoredMap m = Lookup(QStringLiteral("IMP_IDDOC"), map, QStringLiteral("ORIGID"), QStringLiteral("DESTID"), id);
    // A document of this company the sender received from it (an id kept
    // while it was awaited stands for nothing yet).
    if (document && (!m.found || m.awaited) && ownDocuments.contains(id)) {
      m = StoredMap{};
      m.found = m.own = true;
      m.dest = ownDocuments.value(id);
    }
    if (document) lastDocumentMap.emplace(id, m);
    return m;
  }

  // A sales invoice written whose number (its protocol in the section and
  // year) the sales register already gives another document: told, in the
  // words the sales window refuses it with.
  Outcome TellRepeatedSalesNumber(qint64 dest) {
    Prepared find(Db(), QStringLiteral("SELECT w.NRPROT, w.DATDOC, o.IDDOC, o.DATDOC, o.CODCLI FROM MOVIVA AS w JOIN "
                                       "MOVIVA AS o ON o.CODATT = w.CODATT AND o.TIPOREG = w.TIPOREG AND o.NRSEZ = "
                                       "w.NRSEZ AND o.ANNO = w.ANNO AND o.NRPROT = w.NRPROT AND o.IDDOC <> w.IDDOC "
                                       "WHERE w.IDDOC = ? AND w.TIPOREG = '2' AND COALESCE(w.NRPROT, 0) <> 0 LIMIT 1"));
    if (!find.Query({dest})) return FailureWithReason(QStringLiteral("MOVIVA"), find.Error());
    if (find.Row())
      report->notes << QStringLiteral("Fattura di vendita n. %1 del %2 (rif. %3) importata: nr. doc. già assegnato alla "
                                      "fattura del %4 (cliente %5, rif. %6)")
                           .arg(find.Int(0))
                           .arg(DateToDMYText(DateFromSql(find.Value(1))))
                           .arg(dest)
                           .arg(DateToDMYText(DateFromSql(find.Value(3))), find.Text(4).trimmed())
                           .arg(find.Int(2));
    if (!find.Error().isEmpty()) return FailureWithReason(QStringLiteral("MOVIVA"), find.Error());
    return Outcome::Success();
  }

  // Inserts or updates a mapping; an unchanged mapping is not written.
  Outcome Store(const QString& table, const QString& keyColumn, const QString& destColumn, const QString& map,
                const QVariant& orig, bool notImport, const RowVersion& version, const QVariant& dest,
                bool awaited = false) {
    Prepared store(Db(), QStringLiteral("INSERT INTO %1 (FILIALE, TABNAME, %2, %3, VARDAT, NOTIMPORT, NRTRASF) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (FILIALE, TABNAME, %2) DO UPDATE SET "
                                        "%3 = excluded.%3, VARDAT = excluded.VARDAT, NOTIMPORT = excluded.NOTIMPORT, "
                                        "NRTRASF = excluded.NRTRASF WHERE %3 IS NOT excluded.%3 OR VARDAT IS NOT "
                                        "excluded.VARDAT OR NOTIMPORT IS NOT excluded.NOTIMPORT OR NRTRASF IS NOT "
                                        "excluded.NRTRASF")
                             .arg(table, keyColumn, destColumn));
    const QVariant vardat = version.vardat.isEmpty() ? QVariant() : QVariant(version.vardat);
    const QVariant order = awaited ? QVariant(kAwaitedOrder) : version.order > 0 ? QVariant(version.order) : QVariant();
    if (!store.Execute({sender, map, orig, dest, vardat, notImport ? -1 : 0, order}))
      return FailureWithReason(QStringLiteral("%1 %2 %3").arg(table, map, orig.toString()), store.Error());
    if (store.Changes() > 0) report->written[table] += 1;
    return Outcome::Success();
  }
  // The version a register row's mapping to dest holds after this
  // package: an older package's neither lowers it nor moves it on.
  RowVersion CodeVersion(const QString& map, const QString& code, const TransferRow& row, const QString& dest) {
    const StoredMap m = LookupCodeMap(map, code);
    const bool same = m.found && Trimmed(m.dest) == dest;
    return versions.Kept(row.Value(QStringLiteral("VARDAT")), m.version, same);
  }
  Outcome StoreCodeMap(const QString& map, const QString& code, const RowVersion& version, const QString& dest) {
    return Store(QStringLiteral("IMP_CODICI"), QStringLiteral("ORIGCOD"), QStringLiteral("DESTCOD"), map, code, false,
                 version, dest);
  }
  Outcome StoreIdMap(const QString& map, qint64 id, bool notImport, const RowVersion& version, qint64 dest) {
    if (map == QLatin1String("IDDOC")) lastDocumentMap.reset();
    return Store(QStringLiteral("IMP_IDDOC"), QStringLiteral("ORIGID"), QStringLiteral("DESTID"), map, id, notImport,
                 version, dest);
  }

  // A link (a payment line's instalment, a self-invoice, a paid invoice)
  // to a document of the sender that has not arrived here (a later
  // package, or one sent before this one but not imported yet, brings
  // it): an id of this company is kept for it and the link written with
  // it, so that the document takes that id when it arrives and the
  // payments received before it settle it then (ReceivedOpenItems). No
  // version is held: any copy of the document is imported.
  Outcome AwaitDocument(qint64 id, qint64* dest) {
    *dest = NewGeneratorId(Db(), QStringLiteral("IDDOC"));
    if (*dest == 0) return Outcome::Failure(QStringLiteral("IDDOC %1: nuovo identificativo non disponibile").arg(id));
    lastDocumentMap.reset();
    awaitedThisRun.insert(id);
    return Store(QStringLiteral("IMP_IDDOC"), QStringLiteral("ORIGID"), QStringLiteral("DESTID"),
                 QStringLiteral("IDDOC"), id, false, RowVersion{}, *dest, true);
  }

  // The company code for a sender's code: this run's decision, else the
  // stored mapping; empty when there is none.
  QString MappedCode(const QString& map, const QString& code) {
    const auto reg = codes.constFind(map);
    if (reg != codes.constEnd()) {
      const auto it = reg->constFind(code);
      if (it != reg->constEnd()) return it->dest;
    }
    return Trimmed(LookupCodeMap(map, code).dest);
  }

  // ApplyRemapList for a prefill, which never fails: unmapped codes are left
  // empty.
  void PrefillRemap(TransferRow& row, const QString& list) { (void)ApplyRemapList(row, list, false); }

  // Renumbers the listed columns of row. strict: an unmapped code fails
  // (a damaged package); otherwise it is left empty (a register window's
  // prefill).
  Outcome ApplyRemapList(TransferRow& row, const QString& list, bool strict) {
    auto parsed = remapLists.constFind(list);
    if (parsed == remapLists.constEnd()) parsed = remapLists.insert(list, ParseRemapList(list));
    for (const auto& [column, rawMap] : *parsed) {
      if (!row.columns.contains(column)) continue;
      const QVariant value = row.Value(column);
      QString map = rawMap;
      if (map == QLatin1String("IDDOC") || map == QLatin1String("IDWIZ")) {
        const qint64 id = value.toLongLong();
        if (id == 0) continue;
        const StoredMap m = LookupIdMap(map, id);
        qint64 dest = m.found ? m.dest.toLongLong() : 0;
        if (dest == 0 && column == QLatin1String("IDDOC") && strict)
          return Outcome::Failure(QStringLiteral("documento %1 senza identificativo assegnato").arg(id));
        const bool link = map == QLatin1String("IDDOC") && column != QLatin1String("IDDOC");
        if (link && strict && !m.found)
          if (Outcome r = AwaitDocument(id, &dest); !r) return r;
        // The sender deleted the linked document.
        if (dest < 0) dest = 0;
        if (dest == 0 && link)
          report->notes << QStringLiteral("%1 %2: collegamento %3 al documento %4 cancellato dal trasmittente, azzerato")
                               .arg(row.table, row.Text(QStringLiteral("IDDOC")), column)
                               .arg(id);
        row.Set(column, dest);
        continue;
      }
      const QString text = Trimmed(value);
      if (text.isEmpty()) continue;
      if (map == QLatin1String("SOTTOC") && (text.startsWith(QLatin1String("C-")) || text.startsWith(QLatin1String("F-"))))
        map = QStringLiteral("CODANA");
      QString mapped;
      if (map == QLatin1String("CODANA")) {
        if (!text.startsWith(QLatin1String("C-")) && !text.startsWith(QLatin1String("F-"))) continue;
        const QString code = MappedCode(text.startsWith(QLatin1String("C-")) ? QStringLiteral("CLIENTI")
                                                                              : QStringLiteral("FORNITO"),
                                        text.mid(2));
        if (!code.isEmpty()) mapped = text.left(2) + code;
      } else {
        mapped = MappedCode(map, text);
      }
      if (mapped.isEmpty() && strict)
        return Outcome::Failure(QStringLiteral("%1 %2: codice %3 di %4 senza corrispondenza")
                                    .arg(row.table, column, text, map));
      row.Set(column, mapped);
    }
    return Outcome::Success();
  }

  // The row written into the company table of the same name: the columns
  // the transfer has, the import stamp, the renumbered codes and ids.
  Outcome CopyImportedRow(TransferRow row, const QString& list) {
    const QString& table = row.table;
    // A row of a document held beside the version here is kept as it would
    // be written.
    const qint64 theirs = row.columns.contains(QLatin1String("IDDOC")) ? row.Value(QStringLiteral("IDDOC")).toLongLong() : 0;
    const auto holding = held.find(theirs);
    const QStringList target = CompanyColumns(table);
    const TRecParacon& par = company.Paracon();
    auto clear = [&](const QString& column) {
      if (!row.Value(column).isNull()) row.Set(column, 0);
    };
    // A receiver that keeps no open items takes no flag of them.
    if (par.openItemsOff) {
      auto flags = openItemFlags.constFind(table);
      if (flags == openItemFlags.constEnd()) flags = openItemFlags.insert(table, OpenItemFlagsOf(table));
      for (const QString& flag : *flags) clear(flag);
    }
    if (table == QLatin1String("GIOCON")) {
      const QString operation = row.Text(QStringLiteral("TIPOOPE"));
      if (operation == QLatin1String("30") || clearedOperations.contains(operation))
        row.Set(QStringLiteral("TIPOOPE"), QString());
    }
    if (target.contains(QLatin1String("FLAGTRASF")) && row.columns.contains(QLatin1String("FLAGTRASF"))) {
      const QDateTime now = stamp.isValid() ? stamp : company.Now();
      for (const char* c : {"NEWOP", "VAROP"})
        if (row.columns.contains(QLatin1String(c))) row.Set(QLatin1String(c), company.OperatorCode());
      for (const char* c : {"NEWDATA", "VARDAT"})
        if (row.columns.contains(QLatin1String(c))) row.Set(QLatin1String(c), now);
      row.Set(QStringLiteral("FLAGTRASF"), 3);
    }
    SetReceiverDatedColumns(row, year);
    if (Outcome r = ApplyRemapList(row, list, true); !r) return r;
    if (theirs != 0 && holding != held.end()) {
      holding->rows << row;
      return Outcome::Success();
    }
    auto& [columns, sql] = inserts[table];
    if (sql.isEmpty() || columns != row.columns) {
      QStringList marks;
      for (int i = 0; i < row.columns.size(); ++i) marks << QStringLiteral("?");
      columns = row.columns;
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, row.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    Prepared insert(Db(), sql);
    if (!insert.Execute(row.values))
      return FailureWithReason(QStringLiteral("%1 %2").arg(table, RowKey(row)), insert.Error());
    report->written[table] += 1;
    if (table.startsWith(QLatin1String("NEW"))) openItems.Note(table, [&](const QString& c) { return row.Value(c); });
    if (table == QLatin1String("MOVIVA")) {
      lastVatId = row.Value(QStringLiteral("IDDOC")).toLongLong();
      lastVatYear = row.Text(QStringLiteral("ANNO"));
      if (lastVatYear.isEmpty()) lastVatYear = YearStr(DateFromSql(row.Value(QStringLiteral("DATREG"))));
    }
    NoteWrittenPeriod(row);
    if (table == QLatin1String("MOVCON")) return AddToBalances(MovconRowOf(row));
    return Outcome::Success();
  }

  static QString RowKey(const TransferRow& row) {
    QStringList key;
    for (const char* c : {"COD", "CODCAU", "IDDOC", "IDRIG", "NRIG"})
      if (row.columns.contains(QLatin1String(c)))
        key << QStringLiteral("%1=%2").arg(QLatin1String(c), row.Text(QLatin1String(c)));
    return key.join(QLatin1Char(' '));
  }

  // Runs fn on every row of a transfer table (a cursor: memory stays flat).
  Outcome ForEachRow(const QString& table, const QString& order, const std::function<Outcome(TransferRow&)>& fn,
                     const QString& where = {}, const QVariantList& params = {}) {
    Prepared read(transfer, QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                                .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order));
    if (!read.Query(params)) return FailureWithReason(table, read.Error());
    QStringList columns;
    for (int i = 0; i < read.ColumnCount(); ++i) columns << read.ColumnName(i).toUpper();
    for (; read.Row(); read.Next()) {
      TransferRow row{table, columns, {}};
      for (int i = 0; i < columns.size(); ++i) row.values << read.Value(i);
      if (Outcome r = fn(row); !r) return r;
    }
    if (!read.Error().isEmpty()) return FailureWithReason(table, read.Error());
    return Outcome::Success();
  }
};

TransferImport::TransferImport(CompanyContext& company, QString database, QString discName, QString receiverSite)
    : company_(company),
      database_(std::move(database)),
      discName_(std::move(discName)),
      receiverSite_(std::move(receiverSite)) {
  d = std::make_unique<Impl>(Impl{company, transfer_, {}, {}, {}, {}, {}, {}, nullptr, 0, {}});
}

TransferImport::~TransferImport() = default;

Outcome TransferImport::Open() {
  // What a package brings is ordered by the number its name carries: a
  // name without one, or a number the sender used before for another
  // content, could only lose changes.
  if (const QString fault = TransferNameFault(discName_); !fault.isEmpty())
    return Outcome::Failure(FailureKind::Refused, QStringLiteral("File specificato non valido !\n") + fault);
  if (Outcome r = ValidateTransferDatabase(company_.Connection(), database_, transfer_, &d->refused, receiverSite_,
                                           &d->plan);
      !r)
    return r;
  d->planFresh = true;
  d->ownDocuments = d->plan.OwnDocuments();
  d->discName = discName_;
  d->exported = TransferExportedAt(transfer_);
  if (Outcome r = CheckTransferNumberNotReused(company_.Connection(), discName_, d->exported); !r) return r;
  sender_ = Trimmed(transfer_.SelectValue(QStringLiteral("SELECT SEDE FROM INFO WHERE COD = '01'")));
  d->sender = sender_;
  // The operation types whose payments, open items or F24 a receiver
  // does not take over.
  TMAdoConnection tables;
  if (!TablesDatabasePath.isEmpty() && tables.Open(TablesDatabasePath)) {
    const QStringList columns = TableColumns(tables, QStringLiteral("TIPOOPE"));
    QStringList marks;
    for (const QString& c : SideRecordOperationColumns())
      if (columns.contains(c)) marks << QStringLiteral("%1 = -1").arg(c);
    QList<QVariantList> rows;
    if (!marks.isEmpty() &&
        tables.Select(QStringLiteral("SELECT COD FROM TIPOOPE WHERE ") + marks.join(QStringLiteral(" OR ")), {}, &rows))
      for (const QVariantList& r : rows) d->clearedOperations.insert(Trimmed(r[0]));
  }
  return Outcome::Success();
}

bool TransferImport::StageRow(const QString& table, const QString& code, const QString& list, TransferRow* out) {
  bool found = false;
  TransferImportReport scratch;
  TransferImportReport* kept = d->report;
  d->report = &scratch;
  const bool read = d->ForEachRow(
                        table, QStringLiteral("COD"),
                        [&](TransferRow& row) {
                          found = true;
                          d->PrefillRemap(row, list);
                          *out = row;
                          return Outcome::Success();
                        },
                        QStringLiteral("COD = ?"), {code})
                        .Ok();
  d->report = kept;
  // A row the package cannot give whole is not staged.
  return read && found;
}

Outcome TransferImport::AddAccountParents(const QString& subAccount) {
  const QString group = subAccount.left(2), account = subAccount.left(5);
  NestedTransaction tx(company_.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TransferImportReport scratch;
  TransferImportReport* kept = d->report;
  d->report = &scratch;
  Outcome r = Outcome::Success();
  for (const auto& [table, code] : {std::pair{QStringLiteral("MASTRI"), group}, {QStringLiteral("CONTI"), account}}) {
    if (!r || d->CompanyHas(table, QStringLiteral("COD"), code)) continue;
    r = d->ForEachRow(
        table, QStringLiteral("COD"), [&](TransferRow& row) { return d->CopyImportedRow(row, QString()); },
        QStringLiteral("COD = ?"), {code});
  }
  d->report = kept;
  return r ? tx.Commit() : r;
}


// The decisions for the master rows, before anything is written: plain
// registers take the mapped code or their own; the others are matched as
// the registers' nature allows, and the operator decides the rest.
Outcome TransferImport::Resolve(TransferResolver& resolver) {
  TransferImportReport scratch;
  d->report = &scratch;
  if (Outcome r = d->versions.Read(d->Db(), discName_); !r) return r;
  const auto stop = [](const QString& what) {
    return Outcome::Failure(QStringLiteral("Importazione interrotta: ") + what);
  };
  // A stored mapping whose code the company still has.
  const auto validMap = [&](const QString& map, const QString& table, const QString& code, StoredMap* m) {
    *m = d->LookupCodeMap(map, code);
    const QString dest = Trimmed(m->dest);
    return !dest.isEmpty() && d->CompanyHas(table, QStringLiteral("COD"), dest);
  };
  // The first company row whose column matches (exactly, or ignoring case).
  const auto firstWith = [&](const QString& table, const QString& column, const QString& value, bool ignoreCase) {
    Prepared find(d->Db(), QStringLiteral("SELECT COD FROM %1 WHERE %2 = ?%3 ORDER BY COD LIMIT 1")
                               .arg(table, column, ignoreCase ? QStringLiteral(" COLLATE NOCASE") : QString()));
    return find.Query({value}) && find.Row() ? find.Text(0).trimmed() : QString();
  };
  const auto companyValue = [&](const QString& table, const QString& column, const QString& code) {
    Prepared find(d->Db(), QStringLiteral("SELECT %1 FROM %2 WHERE COD = ?").arg(column, table));
    return find.Query({code}) && find.Row() ? find.Value(0) : QVariant();
  };

  // Sub-accounts and VAT causals: the same code with the same description,
  // else the first with that description, else the operator's choice; a
  // row of another kind never (see SameCodeKind). A VAT causal stays in its
  // register also through a stored mapping and the operator's answer.
  const auto byDescription = [&](const QString& table, const QString& list,
                                 const std::function<QString(const TransferRow&)>& ask) -> Outcome {
    const bool oneRegister = table == QLatin1String("CAUIVA");
    return d->ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
      const QString code = row.Text(QStringLiteral("COD")), des = row.Text(QStringLiteral("DES"));
      const auto ofKind = [&](const QString& candidate) { return SameCodeKind(d->Db(), d->transfer, row, candidate); };
      CodeDecision decision;
      StoredMap m;
      if (validMap(table, table, code, &m) && (!oneRegister || ofKind(Trimmed(m.dest)))) {
        decision.dest = Trimmed(m.dest);
      } else if (d->CompanyHas(table, QStringLiteral("COD"), code)) {
        if (SameText(companyValue(table, QStringLiteral("DES"), code), des) && ofKind(code)) decision.dest = code;
      } else if (!des.isEmpty()) {
        Prepared named(d->Db(), QStringLiteral("SELECT COD FROM %1 WHERE DES = ? COLLATE NOCASE ORDER BY COD").arg(table));
        if (named.Query({des}))
          for (; named.Row() && decision.dest.isEmpty(); named.Next())
            if (ofKind(named.Text(0).trimmed())) decision.dest = named.Text(0).trimmed();
      }
      if (decision.dest.isEmpty()) {
        TransferRow staged = row;
        d->PrefillRemap(staged, list);
        decision.dest = ask(staged).trimmed();
        if (decision.dest.isEmpty()) return stop(table + QStringLiteral(" ") + code);
        if (oneRegister && !ofKind(decision.dest))
          return stop(QStringLiteral("%1 %2: la causale %3 non è del registro %4")
                          .arg(table, code, decision.dest, row.Text(QStringLiteral("TIPOREG"))));
      }
      d->codes[table].insert(code, decision);
      return Outcome::Success();
    });
  };
  if (Outcome r = byDescription(QStringLiteral("SOTTOC"), QString(),
                                [&](const TransferRow& row) { return resolver.ChooseOrInsertSottoc(row); });
      !r)
    return r;

  // Customers and suppliers: the mapping (a change at the sender opens the
  // register window), else the same code with the same VAT number or tax
  // code, else the VAT number, the tax code, the name.
  const auto counterparts = [&](const QString& table, bool customers) -> Outcome {
    const QString list = customers ? QStringLiteral("CONTORIEP, SOTTOC; KEYCONTO, SOTTOC")
                                   : QStringLiteral("CONTORIEP, SOTTOC; CODRIT, CODRIT");
    return d->ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
      const QString code = row.Text(QStringLiteral("COD")), des = row.Value(QStringLiteral("DES")).toString();
      const QString piva = customers ? row.Text(QStringLiteral("PIVA")) : row.Value(QStringLiteral("PIVA")).toString();
      const QString codfisc =
          customers ? row.Text(QStringLiteral("CODFISC")) : row.Value(QStringLiteral("CODFISC")).toString();
      CodeDecision decision;
      StoredMap m;
      if (validMap(table, table, code, &m)) {
        decision.dest = Trimmed(m.dest);
        // A newer version than the one the mapping holds opens the window,
        // whatever the sender's mark says: a row unchanged since the
        // sender's last package is newer here when that package has not
        // arrived yet. An older one does not.
        const QVariant vardat = row.Value(QStringLiteral("VARDAT"));
        if (vardat.toString() != m.version.vardat && !d->versions.Older(vardat, m.version)) {
          TransferRow staged = StagedCounterpart(row);
          d->PrefillRemap(staged, QStringLiteral("CONTORIEP, SOTTOC"));
          if (customers)
            resolver.EditCustomer(staged, decision.dest);
          else
            resolver.EditSupplier(staged, decision.dest);
        }
      } else {
        if (!m.found && d->CompanyHas(table, QStringLiteral("COD"), code)) {
          if (!piva.trimmed().isEmpty() && Trimmed(companyValue(table, QStringLiteral("PIVA"), code)) == piva.trimmed())
            decision.dest = code;
          else if (!codfisc.trimmed().isEmpty() &&
                   Trimmed(companyValue(table, QStringLiteral("CODFISC"), code)) == codfisc.trimmed())
            decision.dest = code;
        }
        if (decision.dest.isEmpty() && !piva.isEmpty() && piva.trimmed() != QLatin1String("00000000000"))
          decision.dest = firstWith(table, QStringLiteral("PIVA"), piva, false);
        if (decision.dest.isEmpty() && !codfisc.isEmpty())
          decision.dest = firstWith(table, QStringLiteral("CODFISC"), codfisc, false);
        if (decision.dest.isEmpty() && !des.isEmpty()) decision.dest = firstWith(table, QStringLiteral("DES"), des, false);
        // Matched to a row of this company: a version the sender changed
        // since it made the row opens the window as a later change would,
        // whichever package arrives first (the one holding an earlier
        // version may come after it, and is then older).
        const QVariant vardat = row.Value(QStringLiteral("VARDAT"));
        if (!decision.dest.isEmpty() && ChangedSinceMade(row) && !(m.found && d->versions.Older(vardat, m.version))) {
          TransferRow staged = StagedCounterpart(row);
          d->PrefillRemap(staged, QStringLiteral("CONTORIEP, SOTTOC"));
          if (!HoldsAlready(d->Db(), table, decision.dest, staged)) {
            if (customers)
              resolver.EditCustomer(staged, decision.dest);
            else
              resolver.EditSupplier(staged, decision.dest);
          }
        }
        if (decision.dest.isEmpty()) {
          TransferRow staged = StagedCounterpart(row);
          d->PrefillRemap(staged, list);
          decision.dest = (customers ? resolver.InsertCustomer(staged) : resolver.InsertSupplier(staged)).trimmed();
          if (decision.dest.isEmpty()) return stop(table + QStringLiteral(" ") + code);
        }
      }
      d->codes[table].insert(code, decision);
      return Outcome::Success();
    });
  };
  if (Outcome r = counterparts(QStringLiteral("CLIENTI"), true); !r) return r;
  if (Outcome r = counterparts(QStringLiteral("FORNITO"), false); !r) return r;

  // VAT codes: kind 1 matches on the rate data, the others on kind and
  // description.
  QList<QVariantList> vatCodes;
  if (!d->Db().Select(QStringLiteral("SELECT COD, TIVA, DES, PERCIVA, VENTIVA, OKAGR, PERCCOMP FROM CODIVA ORDER BY COD"),
                      {}, &vatCodes))
    return FailureWithReason(QStringLiteral("CODIVA"), d->Db().LastError());
  // Never across kinds: a taxable code does not stand for a non-taxable
  // one of the same rate (a reverse charge's, say).
  const auto sameVatCode = [](const TransferRow& t, const QVariantList& c) {
    if (t.Value(QStringLiteral("TIVA")).toInt() != c[1].toInt()) return false;
    if (t.Value(QStringLiteral("TIVA")).toInt() == 1)
      return t.Value(QStringLiteral("PERCIVA")).toDouble() == c[3].toDouble() &&
             t.Value(QStringLiteral("VENTIVA")).toDouble() == c[4].toDouble() &&
             t.Value(QStringLiteral("OKAGR")).toInt() == c[5].toInt() &&
             t.Value(QStringLiteral("PERCCOMP")).toDouble() == c[6].toDouble();
    return SameText(t.Value(QStringLiteral("DES")), c[2]);
  };
  if (Outcome r = d->ForEachRow(QStringLiteral("CODIVA"), QStringLiteral("COD"),
                                [&](TransferRow& row) -> Outcome {
                                  const QString code = row.Text(QStringLiteral("COD"));
                                  CodeDecision decision;
                                  StoredMap m;
                                  if (validMap(QStringLiteral("CODIVA"), QStringLiteral("CODIVA"), code, &m)) {
                                    decision.dest = Trimmed(m.dest);
                                  } else {
                                    bool own = false;
                                    for (const QVariantList& c : vatCodes)
                                      if (Trimmed(c[0]) == code) {
                                        own = true;
                                        if (sameVatCode(row, c)) decision.dest = code;
                                      }
                                    if (!own)
                                      for (const QVariantList& c : vatCodes)
                                        if (sameVatCode(row, c)) {
                                          decision.dest = Trimmed(c[0]);
                                          break;
                                        }
                                  }
                                  if (decision.dest.isEmpty()) {
                                    decision.dest = resolver.ChooseOrInsertCodiva(row).trimmed();
                                    if (decision.dest.isEmpty()) return stop(QStringLiteral("CODIVA ") + code);
                                  }
                                  d->codes[QStringLiteral("CODIVA")].insert(code, decision);
                                  return Outcome::Success();
                                });
      !r)
    return r;

  // Plain registers (and journal causals): the mapped code, else the
  // sender's own code, written from the transfer when the company lacks it.
  for (const QString table : {QStringLiteral("CODRIT"), QStringLiteral("CENTRI"), QStringLiteral("UNIPRO")})
    if (Outcome r = PlainRegister(table); !r) return r;

  if (Outcome r = byDescription(QStringLiteral("CAUIVA"), QStringLiteral("KEYCONTO1,SOTTOC; KEYCONTO2,SOTTOC; KEYCONTO3,SOTTOC"),
                                [&](const TransferRow& row) {
                                  return resolver.ChooseOrInsertCauiva(row, row.Text(QStringLiteral("TIPOREG")));
                                });
      !r)
    return r;
  return PlainRegister(QStringLiteral("CAUCON"));
}

Outcome TransferImport::PlainRegister(const QString& table) {
  return d->ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
    const QString code = row.Text(QStringLiteral("COD"));
    CodeDecision decision;
    const QString mapped = Trimmed(d->LookupCodeMap(table, code).dest);
    if (!mapped.isEmpty() && d->CompanyHas(table, QStringLiteral("COD"), mapped)) {
      decision.dest = mapped;
    } else {
      decision.dest = code;
      decision.insert = !d->CompanyHas(table, QStringLiteral("COD"), code);
    }
    d->codes[table].insert(code, decision);
    return Outcome::Success();
  });
}


Outcome TransferImport::Write(TransferImportReport* report, const RunProgress& progress) {
  TransferImportReport local;
  d->report = report ? report : &local;
  *d->report = TransferImportReport{};
  d->lastVatId = 0;
  d->lastVatYear.clear();
  d->written = PeriodMarks();
  d->headerRead = 0;
  d->lastDocumentMap.reset();
  d->balanceMoves.clear();
  d->openItems.Clear();
  d->stamp = company_.Now();
  d->year = PostingYearOf(company_);
  struct StampReset {
    QDateTime& stamp;
    ~StampReset() { stamp = QDateTime(); }
  } stampReset{d->stamp};
  const auto failed = [](const Outcome& r) {
    return FailureWithReason(QStringLiteral("Importazione non eseguita, nessun dato modificato."), r, QStringLiteral("\n"));
  };
  // What it writes is the sender's: change stamps and transfer marks stay
  // as received.
  WritingReceived received(company_);
  NestedTransaction tx(d->Db());
  if (!tx.Began()) return failed(tx.BeginFailure());
  // Another station may have imported a package of the same number since
  // this one was opened.
  if (Outcome r = CheckTransferNumberNotReused(d->Db(), discName_, d->exported); !r) return r;
  if (Outcome r = d->versions.Read(d->Db(), discName_); !r) return failed(r);
  if (Outcome r = d->versions.OrderEarlierMappings(d->Db(), sender_); !r) return failed(r);
  // The plan the package was checked on, unless the company changed since
  // (another station wrote, or this import already ran): then built again
  // and the payments judged on it again.
  if (!d->planFresh || d->plan.Stale(d->Db())) {
    if (Outcome r = d->plan.Build(d->Db(), transfer_, discName_, receiverSite_); !r) return failed(r);
    d->plan.Refuse(d->refused);
    if (const FailureText fault = CheckTransferPayments(d->Db(), transfer_, ReceiverPostingYear(d->Db()).amountDecimals, d->plan);
        !fault.isEmpty())
      return failed(FailureWithReason(QStringLiteral("File specificato non valido !"), fault, QStringLiteral("\n")));
    d->ownDocuments = d->plan.OwnDocuments();
  }
  d->planFresh = false;
  d->held.clear();
  d->heldOrder.clear();
  // With the company's write lock held no commit of it is under way: what
  // a killed commit of two databases left is recognised now.
  RemoveOrphanSuperJournals(d->Db().FileName());
  // The masters: the mappings decided, the plain registers written.
  for (const QString table : {QStringLiteral("SOTTOC"), QStringLiteral("CLIENTI"), QStringLiteral("FORNITO"),
                              QStringLiteral("CODIVA"), QStringLiteral("CODRIT"), QStringLiteral("CENTRI"),
                              QStringLiteral("UNIPRO"), QStringLiteral("CAUIVA"), QStringLiteral("CAUCON")}) {
    progress.Phase(QStringLiteral("Importa ") + table + QStringLiteral(" ..."), 0);
    const QString list = table == QLatin1String("CODRIT") ? QStringLiteral("RITVERS, SOTTOC; RITSUB, SOTTOC") : QString();
    Outcome r = d->ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
      const QString code = row.Text(QStringLiteral("COD"));
      const CodeDecision decision = d->codes.value(table).value(code);
      if (decision.dest.isEmpty()) return Outcome::Failure(table + QStringLiteral(" ") + code + QStringLiteral(": codice non risolto"));
      if (decision.insert) {
        if (Outcome w = d->CopyImportedRow(row, list); !w) return w;
        if (table == QLatin1String("CAUCON"))
          if (Outcome w = d->ForEachRow(
                  QStringLiteral("CAUCONRIG"), QStringLiteral("NRIG"),
                  [&](TransferRow& line) { return d->CopyImportedRow(line, QStringLiteral("KEYCONTO, SOTTOC")); },
                  QStringLiteral("CODCAU = ?"), {code});
              !w)
            return w;
      }
      return d->StoreCodeMap(table, code, d->CodeVersion(table, code, row, decision.dest), decision.dest);
    });
    if (!r) return failed(r);
  }
  // What the sender deleted goes first: a document it posted again under
  // the same id then arrives as new.
  if (Outcome r = ApplyReceivedDeletions(company_, transfer_, sender_, d->versions.Order(), discName_,
                                         &d->report->notes, &d->report->removed, progress, d->ownDocuments,
                                         d->plan.Bases());
      !r)
    return failed(r);
  d->lastDocumentMap.reset();
  d->awaitedThisRun.clear();
  {
    QList<KeptDeletion> kept;
    if (Outcome r = ReadKeptDeletions(d->Db(), &kept); !r) return failed(r);
    d->anythingWaits = !kept.isEmpty() || HeldVersionsCount(d->Db()) > 0;
  }
  if (Outcome r = WriteDocuments(progress); !r) return failed(r);
  d->report->notes << d->versions.Notes(discName_);
  if (const int waiting = HeldVersionsCount(d->Db()); waiting > 0) d->report->notes << HeldVersionsNote(waiting);
  if (const QString awaited = AwaitedDocumentsNote(d->Db()); !awaited.isEmpty()) d->report->notes << awaited;
  if (Outcome r = d->InvalidateWrittenPeriods(); !r) return failed(r);
  // Which of this site's numbers the sender holds: its next export goes
  // above them.
  if (Outcome r = KeepNumbersReceiverHolds(company_, transfer_); !r) return failed(r);
  d->report->marks = d->written;
  if (d->lastVatId > 0)
    if (Outcome r = SetCompanyFlagValue(company_, d->lastVatYear, QStringLiteral("LAST.IDDOC.IVA.") + company_.OperatorCode(),
                                        QString(), double(d->lastVatId));
        !r)
      return failed(r);
  Prepared stamp(d->Db(), QStringLiteral("INSERT INTO IMP_DISCH (DISCNAME, VARDAT, DATAORA) VALUES (?, ?, ?) "
                                         "ON CONFLICT (DISCNAME) DO UPDATE SET VARDAT = excluded.VARDAT, "
                                         "DATAORA = excluded.DATAORA"));
  const QDateTime exported = DateTimeFromSql(d->exported);
  if (!stamp.Execute({discName_, company_.Now(), exported.isValid() ? QVariant(SqlDateTime(exported)) : QVariant()}))
    return failed(FailureWithReason(QStringLiteral("IMP_DISCH ") + discName_, stamp.Error()));
  if (Outcome r = tx.Commit(); !r) return failed(r);
  return Outcome::Success();
}

// The document headers, then their rows, each renumbered into this
// company: a document changed at the sender replaces its earlier version
// under the same id; one already here unchanged is marked so that its rows
// are not written again; a VAT document of a consolidated period is left
// out whole.
Outcome TransferImport::WriteDocuments(const RunProgress& progress) {
  // The consolidated months are the company's, read here whatever built
  // the context's parameters, for the year of each document.
  QHash<int, QDate> consolidatedUpTo;
  const auto consolidated = [&](const QDate& date, bool* inside) -> Outcome {
    *inside = false;
    if (!date.isValid()) return Outcome::Success();
    auto it = consolidatedUpTo.find(date.year());
    if (it == consolidatedUpTo.end()) {
      QDate last;
      if (Outcome r = ReadLastConsolidatedVat(d->Db(), date.year(), &last); !r) return r;
      it = consolidatedUpTo.insert(date.year(), last);
    }
    *inside = it->isValid() && date <= *it;
    return Outcome::Success();
  };
  const auto exists = [&](const QString& table, qint64 id) {
    return id != 0 && d->CompanyHas(table, QStringLiteral("IDDOC"), id);
  };
  // A wizard id (automatic operations) gets an id of this company once.
  const auto wizard = [&](qint64 id, const RowVersion& version) -> Outcome {
    if (id == 0) return Outcome::Success();
    const StoredMap m = d->LookupIdMap(QStringLiteral("IDWIZ"), id);
    if (m.found && m.dest.toLongLong() != 0) return Outcome::Success();
    const qint64 dest = NewGeneratorId(d->Db(), QStringLiteral("IDWIZ"));
    if (dest == 0) return Outcome::Failure(QStringLiteral("IDWIZ %1: nuovo identificativo non disponibile").arg(id));
    return d->StoreIdMap(QStringLiteral("IDWIZ"), id, false, version, dest);
  };

  // Documents and their rows are written in order of registration date:
  // the new ids then follow the dates, and the company's date and account
  // indexes grow at their ends instead of at every date of the year at
  // once (a year's journal outgrows the page cache, whose pages would be
  // written out and read back again for each line).
  progress.Phase(QStringLiteral("Importa movimenti iva ..."), 0);
  // Each document as the plan says (transfer_plan.h): left out, held
  // beside the version here, marked as here already, or written (over the
  // version here it replaces).
  const auto apply = [&](const PlannedDocument& p, TransferRow& row, const QString& what) -> Outcome {
    const qint64 id = p.theirs;
    switch (p.action) {
      case PlannedDocument::Refused:
        d->Refused(id, what);
        return Outcome::Success();
      case PlannedDocument::Deleted:
        d->leftOut.insert(id);
        d->report->notes << what + QStringLiteral(" non importato: cancellato dal trasmittente");
        return Outcome::Success();
      case PlannedDocument::Older:
        return d->LeaveOutOlder(id, p.version, p.here, p.wasHere, what);
      case PlannedDocument::Closed:
        if (!p.why.isEmpty()) d->report->notes << what + QStringLiteral(" non importato: ") + p.why;
        d->leftOut.insert(id);
        return Outcome::Success();
      case PlannedDocument::Conflict:
      case PlannedDocument::Pair:
        d->Hold(p, what);
        return d->CopyImportedRow(row, QString::fromLatin1(p.vat ? kMovivaList : kGioconList));
      case PlannedDocument::Same:
        return d->StoreIdMap(QStringLiteral("IDDOC"), id, true, p.version, p.here);
      case PlannedDocument::Replace: {
        if (Outcome k = KeepJournalLineTicks(company_, p.here, &d->receiverTicks[p.here]); !k) return k;
        DocumentEdit edit(company_, p.here, BookContent::Both);
        const Outcome del = p.vat ? DeleteVatDocument(company_, edit, nullptr, QStringLiteral("LAST.IDDOC.IVA"),
                                                      DocumentRemoval::Replaced)
                                  : DeleteJournalEntry(company_, edit, nullptr, nullptr, DocumentRemoval::Replaced);
        if (!del)
          return FailureWithReason(QStringLiteral("%1 IDDOC=%2: eliminazione della versione precedente non riuscita")
                                       .arg(p.vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON"))
                                       .arg(p.here),
                                   del);
        d->report->notes << (p.vat ? QStringLiteral("Documento iva %1 variato dal trasmittente: sostituito")
                                   : QStringLiteral("Movimento contabile %1 variato dal trasmittente: sostituito"))
                                .arg(p.here);
        break;
      }
      case PlannedDocument::New:
        if (p.ownNotHere > 0)
          d->report->notes << what + QStringLiteral(": indicato come il documento %1 di questa sede, che non vi si "
                                                    "trova: importato come nuovo")
                                         .arg(p.ownNotHere);
        break;
    }
    // The sender's version stands: what an earlier package of it left
    // waiting here is settled.
    if (Outcome s = d->Settled(id); !s) return s;
    qint64 dest = p.here;
    // A link written earlier in this run may have kept it an id.
    if (dest == 0 && d->awaitedThisRun.contains(id)) {
      const StoredMap m = d->LookupIdMap(QStringLiteral("IDDOC"), id);
      if (m.awaited) dest = m.dest.toLongLong();
    }
    if (dest == 0) dest = NewGeneratorId(d->Db(), QStringLiteral("IDDOC"));
    if (dest == 0) return Outcome::Failure(QStringLiteral("%1 %2: nuovo identificativo non disponibile").arg(p.vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON")).arg(id));
    if (Outcome s = d->StoreIdMap(QStringLiteral("IDDOC"), id, false, p.version, dest); !s) return s;
    if (Outcome w = wizard(row.Value(p.vat ? QStringLiteral("IDTABPAG") : QStringLiteral("IDWIZAR")).toLongLong(), p.version);
        !w)
      return w;
    if (Outcome w = d->CopyImportedRow(row, QString::fromLatin1(p.vat ? kMovivaList : kGioconList)); !w) return w;
    return p.vat ? d->TellRepeatedSalesNumber(dest) : Outcome::Success();
  };
  Outcome r = d->ForEachRow(QStringLiteral("MOVIVA"), QStringLiteral("DATREG, IDDOC"), [&](TransferRow& row) -> Outcome {
    const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
    const QString what = QStringLiteral("Documento iva %1 del %2 (%3)")
                             .arg(row.Text(QStringLiteral("NRDOC")),
                                  DateToDMYText(DateFromSql(row.Value(QStringLiteral("DATREG")))))
                             .arg(id);
    return apply(d->plan.Of(id, true, row.Value(QStringLiteral("VARDAT"))), row, what);
  });
  if (!r) return r;

  // Journal headers follow the VAT documents (whose journal part takes the
  // id given to the MOVIVA row) and come before every row, so that the
  // rows of an entry already here are known as such.
  progress.Phase(QStringLiteral("Importa movimenti contabili ..."), 0);
  r = d->ForEachRow(QStringLiteral("GIOCON"), QStringLiteral("DATREG, IDDOC"), [&](TransferRow& row) -> Outcome {
    const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
    if (d->leftOut.contains(id)) return Outcome::Success();
    const bool journalOnly = row.Value(QStringLiteral("OKIVA")).toInt() == 0;
    const QString what = QStringLiteral("Movimento contabile del %1 (%2)")
                             .arg(DateToDMYText(DateFromSql(row.Value(QStringLiteral("DATREG")))))
                             .arg(id);
    if (journalOnly) return apply(d->plan.Of(id, false, row.Value(QStringLiteral("VARDAT"))), row, what);
    // A VAT document's journal part goes as its document went (one the
    // rule refuses alone, without its document, goes alone).
    if (d->Refused(id, what)) return Outcome::Success();
    if (d->held.contains(id)) return d->CopyImportedRow(row, QString::fromLatin1(kGioconList));
    const StoredMap m = d->LookupIdMap(QStringLiteral("IDDOC"), id);
    const qint64 dest = m.found ? m.dest.toLongLong() : 0;
    if (dest <= 0) return Outcome::Failure(QStringLiteral("GIOCON %1: documento iva non importato").arg(id));
    if (exists(QStringLiteral("GIOCON"), dest)) return Outcome::Success();
    if (Outcome w = wizard(row.Value(QStringLiteral("IDWIZAR")).toLongLong(), m.version); !w) return w;
    return d->CopyImportedRow(row, QString::fromLatin1(kGioconList));
  });
  if (!r) return r;

  const bool openItems = !company_.Paracon().openItemsOff;
  // The headers are all written by now: one found here stays, and the
  // rows of a document come together (the last one found is enough).
  QHash<QString, qint64> lastHeaderHere;
  const auto headerHere = [&](const QString& table, qint64 id) {
    if (lastHeaderHere.value(table) == id && id != 0) return true;
    if (!exists(table, id)) return false;
    lastHeaderHere.insert(table, id);
    return true;
  };
  auto rows = [&](const ImportedRows& spec) -> Outcome {
    const QString table = QString::fromLatin1(spec.table);
    if (!openItems && HeadOfficeRows(spec)) return Outcome::Success();
    const QString parent = table == QLatin1String("RIGIVA")   ? QStringLiteral("MOVIVA")
                           : table == QLatin1String("MOVCON") ? QStringLiteral("GIOCON")
                                                              : QString();
    progress.Phase(QString::fromUtf8(spec.title), 0);
    const QStringList columns = TableColumns(d->transfer, table);
    QString order = columns.contains(QLatin1String("IDRIG")) ? QStringLiteral("IDDOC, IDRIG") : QStringLiteral("IDDOC");
    if (columns.contains(QLatin1String("DATREG"))) order.prepend(QStringLiteral("DATREG, "));
    return d->ForEachRow(table, order, [&](TransferRow& row) -> Outcome {
      const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
      if (d->leftOut.contains(id)) return Outcome::Success();
      if (d->held.contains(id)) return d->CopyImportedRow(row, QString::fromLatin1(spec.list));
      const StoredMap m = d->LookupIdMap(QStringLiteral("IDDOC"), id);
      const qint64 dest = m.found ? m.dest.toLongLong() : 0;
      if (dest <= 0 || m.notImport) return Outcome::Success();
      if (!parent.isEmpty() && !headerHere(parent, dest)) return Outcome::Success();
      progress.Step();
      return d->CopyImportedRow(row, QString::fromLatin1(spec.list));
    });
  };
  for (const ImportedRows& spec : DocumentRowsImported())
    if (Outcome w = rows(spec); !w) return w;
  if (Outcome w = rows(kMovconRows); !w) return w;
  for (auto it = d->receiverTicks.cbegin(); it != d->receiverTicks.cend(); ++it) {
    DocumentEdit edit(company_, it.key(), BookContent::None);
    if (!edit.Opened()) return edit.Refusal();
    if (Outcome w = RestoreJournalLineTicks(edit, it.value()); !w) return w;
    if (Outcome w = edit.Close(); !w) return w;
  }
  if (Outcome w = d->openItems.Settle(company_); !w) return w;
  if (Outcome w = d->ApplyBalanceMoves(); !w) return w;
  return d->SettleHeld();
}


Outcome ImportTransferPackage(CompanyContext& company, const QString& archive, const QString& operatorFolder,
                              const ReceiverState& receiver, TransferResolver& resolver, TransferImportReport* report,
                              const RunProgress& progress) {
  ExchangeRun run;
  QString database;
  if (Outcome r = OpenTrasfFile(archive, operatorFolder, run, &database); !r) return r;
  Outcome result = Outcome::Success();
  Notices released;
  if (!LockCompany(company.OperatorCode(), company.CompanyCode(), &released)) {
    RemoveReceivedTransfer(database);
    return Outcome::Failure(kImportNeedsTheCompanyAlone);
  }
  {
    CompanyLockHold hold(company.OperatorCode(), company.CompanyCode());
    TransferImport import(company, database, QFileInfo(database).fileName(), receiver.site);
    result = import.Open();
    if (result) result = CheckTransfer(company.Connection(), import.Transfer(), receiver, nullptr);
    if (result) result = import.Resolve(resolver);
    if (result) result = import.Write(report, progress);
    if (result && report) report->notes << NoticeTexts(released);
    import.Transfer().Close();
  }
  RemoveReceivedTransfer(database);
  return result;
}

}  // namespace crv
