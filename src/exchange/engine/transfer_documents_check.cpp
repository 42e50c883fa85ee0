#include "exchange/engine/transfer_documents_check.h"

#include <cmath>
#include <future>
#include <optional>

#include "books/paracon.h"
#include "common/dates.h"
#include "common/periods.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/stored_document_parts.h"
#include "exchange/engine/transfer_row.h"
#include "exchange/engine/transfer_table_check.h"
#include "ledger/engine/dated_columns.h"

namespace crv {

namespace {

QString Key(const QString& code) { return code.trimmed().toUpper(); }

// The package's causals, withholding codes and suppliers, by code as the
// importers compare codes.
class PackageCodes : public StoredPartsCodes {
 public:
  QHash<QString, CausalTerms> causals;
  QHash<QString, std::pair<QString, QString>> withholdingAccounts;  // RITVERS, RITSUB
  QHash<QString, std::pair<QString, QString>> suppliers;            // STATO, NOAUTOFT

  CausalTerms Causal(const QString& code) override { return causals.value(Key(code)); }
  bool CallsForSelfInvoice(qint64, const QString&, const CausalTerms& causal, const QString& supplier) override {
    const auto s = suppliers.value(Key(supplier));
    return PurchaseCallsForSelfInvoice(causal.AUTOFTCOD, s.first, s.second);
  }
  QString WithholdingAccount(const QString& code, bool purchase) override {
    const auto accounts = withholdingAccounts.value(Key(code));
    return purchase ? accounts.first : accounts.second;
  }
};

FailureText ReadCodes(TMAdoConnection& db, PackageCodes* codes) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT COD, SEGNO, TIPOOPE, IVASOSP, OKAUTOFT, SOLOALL, MODAGGPART, TIPODOC, "
                                "AUTOFTCOD FROM CAUIVA"),
                 {}, &rows))
    return PackageUnreadable(QStringLiteral("CAUIVA"), QStringLiteral("COD"), db.LastError());
  for (const QVariantList& r : rows) {
    CausalTerms c;
    c.found = true;
    c.SEGNO = r[1].toInt();
    c.TIPOOPE = r[2].toInt();
    // As the company reads a causal: no handling given is the ordinary one.
    c.IVASOSP = r[3].toInt() == 0 ? 1 : r[3].toInt();
    c.OKAUTOFT = r[4].toDouble() != 0;
    c.SOLOALL = r[5].toDouble() != 0;
    c.MODAGGPART = r[6].toInt();
    c.TIPODOC = r[7].toInt();
    c.AUTOFTCOD = r[8].toString().trimmed();
    codes->causals.insert(Key(r[0].toString()), c);
  }
  rows.clear();
  if (!db.Select(QStringLiteral("SELECT COD, STATO, NOAUTOFT FROM FORNITO"), {}, &rows))
    return PackageUnreadable(QStringLiteral("FORNITO"), QStringLiteral("COD"), db.LastError());
  for (const QVariantList& r : rows) codes->suppliers.insert(Key(r[0].toString()), {r[1].toString(), r[2].toString()});
  rows.clear();
  if (!db.Select(QStringLiteral("SELECT COD, RITVERS, RITSUB FROM CODRIT"), {}, &rows))
    return PackageUnreadable(QStringLiteral("CODRIT"), QStringLiteral("COD"), db.LastError());
  for (const QVariantList& r : rows)
    codes->withholdingAccounts.insert(Key(r[0].toString()), {r[1].toString().trimmed(), r[2].toString().trimmed()});
  return {};
}

// Ids of documents, from first to last; empty (all) when first is above last.
struct IdRange {
  qint64 first = 1, last = 0;
};

// Fewer documents than this are read in one slice.
constexpr qint64 kLeastIdsSliced = 2000;

// The lowest and highest id of the package's headers.
IdRange DocumentIds(TMAdoConnection& db) {
  IdRange range;
  bool any = false;
  for (const char* table : {"MOVIVA", "GIOCON"}) {
    QList<QVariantList> rows;
    if (!db.Select(QStringLiteral("SELECT min(IDDOC), max(IDDOC) FROM %1").arg(QLatin1String(table)), {}, &rows) ||
        rows.isEmpty() || rows[0][0].isNull())
      continue;
    const qint64 low = rows[0][0].toLongLong(), high = rows[0][1].toLongLong();
    range.first = any ? qMin(range.first, low) : low;
    range.last = any ? qMax(range.last, high) : high;
    any = true;
  }
  return any ? range : IdRange();
}

// The documents of ids (all when empty) held to the rule, each document's
// first fault as "tabella T, colonna C, riga K: what". bounded: the
// journal lines' movement counted against the package's bound as read.
PackageDocumentsCheck CheckDocuments(TMAdoConnection& received, PackageCodes& codes, const PostingYear& year,
                                     const IdRange& ids, bool bounded) {
  PackageDocumentsCheck check;
  StoredPartsReader reader(received, codes, ids.first, ids.last);
  double moved = 0;
  QString tooMuch;
  if (bounded)
    reader.lineSeen = [&](qint64 id, int idrig, double dare, double avere) {
      moved += std::fabs(dare) + std::fabs(avere);
      if (moved < kLargestPackageMovement) return true;
      tooMuch = PackageFault(QStringLiteral("MOVCON"), QStringLiteral("DARE"),
                             QStringLiteral("IDDOC=%1 IDRIG=%2").arg(id).arg(idrig),
                             QStringLiteral("movimenti del trasferimento oltre il totale ammesso (%1)")
                                 .arg(QString::number(kLargestPackageMovement, 'g', 3)));
      return false;
    };
  DocumentParts parts;
  while (reader.Next(&parts)) {
    // A document dated before the receiver's year is one it cannot take at
    // all, and the receiver's own check says so in its words (CheckTransfer):
    // its parts are held to each other in the year that holds it. One dated
    // after it is taken as this company's writers write it in its year
    // (OKFISC 0), and may come from a sender already in its own year.
    const QDate dated = parts.vat ? parts.vat->DATREG.date : parts.entry->DATREG.date;
    PostingYear holding = year;
    const bool outside = dated.isValid() && year.start.isValid() && (dated < year.start || dated > year.end);
    if (outside) {
      const FiscalYearPeriod bounds = FiscalYearBounds(FiscalYearOf(dated, year.closingMonth), year.closingMonth);
      holding.start = bounds.first;
      holding.end = bounds.last;
    }
    AgreementFault f = CheckDocumentAgreement(parts, outside && dated > year.end ? year : holding);
    if (f && outside && dated > year.end && !CheckDocumentAgreement(parts, holding)) f = AgreementFault{};
    if (f)
      check.refused.insert(parts.vat ? parts.vat->IDDOC : parts.entry->IDDOC,
                           PackageFault(f.table, f.column, f.row, f.what));
  }
  if (!tooMuch.isEmpty())
    check.packageFault = tooMuch;
  else if (const FailureText f = reader.Failure(); !f.isEmpty())
    check.packageFault = PackageUnreadable(reader.FailedTable(), QStringLiteral("IDDOC"), f);
  return check;
}

}  // namespace

PostingYear ReceiverPostingYear(TMAdoConnection& company) {
  TRecParacon paracon;
  ReadParacon(company, QStringLiteral("01"), &paracon);
  const QVariant decimals = company.SelectValue(QStringLiteral("SELECT NRDECBASE FROM PARACON WHERE COD = '01'"));
  return PostingYear::Of(paracon, decimals.isNull() ? 2 : decimals.toInt());
}

FailureText PackageDocumentsCheck::First() const {
  if (!packageFault.isEmpty()) return packageFault;
  return refused.isEmpty() ? FailureText() : FailureText(refused.first());
}

PackageDocumentsCheck CheckTransferDocuments(TMAdoConnection& received, const PostingYear& year) {
  PackageCodes codes;
  if (FailureText v = ReadCodes(received, &codes); !v.isEmpty()) return {v, {}};
  // A package whose lines move less than the bound all together is read
  // in two slices of ids at once, each on a connection of its own; the
  // lower slice's fault comes first, as in one reading.
  bool summed = false;
  const double moved =
      received.SelectValue(QStringLiteral("SELECT total(abs(DARE) + abs(AVERE)) FROM MOVCON"), {}, &summed).toDouble();
  const IdRange ids = DocumentIds(received);
  if (!summed || !(moved < kLargestPackageMovement) || ids.last - ids.first < kLeastIdsSliced)
    return CheckDocuments(received, codes, year, IdRange(), true);
  const qint64 middle = ids.first + (ids.last - ids.first) / 2;
  const QString path = received.FileName();
  std::future<std::optional<PackageDocumentsCheck>> upper = std::async(std::launch::async, [&, codes]() mutable {
    TMAdoConnection own;
    return own.Open(path) ? std::optional<PackageDocumentsCheck>(
                                CheckDocuments(own, codes, year, {middle + 1, ids.last}, false))
                          : std::nullopt;
  });
  PackageDocumentsCheck check = CheckDocuments(received, codes, year, {ids.first, middle}, false);
  std::optional<PackageDocumentsCheck> rest = upper.get();
  if (!rest) rest = CheckDocuments(received, codes, year, {middle + 1, ids.last}, false);
  if (check.packageFault.isEmpty()) check.packageFault = rest->packageFault;
  check.refused.insert(rest->refused);
  return check;
}

void SetReceiverDatedColumns(TransferRow& row, const PostingYear& year) {
  const bool vat = row.table == QLatin1String("MOVIVA");
  if (!vat && row.table != QLatin1String("GIOCON") && row.table != QLatin1String("MOVCON")) return;
  const QDate date = DateFromSql(row.Value(QStringLiteral("DATREG")));
  if (!date.isValid()) return;
  const DatedColumns dated = DatedColumnsOf(date, year.start, year.end);
  row.Set(QStringLiteral("ANNO"), dated.ANNO);
  row.Set(QStringLiteral("MESE"), dated.MESE);
  if (vat) return;
  row.Set(QStringLiteral("OKFISC"), dated.OKFISC ? -1 : 0);
  // The opening mark is the sender's, on whatever day (the package check
  // holds it to -1 or 0 and to a journal entry).
  row.Set(QStringLiteral("OKINI"), row.Value(QStringLiteral("OKINI")).toInt() == -1 ? -1 : 0);
}

}  // namespace crv
