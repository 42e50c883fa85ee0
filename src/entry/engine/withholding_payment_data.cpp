/*
 * Checks and saves the payment data of a document's withholding without overwriting what someone
 * else changed in the meantime. The caller keeps a snapshot of the row as it was shown and hands
 * it back when saving. Inside the transaction the stored row is held against that snapshot, then
 * the record is written and the transaction committed. A refusal at any point returns before the
 * commit.
 */
#include "entry/engine/withholding_payment_data.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "data/row_as_seen.h"
#include "entry/engine/document_parts.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

const char* const kWithholdingReadFailed = "Errore durante lettura dati ritenuta";

// Date and amount must be given together or both left out; an empty result means the data is
// acceptable.
QString CheckWithholdingPaymentData(const WithholdingPaymentData& data) {
  if (data.DATVERS.isValid() && data.TOTRITVER.IsZero()) return QStringLiteral("Indicare l'importo versato");
  if (!data.DATVERS.isValid() && !data.TOTRITVER.IsZero()) return QStringLiteral("Indicare la data del versamento");
  return {};
}

Currency ProposedWithholdingPaid(const QDate& paymentDate, Currency withholding) {
  return paymentDate.isValid() ? withholding : Currency();
}

namespace {

Outcome ReadWithData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data, TRecCompter& r) {
  if (iddoc <= 0) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  if (Outcome read = LoadCompter(company, iddoc, r); !read) return read;
  // A load can succeed without finding the row, so the id is compared to tell a missing
  // withholding from a real one.
  if (r.IDDOC != iddoc) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  r.DATPAG = data.DATPAG;
  r.DATVERS = data.DATVERS;
  r.TOTRITVER = data.TOTRITVER;
  return Outcome::Success();
}

WithholdingPaymentData PaymentDataOf(const TRecCompter& r) { return {r.DATPAG, r.DATVERS, r.TOTRITVER}; }

// An invalid date becomes a null value, so an empty date is compared with the column as NULL.
QVariant DateValue(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

// The row as seen, with the payment data among its columns when the
// operator's save rests on them.
RowAsSeen WithholdingRow(qint64 iddoc, const WithholdingAsSeen& seen, bool withPaymentData, const TRecCompter& record) {
  RowAsSeen row;
  row.table = QStringLiteral("COMPTER");
  row.keyColumns = QStringList{QStringLiteral("IDDOC")};
  row.keyValues = QVariantList{iddoc};
  // TOTRIT is among the compared columns in every case, since the payment refers to that amount.
  row.columns = QStringList{QStringLiteral("TOTRIT")};
  row.values = QVariantList{seen.TOTRIT.ToDouble()};
  if (withPaymentData) {
    row.columns << QStringLiteral("DATPAG") << QStringLiteral("DATVERS") << QStringLiteral("TOTRITVER");
    row.values << DateValue(seen.data.DATPAG) << DateValue(seen.data.DATVERS) << seen.data.TOTRITVER.ToDouble();
  }
  row.found = seen.found;
  if (!row.found) row.values.clear();
  // With nothing seen, the number and date come from the record, so the message can still name the
  // document.
  const QString number = seen.found ? seen.NRDOC : record.NRDOC.trimmed();
  const QDate date = seen.found ? seen.DATDOC : record.DATDOC;
  row.name = QStringLiteral("la ritenuta del documento");
  if (!number.isEmpty()) row.name += QLatin1Char(' ') + number;
  if (date.isValid()) row.name += QStringLiteral(" del ") + DateToDMYText(date);
  return row;
}

// Holds record to the row as seen, inside the caller's transaction: the
// refusal of a changed row, or record with the payment data it is to write.
Outcome HoldToSeen(CompanyContext& company, qint64 iddoc, const WithholdingAsSeen& seen, TRecCompter& record) {
  // Suppose 100 was shown as paid and another user has since stored 200. If the operator typed
  // 150, the payment columns are compared too and the save is refused. If the operator left 100,
  // they are not compared, and the stored 200 is copied into the record below.
  const bool paymentChanged = !(PaymentDataOf(record) == seen.data);
  if (Outcome r = CheckRowAsSeen(company.Connection(), WithholdingRow(iddoc, seen, paymentChanged, record)); !r)
    return r;
  // A changed payment is written as typed; with no row seen there are no stored values to keep.
  if (paymentChanged || !seen.found) return Outcome::Success();
  // Left as seen: what the company holds now is kept.
  TRecCompter stored;
  if (Outcome read = LoadCompter(company, iddoc, stored); !read) return read;
  record.DATPAG = stored.DATPAG;
  record.DATVERS = stored.DATVERS;
  record.TOTRITVER = stored.TOTRITVER;
  return Outcome::Success();
}

}  // namespace

// A record without a valid id gives a snapshot with found false, which stands for no withholding
// shown.
WithholdingAsSeen WithholdingSeenIn(const TRecCompter& loaded) {
  if (loaded.IDDOC <= 0) return {};
  return {true, loaded.TOTRIT, PaymentDataOf(loaded), loaded.NRDOC.trimmed(), loaded.DATDOC};
}

// The check comes before the write and in the same transaction, so it judges the row about to be
// replaced. The caller's record may come back with the stored payment data in place of its own.
Outcome WriteWithholdingAsSeen(DocumentEdit& edit, const WithholdingAsSeen& seen, bool createConfirmed,
                               Notices* messages, TRecCompter& record) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome held = HoldToSeen(company, iddoc, seen, record); !held) return held;
  if (Outcome w = WriteCompter(edit, createConfirmed, messages, record); !w) return w;
  return tx.Commit();
}

// Only reads: the typed data is laid over the stored record in memory to form the question. The
// text is cleared first, so a failure leaves none behind.
Outcome WithholdingPaymentDataQuestion(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                       QString* question) {
  question->clear();
  TRecCompter r;
  if (Outcome read = ReadWithData(company, iddoc, data, r); !read) return read;
  *question = WithholdingPaymentQuestion(r);
  return Outcome::Success();
}

Outcome SaveWithholdingPaymentData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                   bool createConfirmed, Notices* messages, QString* codvers,
                                   const WithholdingAsSeen& shown) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // A part of its document no book shows.
  DocumentEdit edit(company, iddoc, BookContent::None);
  if (!edit.Opened()) return edit.Refusal();
  TRecCompter r;
  if (iddoc > 0)
    if (Outcome read = LoadCompter(company, iddoc, r); !read) return read;
  const bool there = iddoc > 0 && r.IDDOC == iddoc;
  // A missing row that was never shown is a plain read failure. One that was shown goes on to the
  // comparison, which can report it as deleted.
  if (!there && !shown.found) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  r.DATPAG = data.DATPAG;
  r.DATVERS = data.DATVERS;
  r.TOTRITVER = data.TOTRITVER;
  // A row deleted since it was shown is told as such.
  if (Outcome held = HoldToSeen(company, iddoc, shown, r); !held) return held;
  // Stops here if the comparison let a missing row through, since there is nothing to write to.
  if (!there) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  // Asked after HoldToSeen, because that may have replaced the payment data, and the agreement
  // must concern what is really written.
  if (Outcome agreed = AgreeStoredAtWrite(company, iddoc, WithholdingWritten(r)); !agreed) return agreed;
  Notices said;
  // The row's dates, the payment record and CODVERS go together.
  if (Outcome w = WriteCompter(edit, createConfirmed, &said, r); !w) return w;
  // The edit is closed before the commit, so a failure to close still prevents the save.
  if (Outcome s = edit.Close(); !s) return s;
  Outcome done = tx.Commit();
  if (!done) return done;
  // Messages and CODVERS reach the caller only after the commit, so nothing is reported for a save
  // that failed. Either pointer may be null.
  if (messages) *messages << said;
  if (codvers) *codvers = r.CODVERS;
  return done;
}

}  // namespace crv
