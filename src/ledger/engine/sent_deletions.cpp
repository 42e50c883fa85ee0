/*
 * Judges from the FLAGTRASF marks of a document's headers whether a transfer has carried it, and
 * records its deletion in MOVCANC if so. ReadSentDocument merges the MOVIVA and GIOCON rows of one
 * IDDOC into a SentDocument, and the other two functions decide from that. The recording must run
 * while the headers still exist, since a document no longer found counts as nothing to record.
 */
#include "ledger/engine/sent_deletions.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/described_rows.h"

namespace crv {

namespace {

// The marks of a header (see SentDocument::sent).
bool WentOut(int flag) { return flag == 2 || flag == 3 || flag == 4; }

}  // namespace

Outcome ReadSentDocument(CompanyContext& company, qint64 iddoc, SentDocument* out) {
  *out = SentDocument{};
  int flag = 0;
  QVariant date;
  {
    // Read before the journal: when this row exists it supplies the description, date and stamp,
    // and GIOCON can only add its mark.
    Prepared vat(company.Connection(), QStringLiteral("SELECT COALESCE(FLAGTRASF, 0), TIPOREG, DATREG, NRDOC, NRPROT, "
                                                      "DESIVA, VARDAT FROM MOVIVA WHERE IDDOC = ?"));
    if (!vat.Query({iddoc})) return Outcome::Failure(vat.Error());
    if (vat.Row()) {
      out->found = out->vat = true;
      flag = int(vat.Int(0));
      out->TIPOREG = vat.Text(1).trimmed();
      date = vat.Value(2);
      out->NRDOC = vat.Text(3).trimmed();
      out->NRPROT = vat.Int(4);
      out->DES = vat.Text(5).trimmed();
      out->VARDAT = vat.Value(6);
    }
  }
  {
    Prepared journal(company.Connection(),
                     QStringLiteral("SELECT COALESCE(FLAGTRASF, 0), COALESCE(OKIVA, 0), DATREG, DESMOV, VARDAT "
                                    "FROM GIOCON WHERE IDDOC = ?"));
    if (!journal.Query({iddoc})) return Outcome::Failure(journal.Error());
    if (journal.Row()) {
      // A VAT document's entry is marked with it: either mark counts.
      const int own = int(journal.Int(0));
      if (!out->vat) {
        out->found = true;
        // An entry with OKIVA set but no MOVIVA row is found, yet is neither vat nor journalOnly,
        // so it is not reported as gone out or recorded.
        out->journalOnly = journal.Int(1) == 0;
        date = journal.Value(2);
        out->DES = journal.Text(3).trimmed();
        out->VARDAT = journal.Value(4);
        flag = own;
      } else if (WentOut(own) && !WentOut(flag)) {
        // With 1 on MOVIVA and 3 on GIOCON the document counts as sent; with 2 on MOVIVA the
        // journal's mark changes nothing.
        flag = own;
      }
    }
  }
  // An unknown id is no failure: found stays false and the other members keep their defaults.
  if (!out->found) return Outcome::Success();
  out->DATREG = DateFromSql(date);
  out->sent = WentOut(flag);
  return Outcome::Success();
}

Outcome DocumentWentOut(CompanyContext& company, qint64 iddoc, bool* wentOut) {
  SentDocument doc;
  if (Outcome r = ReadSentDocument(company, iddoc, &doc); !r) return r;
  *wentOut = doc.sent && (doc.vat || doc.journalOnly);
  return Outcome::Success();
}

Outcome RecordSentDeletion(CompanyContext& company, qint64 iddoc, bool journalOnly) {
  // No document has such an id, so there is nothing to look up.
  if (iddoc <= 0) return Outcome::Success();
  SentDocument doc;
  if (Outcome r = ReadSentDocument(company, iddoc, &doc); !r) return r;
  // All three cases succeed without writing, so callers may call this for every removal and need
  // not test the document first.
  if (!doc.sent || (journalOnly && doc.vat) || (!doc.vat && !doc.journalOnly)) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  DescribedRow row;
  row.table = QStringLiteral("MOVCANC");
  row.key = QStringList{QStringLiteral("IDDOC")};
  row.keyValues = {iddoc};
  // For a journal entry TIPOREG and NRDOC are empty and NRPROT is 0, because only the MOVIVA read
  // fills them.
  row.doc = {doc.vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON"), doc.TIPOREG, doc.NRDOC, doc.DES, doc.DATREG,
             doc.NRPROT};
  row.FLAGTRASF = 1;
  // The deletion is a version of its own: after the document's last, also
  // within the same second, so that a receiver never takes one for the
  // other.
  row.stamp = NextChangeStamp(DateTimeFromSql(doc.VARDAT), company.Now());
  if (Outcome r = WriteDescribedRow(company, row); !r)
    return FailureWithReason(QStringLiteral("Registrazione della cancellazione da trasferire"), r);
  return tx.Commit();
}

}  // namespace crv
