#include "exchange/engine/transfer_payments_check.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <vector>

#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/short_reads.h"
#include "entry/engine/payment_agreement.h"
#include "exchange/engine/listed_document.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/transfer_import_versions.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_plan.h"
#include "exchange/engine/transfer_table_check.h"

namespace crv {

namespace {

using InstalmentKey = std::pair<qint64, int>;  // IDDOC, NRRATA

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

QString Fault(const AgreementFault& f) { return PackageFault(f.table, f.column, f.row, f.what); }

using Mapping = StoredMapping;

// What this company holds of the sender's documents: the id each maps to
// (a document not received has none), and its lines and instalments; read
// in short read transactions (data/short_reads.h).
class ReceiverSide {
 public:
  ReceiverSide(TMAdoConnection& company, QString sender, QHash<qint64, qint64> own)
      : db_(company), sender_(std::move(sender)), own_(std::move(own)), reads_(company) {}

  Mapping Map(qint64 theirs) {
    auto it = mapped_.constFind(theirs);
    if (it != mapped_.constEnd()) return *it;
    Mapping m;
    if (!Reading()) return m;
    if (const Outcome r = LookupDocumentMapping(db_, sender_, own_, theirs, &m); !r)
      Failed(QStringLiteral("IMP_IDDOC"), r.Reason());
    return *mapped_.insert(theirs, m);
  }

  // The company's id of the sender's document; 0 when it never arrived.
  // An id kept for it while awaited counts (the payments it got wait
  // there too), and *awaited says so.
  qint64 Mapped(qint64 theirs, bool* awaited = nullptr) {
    const Mapping& m = Map(theirs);
    if (awaited) *awaited = m.awaited;
    return qMax<qint64>(m.id, 0);
  }

  // The company's instalment of its document ours; found false when it has
  // none.
  InstalmentStanding Instalment(qint64 ours, int nrrata) {
    InstalmentStanding s;
    Prepared read(db_, QStringLiteral("SELECT KEYCONTO, TOTRATA FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
    if (ours <= 0 || !Reading()) return s;
    if (!read.Query({ours, nrrata})) {
      Failed(QStringLiteral("NEWSCAD"), read.Error());
      return s;
    }
    if (!read.Row()) return s;
    s.found = true;
    s.KEYCONTO = read.Text(0);
    s.TOTRATA = Amount(read.Value(1));
    return s;
  }

  // Whether the company's operation op came from the sender in a version
  // a package not imported yet may have changed or deleted since
  // (SenderVersions::MayBeStale); an operation of its own, or another
  // sender's, never.
  bool Stale(qint64 op) {
    auto it = stale_.constFind(op);
    if (it != stale_.constEnd()) return *it;
    bool stale = false;
    Prepared read(db_, QStringLiteral("SELECT NRTRASF FROM IMP_IDDOC WHERE FILIALE = ? AND TABNAME = 'IDDOC' AND "
                                      "DESTID = ? LIMIT 1"));
    if (!Reading()) return false;
    if (!read.Query({sender_, op}))
      Failed(QStringLiteral("IMP_IDDOC"), read.Error());
    else if (read.Row())
      stale = versions_ && versions_->MayBeStale(read.Int(0));
    return *stale_.insert(op, stale);
  }
  void JudgeVersionsBy(const SenderVersions* versions) { versions_ = versions; }

  // The company's lines on its document ours (all instalments when
  // nrrata is below 0), but those of the operations in skipped (the
  // company's ids) and, when certainOnly, of those that may be stale.
  std::vector<PaymentLinePart> Lines(qint64 ours, int nrrata, const QSet<qint64>& skipped, bool certainOnly = true) {
    std::vector<PaymentLinePart> lines;
    if (ours <= 0 || !Reading()) return lines;
    Prepared read(db_,
                  QStringLiteral("SELECT IDDOC, NRRIG, NRRATA, KEYCONTO, PAGAMENTI, STORNI, ABBUONI, INSOLUTI FROM "
                                 "NEWPAGRIG WHERE IDDOCPART = ? AND (? < 0 OR NRRATA = ?) ORDER BY IDDOC, NRRIG"));
    if (!read.Query({ours, nrrata, nrrata})) {
      Failed(QStringLiteral("NEWPAGRIG"), read.Error());
      return lines;
    }
    std::vector<PaymentLinePart> all;
    for (; read.Row(); read.Next())
      all.push_back({read.Int(0), int(read.Int(1)), ours, int(read.Int(2)), read.Text(3), Amount(read.Value(4)),
                     Amount(read.Value(5)), Amount(read.Value(6)), Amount(read.Value(7))});
    // Judged once the read is through: a look-up may renew the read
    // transaction, which must not end under a statement still stepping.
    for (const PaymentLinePart& l : all)
      if (!skipped.contains(l.IDDOC) && !(certainOnly && Stale(l.IDDOC))) lines.push_back(l);
    return lines;
  }
  Currency SettledBy(qint64 ours, int nrrata, const QSet<qint64>& skipped) {
    Currency sum;
    for (const PaymentLinePart& l : Lines(ours, nrrata, skipped)) sum += l.Settled();
    return sum;
  }

  // The company's account for the sender's account key, through the
  // mappings stored; empty when there is none yet (not compared then).
  QString Account(const QString& key) {
    const QString k = key.trimmed();
    const bool customer = k.startsWith(QLatin1String("C-")), supplier = k.startsWith(QLatin1String("F-"));
    const QString map = customer   ? QStringLiteral("CLIENTI")
                        : supplier ? QStringLiteral("FORNITO")
                                   : QStringLiteral("SOTTOC");
    const QString code = customer || supplier ? k.mid(2) : k;
    Prepared read(db_,
                  QStringLiteral("SELECT DESTCOD FROM IMP_CODICI WHERE FILIALE = ? AND TABNAME = ? AND ORIGCOD = ?"));
    if (code.isEmpty() || !Reading()) return {};
    if (!read.Query({sender_, map, code})) {
      Failed(QStringLiteral("IMP_CODICI"), read.Error());
      return {};
    }
    if (!read.Row()) return {};
    const QString dest = read.Text(0).trimmed();
    if (dest.isEmpty()) return {};
    return customer || supplier ? k.left(2) + dest : dest;
  }

  // The documents whose received deletion this company keeps listed
  // (kept_deletions.h): the sender has none of them any more.
  QSet<qint64> KeptDeletions() {
    QList<KeptDeletion> kept;
    if (!Reading()) return {};
    if (const Outcome r = ReadKeptDeletions(db_, &kept); !r) Failed(QStringLiteral("MOVCANCRIC"), r.Reason());
    QSet<qint64> ids;
    for (const KeptDeletion& k : kept) ids.insert(k.here);
    return ids;
  }

  // The first read of the company that failed (a busy company among
  // them), as a fault: what was judged on it is not to be told.
  const FailureText& Failure() const { return failure_; }

 private:
  void Failed(const QString& table, const FailureText& error) {
    if (failure_.isEmpty())
      failure_ = ReasonWith(QStringLiteral("tabella %1 della ditta non leggibile").arg(table),
                            error.isEmpty() ? FailureText(QStringLiteral("errore di lettura")) : error);
  }

  // Before each look-up; false once a read failed.
  bool Reading() {
    if (const Outcome r = reads_.Next(); !r) Failed(QStringLiteral("IMP_IDDOC"), r.Reason());
    return failure_.isEmpty();
  }

  TMAdoConnection& db_;
  QString sender_;
  QHash<qint64, qint64> own_;
  FailureText failure_;
  QHash<qint64, Mapping> mapped_;
  QHash<qint64, bool> stale_;
  const SenderVersions* versions_ = nullptr;
  ShortReads reads_;
};

}  // namespace

FailureText CheckTransferPayments(TMAdoConnection& company, TMAdoConnection& received, int amountDecimals,
                                  const QString& receiverSite) {
  TRecParacon paracon;
  if (ReadParacon(company, QStringLiteral("01"), &paracon) && paracon.openItemsOff) return {};
  TransferPlan plan;
  if (const Outcome r = plan.Build(company, received, QFileInfo(received.FileName()).fileName(), receiverSite); !r)
    return ReasonWith(QStringLiteral("tabelle della ditta non leggibili"), r.Reason());
  return CheckTransferPayments(company, received, amountDecimals, plan);
}

FailureText CheckTransferPayments(TMAdoConnection& company, TMAdoConnection& received, int amountDecimals,
                                  const TransferPlan& plan) {
  TRecParacon paracon;
  if (ReadParacon(company, QStringLiteral("01"), &paracon) && paracon.openItemsOff) return {};
  // The lines, by operation.
  std::map<qint64, std::vector<PaymentLinePart>> operations;
  {
    QList<QVariantList> rows;
    if (!received.Select(QStringLiteral("SELECT IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, PAGAMENTI, STORNI, ABBUONI, "
                                        "INSOLUTI FROM NEWPAGRIG ORDER BY IDDOC, NRRIG"),
                         {}, &rows))
      return PackageUnreadable(QStringLiteral("NEWPAGRIG"), QStringLiteral("IDDOC"), received.LastError());
    for (const QVariantList& r : rows)
      operations[r[0].toLongLong()].push_back({r[0].toLongLong(), r[1].toInt(), r[2].toLongLong(), r[3].toInt(),
                                               r[4].toString(), Amount(r[5]), Amount(r[6]), Amount(r[7]),
                                               Amount(r[8])});
  }
  // Each header, and whether the document it hangs on is carried.
  QList<QVariantList> headers;
  if (!received.Select(
          QStringLiteral("SELECT p.IDDOC, p.TIPOOPE, p.OKMOVIVA, p.TOTDOC, p.TOTINC, p.TOTPAG, "
                         "p.TOTINSOLUTO, p.TOTSTORNI, p.ANTICIPO, EXISTS (SELECT 1 FROM MOVIVA AS m WHERE "
                         "m.IDDOC = p.IDDOC), EXISTS (SELECT 1 FROM GIOCON AS g WHERE g.IDDOC = p.IDDOC) "
                         "FROM NEWPAG AS p ORDER BY p.IDDOC"),
          {}, &headers))
    return PackageUnreadable(QStringLiteral("NEWPAG"), QStringLiteral("IDDOC"), received.LastError());

  // Every line on its header, every header on its document.
  QSet<qint64> headed;
  for (const QVariantList& h : headers) {
    const qint64 id = h[0].toLongLong();
    headed.insert(id);
    const bool reversal = h[2].toInt() != 0;
    if (!(reversal ? h[9] : h[10]).toBool())
      return PackageFault(QStringLiteral("NEWPAG"), QStringLiteral("IDDOC"), QStringLiteral("IDDOC=%1").arg(id),
                          QStringLiteral("manca la testata %1 di %2")
                              .arg(reversal ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON"))
                              .arg(id));
  }
  for (const auto& [id, lines] : operations)
    if (!headed.contains(id))
      return PackageFault(QStringLiteral("NEWPAGRIG"), QStringLiteral("IDDOC"),
                          QStringLiteral("IDDOC=%1 NRRIG=%2").arg(id).arg(lines.front().NRRIG),
                          QStringLiteral("manca la testata NEWPAG di %1").arg(id));

  // The instalments the package carries.
  QSet<qint64> carried;
  std::map<InstalmentKey, InstalmentStanding> packaged;
  {
    QList<QVariantList> due;
    if (!received.Select(QStringLiteral("SELECT IDDOC, NRRATA, KEYCONTO, TOTRATA FROM NEWSCAD"), {}, &due))
      return PackageUnreadable(QStringLiteral("NEWSCAD"), QStringLiteral("IDDOC"), received.LastError());
    for (const QVariantList& d : due) {
      carried.insert(d[0].toLongLong());
      packaged[{d[0].toLongLong(), d[1].toInt()}] = {true, d[2].toString(), Amount(d[3]), Currency()};
    }
    QList<QVariantList> items;
    if (!received.Select(QStringLiteral("SELECT IDDOC FROM NEWPART"), {}, &items))
      return PackageUnreadable(QStringLiteral("NEWPART"), QStringLiteral("IDDOC"), received.LastError());
    for (const QVariantList& i : items) carried.insert(i[0].toLongLong());
  }
  if (operations.empty() && headers.isEmpty() && carried.isEmpty()) return {};

  ReceiverSide here(company, plan.Sender(), plan.OwnDocuments());
  // The package is judged with what it carries applied as the import
  // applies it: the plan's (transfer_plan.h).
  const SenderVersions& versions = plan.Versions();
  here.JudgeVersionsBy(&versions);
  // What a version that a package not imported yet may have changed or
  // deleted settles is not held against the others (the receiver holds it
  // meanwhile, as it holds a payment received before its invoice): this
  // package's, when one numbered after it is missing, and the company's.
  const bool packageStale = versions.Order() > 0 && versions.MayBeStale(versions.Order());

  // The operations the import leaves out (the plan's: deleted by the
  // sender in a later package received before this one, older than the
  // version here, held beside a version changed here...), and the
  // company's operations it takes away: those the package brings again,
  // those whose deletion it carries or an earlier one left listed here.
  QSet<qint64> leftOut, skipped;
  for (const QVariantList& h : headers) {
    const qint64 id = h[0].toLongLong();
    const PlannedDocument* d = plan.Find(id);
    if (!d) continue;
    if (d->LeftOut()) {
      leftOut.insert(id);
      continue;
    }
    if (d->wasHere) skipped.insert(d->here);
  }
  for (const PlannedDeletion& d : plan.Deletions())
    if (d.here > 0 && !d.later) skipped.insert(d.here);
  skipped.unite(here.KeptDeletions());
  if (!here.Failure().isEmpty()) return here.Failure();

  // What the package's operations settle on each instalment.
  std::map<InstalmentKey, Currency> inPackage;
  for (const auto& [id, lines] : operations)
    if (!leftOut.contains(id) && !packageStale)
      for (const PaymentLinePart& l : lines) inPackage[{l.IDDOCPART, l.NRRATA}] += l.Settled();

  // One operation against the instalments it settles: those of a document
  // the package carries as the package has them, those of a document
  // received before as this company has them; own: its lines (the sender's
  // document ids); asHere: an operation of this company's, on the company's
  // account names; stale: a version that may be stale, held to itself
  // alone.
  const auto judge = [&](const std::vector<PaymentLinePart>& lines, bool asHere, bool stale) -> AgreementFault {
    std::map<InstalmentKey, Currency> mine;
    for (const PaymentLinePart& l : lines) mine[{l.IDDOCPART, l.NRRATA}] += l.Settled();
    const InstalmentOf instalment = [&](qint64 theirs, int nrrata) -> std::optional<InstalmentStanding> {
      bool awaited = false;
      const qint64 ours = here.Mapped(theirs, &awaited);
      InstalmentStanding s;
      if (carried.contains(theirs)) {
        const auto it = packaged.find({theirs, nrrata});
        if (it != packaged.end()) s = it->second;
        if (asHere && s.found) s.KEYCONTO = here.Account(s.KEYCONTO);
      } else if (ours > 0 && !awaited) {
        s = here.Instalment(ours, nrrata);
        if (!s.found) return s;
      } else {
        return std::nullopt;  // awaited: the document has not arrived
      }
      if (!stale)
        s.settledByOthers =
            inPackage[{theirs, nrrata}] + here.SettledBy(ours, nrrata, skipped) - mine[{theirs, nrrata}];
      return s;
    };
    std::vector<PaymentLinePart> judged = lines;
    for (PaymentLinePart& l : judged) {
      bool awaited = false;
      // A package's line on an instalment held here is compared on this
      // company's account names; a line of this company's on an instalment
      // whose account is not mapped yet is not compared.
      if (!asHere && !carried.contains(l.IDDOCPART) && here.Mapped(l.IDDOCPART, &awaited) > 0 && !awaited)
        l.KEYCONTO = here.Account(l.KEYCONTO);
    }
    return CheckPaymentLines(judged, instalment);
  };

  for (const auto& [id, lines] : operations) {
    if (leftOut.contains(id)) continue;
    if (const AgreementFault f = judge(lines, false, packageStale))
      return here.Failure().isEmpty() ? FailureText(Fault(f)) : here.Failure();
  }
  if (!here.Failure().isEmpty()) return here.Failure();
  for (const QVariantList& h : headers) {
    const qint64 id = h[0].toLongLong();
    const PaymentHeaderPart header{id,           h[1].toInt(), h[2].toInt() != 0, Amount(h[3]), Amount(h[4]),
                                   Amount(h[5]), Amount(h[6]), Amount(h[7]),      Amount(h[8])};
    const auto it = operations.find(id);
    if (const AgreementFault f = CheckPaymentTotals(
            header, it == operations.end() ? std::vector<PaymentLinePart>() : it->second, amountDecimals, true))
      return Fault(f);
  }
  // The payments received before the document the package now brings: held
  // to its instalments as they arrive.
  for (const qint64 theirs : carried) {
    bool awaited = false;
    const qint64 ours = here.Mapped(theirs, &awaited);
    if (!awaited) continue;
    std::map<qint64, std::vector<PaymentLinePart>> waiting;
    for (PaymentLinePart l : here.Lines(ours, -1, skipped, false)) {
      l.IDDOCPART = theirs;
      // Compared on this company's names of the instalment's account, once
      // it has one.
      const auto due = packaged.find({theirs, l.NRRATA});
      if (due != packaged.end() && here.Account(due->second.KEYCONTO).isEmpty()) l.KEYCONTO.clear();
      waiting[l.IDDOC].push_back(l);
    }
    for (auto& [operation, lines] : waiting)
      if (const AgreementFault f = judge(lines, true, here.Stale(operation))) {
        if (!here.Failure().isEmpty()) return here.Failure();
        const PaymentLinePart& l = lines[size_t(qMax(f.line, 0))];
        const bool amount = f.column != QLatin1String("KEYCONTO") && f.column != QLatin1String("NRRATA");
        return PackageFault(QStringLiteral("NEWSCAD"), amount ? QStringLiteral("TOTRATA") : f.column,
                            QStringLiteral("IDDOC=%1 NRRATA=%2").arg(theirs).arg(l.NRRATA),
                            f.what + QStringLiteral(", con i pagamenti ricevuti prima del documento (movimento %1 di "
                                                    "questa ditta, elenco \"Pagamenti in attesa\")")
                                         .arg(operation));
      }
  }
  if (!here.Failure().isEmpty()) return here.Failure();
  return {};
}

}  // namespace crv
