#include "exchange/engine/transfer_payments_check.h"

#include <QHash>
#include <QSet>

#include <map>
#include <vector>

#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "entry/engine/payment_agreement.h"
#include "exchange/engine/transfer_table_check.h"

namespace crv {

namespace {

using InstalmentKey = std::pair<qint64, int>;  // IDDOC, NRRATA

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

QString Fault(const AgreementFault& f) { return PackageFault(f.table, f.column, f.row, f.what); }

// What this company holds of the sender's documents: the id each maps to
// (a document not received has none), and its lines and instalments.
class ReceiverSide {
 public:
  ReceiverSide(TMAdoConnection& company, QString sender) : db_(company), sender_(std::move(sender)) {}

  // The company's id of the sender's document; 0 when it never arrived.
  // An id kept for it while awaited counts (the payments it got wait
  // there too), and *awaited says so.
  qint64 Mapped(qint64 theirs, bool* awaited = nullptr) {
    auto it = mapped_.constFind(theirs);
    if (it == mapped_.constEnd()) {
      Prepared read(db_, QStringLiteral("SELECT DESTID, NRTRASF FROM IMP_IDDOC WHERE FILIALE = ? AND TABNAME = "
                                        "'IDDOC' AND ORIGID = ?"));
      std::pair<qint64, bool> found{0, false};
      if (!read.Query({sender_, theirs}))
        Failed(QStringLiteral("IMP_IDDOC"), read.Error());
      else if (read.Row())
        found = {qMax<qint64>(read.Int(0), 0), !read.Value(1).isNull() && read.Int(1) == 0};
      it = mapped_.insert(theirs, found);
    }
    if (awaited) *awaited = it->second;
    return it->first;
  }

  // The company's instalment of its document ours; found false when it has
  // none.
  InstalmentStanding Instalment(qint64 ours, int nrrata) {
    InstalmentStanding s;
    Prepared read(db_, QStringLiteral("SELECT KEYCONTO, TOTRATA FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
    if (ours <= 0) return s;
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

  // What the company's lines settle on its instalment (ours, nrrata), but
  // those of the operations in skipped (the company's ids).
  Currency SettledBy(qint64 ours, int nrrata, const QSet<qint64>& skipped) {
    Currency sum;
    if (ours <= 0) return sum;
    Prepared read(db_, QStringLiteral("SELECT IDDOC, PAGAMENTI, STORNI, ABBUONI, INSOLUTI FROM NEWPAGRIG WHERE "
                                      "IDDOCPART = ? AND NRRATA = ?"));
    if (!read.Query({ours, nrrata})) {
      Failed(QStringLiteral("NEWPAGRIG"), read.Error());
      return sum;
    }
    for (; read.Row(); read.Next())
      if (!skipped.contains(read.Int(0)))
        sum += Amount(read.Value(1)) + Amount(read.Value(2)) + Amount(read.Value(3)) - Amount(read.Value(4));
    return sum;
  }

  // The company's account for the sender's account key, through the
  // mappings stored; empty when there is none yet (not compared then).
  QString Account(const QString& key) {
    const QString k = key.trimmed();
    const bool customer = k.startsWith(QLatin1String("C-")), supplier = k.startsWith(QLatin1String("F-"));
    const QString map = customer ? QStringLiteral("CLIENTI") : supplier ? QStringLiteral("FORNITO") : QStringLiteral("SOTTOC");
    const QString code = customer || supplier ? k.mid(2) : k;
    Prepared read(db_, QStringLiteral("SELECT DESTCOD FROM IMP_CODICI WHERE FILIALE = ? AND TABNAME = ? AND ORIGCOD = ?"));
    if (code.isEmpty()) return {};
    if (!read.Query({sender_, map, code})) {
      Failed(QStringLiteral("IMP_CODICI"), read.Error());
      return {};
    }
    if (!read.Row()) return {};
    const QString dest = read.Text(0).trimmed();
    if (dest.isEmpty()) return {};
    return customer || supplier ? k.left(2) + dest : dest;
  }

  // The first read of the company that failed (a busy company among
  // them), as a fault: what was judged on it is not to be told.
  const FailureText& Failure() const { return failure_; }

 private:
  void Failed(const QString& table, const FailureText& error) {
    if (failure_.isEmpty())
      failure_ = ReasonWith(
          QStringLiteral("tabella %1 della ditta non leggibile").arg(table),
          error.isEmpty() ? FailureText(QStringLiteral("errore di lettura")) : error);
  }

  TMAdoConnection& db_;
  QString sender_;
  FailureText failure_;
  QHash<qint64, std::pair<qint64, bool>> mapped_;
};

}  // namespace

FailureText CheckTransferPayments(TMAdoConnection& company, TMAdoConnection& received, int amountDecimals) {
  TRecParacon paracon;
  if (ReadParacon(company, QStringLiteral("01"), &paracon) && paracon.openItemsOff) return {};
  QList<QVariantList> rows;
  // The lines, by operation.
  std::map<qint64, std::vector<PaymentLinePart>> operations;
  if (!received.Select(QStringLiteral("SELECT IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, PAGAMENTI, STORNI, ABBUONI, "
                                      "INSOLUTI FROM NEWPAGRIG ORDER BY IDDOC, NRRIG"),
                       {}, &rows))
    return PackageUnreadable(QStringLiteral("NEWPAGRIG"), QStringLiteral("IDDOC"), received.LastError());
  for (const QVariantList& r : rows)
    operations[r[0].toLongLong()].push_back({r[0].toLongLong(), r[1].toInt(), r[2].toLongLong(), r[3].toInt(),
                                             r[4].toString(), Amount(r[5]), Amount(r[6]), Amount(r[7]), Amount(r[8])});
  QList<QVariantList> headers;
  if (!received.Select(QStringLiteral("SELECT p.IDDOC, p.TIPOOPE, p.OKMOVIVA, p.TOTDOC, p.TOTINC, p.TOTPAG, "
                                      "p.TOTINSOLUTO, p.TOTSTORNI, p.ANTICIPO, EXISTS (SELECT 1 FROM MOVIVA AS m WHERE "
                                      "m.IDDOC = p.IDDOC), EXISTS (SELECT 1 FROM GIOCON AS g WHERE g.IDDOC = p.IDDOC) "
                                      "FROM NEWPAG AS p ORDER BY p.IDDOC"),
                       {}, &headers))
    return PackageUnreadable(QStringLiteral("NEWPAG"), QStringLiteral("IDDOC"), received.LastError());
  if (operations.empty() && headers.isEmpty()) return {};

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

  // The instalments the package carries, and what all its lines settle.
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
  std::map<InstalmentKey, Currency> inPackage;
  for (const auto& [id, lines] : operations)
    for (const PaymentLinePart& l : lines) inPackage[{l.IDDOCPART, l.NRRATA}] += l.Settled();

  QList<QVariantList> site;
  received.Select(QStringLiteral("SELECT SEDE FROM INFO WHERE COD = '01'"), {}, &site);
  ReceiverSide here(company, site.value(0).value(0).toString().trimmed());
  // The operations the package brings again replace the company's copies.
  QSet<qint64> replaced;
  for (const QVariantList& h : headers)
    if (const qint64 ours = here.Mapped(h[0].toLongLong()); ours > 0) replaced.insert(ours);

  for (const auto& [id, lines] : operations) {
    std::map<InstalmentKey, Currency> own;
    for (const PaymentLinePart& l : lines) own[{l.IDDOCPART, l.NRRATA}] += l.Settled();
    const InstalmentOf instalment = [&](qint64 theirs, int nrrata) -> std::optional<InstalmentStanding> {
      bool awaited = false;
      const qint64 ours = here.Mapped(theirs, &awaited);
      InstalmentStanding s;
      if (carried.contains(theirs)) {
        const auto it = packaged.find({theirs, nrrata});
        if (it != packaged.end()) s = it->second;
      } else if (ours > 0 && !awaited) {
        s = here.Instalment(ours, nrrata);
        if (!s.found) return s;
      } else {
        return std::nullopt;  // awaited: the document has not arrived
      }
      s.settledByOthers = inPackage[{theirs, nrrata}] - own[{theirs, nrrata}] + here.SettledBy(ours, nrrata, replaced);
      return s;
    };
    // A line on an instalment held here is compared on this company's
    // account names.
    std::vector<PaymentLinePart> judged = lines;
    for (PaymentLinePart& l : judged) {
      bool awaited = false;
      if (!carried.contains(l.IDDOCPART) && here.Mapped(l.IDDOCPART, &awaited) > 0 && !awaited)
        l.KEYCONTO = here.Account(l.KEYCONTO);
    }
    if (const AgreementFault f = CheckPaymentLines(judged, instalment))
      return here.Failure().isEmpty() ? FailureText(Fault(f)) : here.Failure();
  }
  if (!here.Failure().isEmpty()) return here.Failure();
  for (const QVariantList& h : headers) {
    const qint64 id = h[0].toLongLong();
    const PaymentHeaderPart header{id,          h[1].toInt(),  h[2].toInt() != 0, Amount(h[3]), Amount(h[4]),
                                   Amount(h[5]), Amount(h[6]), Amount(h[7]),      Amount(h[8])};
    const auto it = operations.find(id);
    if (const AgreementFault f = CheckPaymentTotals(
            header, it == operations.end() ? std::vector<PaymentLinePart>() : it->second, amountDecimals, true))
      return Fault(f);
  }
  return {};
}

}  // namespace crv
