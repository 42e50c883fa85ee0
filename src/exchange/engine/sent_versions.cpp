/*
 * Records which document versions went out to which site and answers questions about those sends.
 * RecordSentVersions fills MOVINVII by joining the headers of the attached transfer with the
 * company's own, so it needs that database attached as sent and the marks already set. The other
 * queries read the table back: LastSentVersion and WasSentWith build their answers on the list
 * SentVersionsOf returns, while AnySentTo asks the table directly.
 */
#include "exchange/engine/sent_versions.h"

#include <algorithm>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

QString DestinationSite(int kind, const QString& ownSite) {
  // For kind 2 the head office sends to the accountant's site and a different site sends to the
  // head office. A kind without a case of its own goes to the head office.
  switch (TransferKindOf(kind).kind) {
    case 2:
      return ownSite.trimmed() == QLatin1String(kHeadOfficeSite) ? QString::fromLatin1(kAccountantSite)
                                                                : QString::fromLatin1(kHeadOfficeSite);
    case 4:
      return {};
    default:
      return QString::fromLatin1(kHeadOfficeSite);
  }
}

Outcome RecordSentVersions(TMAdoConnection& company, int kind, int number, qint64 from, qint64 to) {
  // Without a positive package number there is nothing to record the send under, and that is not a
  // failure.
  if (number <= 0) return Outcome::Success();
  // The sender's site is read from the transfer that went out, not from the company's own tables.
  const QString own = company.SelectValue(QStringLiteral("SELECT SEDE FROM sent.INFO WHERE COD = '01'")).toString();
  const QString site = DestinationSite(kind, own);
  // Kind 4 sends back what came from one site: each document goes to the
  // site it came from.
  const QString destination =
      site.isEmpty() ? QStringLiteral("(SELECT o.FILIALE FROM main.IMP_IDDOC AS o WHERE o.TABNAME = 'IDDOC' AND "
                                      "o.DESTID = s.IDDOC ORDER BY o.FILIALE LIMIT 1)")
                     : QStringLiteral("?2");
  // What took the mark: the header as it went out (a document changed
  // meanwhile was not marked, and is not recorded).
  const QString insert = QStringLiteral(
      "INSERT OR REPLACE INTO main.MOVINVII (IDDOC, FILIALE, NRTRASF, TABNAME, VARDAT) SELECT s.IDDOC, %1, ?1, '%2', "
      "s.VARDAT FROM sent.%2 AS s JOIN main.%2 AS m ON m.IDDOC = s.IDDOC WHERE s.IDDOC BETWEEN ?4 AND ?5 AND m.FLAGTRASF "
      "= ?3%3 AND %1 IS NOT NULL");
  // A journal header with OKIVA set is left out of the GIOCON statement, as the MOVIVA one covers
  // VAT documents.
  QStringList statements = {
      insert.arg(destination, QStringLiteral("MOVIVA"), QString()),
      insert.arg(destination, QStringLiteral("GIOCON"), QStringLiteral(" AND COALESCE(s.OKIVA, 0) = 0")),
  };
  if (HasTableIn(company, QStringLiteral("sent"), QString::fromLatin1(kDeletionsTable)))
    statements << insert.arg(destination, QString::fromLatin1(kDeletionsTable), QString());
  // Bound by position to ?1 up to ?5. For kind 4 the site is empty and the statement has no ?2,
  // yet its place must stay filled so that the later numbers keep their values.
  const QVariantList params = {number, site, TransferKindOf(kind).sentMark, from, to};
  for (const QString& sql : statements) {
    Prepared record(company, sql);
    if (!record.Execute(params))
      return FailureWithReason(QStringLiteral("MOVINVII"), record.Error());
  }
  return Outcome::Success();
}

Outcome SentVersionsOf(TMAdoConnection& company, qint64 here, const QString& site, QList<SentVersion>* out) {
  out->clear();
  Prepared read(company, QStringLiteral("SELECT VARDAT, NRTRASF FROM MOVINVII WHERE IDDOC = ? AND FILIALE = ? ORDER BY "
                                        "NRTRASF DESC"));
  if (!read.Query({here, site.trimmed()})) return FailureWithReason(QStringLiteral("MOVINVII"), read.Error());
  for (; read.Row(); read.Next()) out->append(SentVersion{true, read.Text(0), read.Int(1)});
  // The loop ends alike after the last row and on a failed read, so the error is checked before
  // the list is taken as complete.
  if (!read.Error().isEmpty()) return FailureWithReason(QStringLiteral("MOVINVII"), read.Error());
  return Outcome::Success();
}

Outcome LastSentVersion(TMAdoConnection& company, qint64 here, const QString& site, SentVersion* out) {
  // The list comes by descending NRTRASF, so its first entry is the latest send; an empty list
  // gives a default SentVersion, with found false.
  QList<SentVersion> sent;
  if (Outcome r = SentVersionsOf(company, here, site, &sent); !r) return r;
  *out = sent.isEmpty() ? SentVersion{} : sent.front();
  return Outcome::Success();
}

Outcome WasSentWith(TMAdoConnection& company, qint64 here, const QString& site, const QString& stamp, bool* sent,
                    bool* recorded) {
  QList<SentVersion> versions;
  if (Outcome r = SentVersionsOf(company, here, site, &versions); !r) return r;
  *recorded = !versions.isEmpty();
  *sent = std::any_of(versions.cbegin(), versions.cend(),
                      [&](const SentVersion& v) { return stamp.isEmpty() || SameStamp(v.vardat, stamp); });
  return Outcome::Success();
}

Outcome AnySentTo(TMAdoConnection& company, const QString& site, bool* any) {
  *any = false;
  bool has = false;
  // A company without the MOVINVII table has no recorded sends: the answer is false, and the call
  // succeeds.
  if (Outcome r = CompanyHasTable(company, QStringLiteral("MOVINVII"), &has); !r || !has) return r;
  bool read = false;
  *any = company.SelectValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM MOVINVII WHERE FILIALE = ?)"), {site.trimmed()},
                             &read)
             .toInt() != 0;
  if (!read) return FailureWithReason(QStringLiteral("MOVINVII"), company.LastError());
  return Outcome::Success();
}

bool SameStamp(const QString& a, const QString& b) {
  // Equal texts are enough, two empty ones included. Otherwise both must parse as dates, so two
  // different unreadable texts are never the same.
  if (a.trimmed() == b.trimmed()) return true;
  const QDateTime x = DateTimeFromSql(a), y = DateTimeFromSql(b);
  return x.isValid() && y.isValid() && x == y;
}

}  // namespace crv
