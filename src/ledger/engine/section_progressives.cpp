/*
 * Keeps the PROGSEZ progressives, one row for each activity, register, section and year. A load
 * fills a record from its key and a store writes the whole record back, so a caller that changes
 * one value must have loaded the others first. RecordSectionProtocol joins the two in one
 * transaction: it looks in MOVIVA for another document holding the protocol, reads the row again,
 * raises what is higher and stores it. The journal warning is a plain load of the general
 * journal's row compared with a date.
 */
#include "ledger/engine/section_progressives.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/schema/upkeep_indexes.h"

namespace crv {

const char* const kProtocolTakenMessage = "Numero di protocollo già assegnato nel sezionale";

namespace {

// A missing row is a success with found false and leaves the record's values as they came, so the
// caller clears them beforehand. The column numbers below follow the order of the SELECT.
Outcome ReadRow(CompanyContext& company, TRecSezionali& record, bool* found) {
  *found = false;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE FROM PROGSEZ "
                               "WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ? AND ANNO = ?"));
  if (!read.Query({record.CODATT, record.TIPOREG, record.SEZ, record.ANNO})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  *found = true;
  record.NRPROT = int(read.Int(0));
  record.DATULTREG = DateFromSql(read.Value(1));
  record.STPNRPAG = int(read.Int(2));
  record.STPDATREG = DateFromSql(read.Value(3));
  record.STPNRDOC = int(read.Int(4));
  record.STPSERIE = read.Text(5);
  return Outcome::Success();
}

// Leaves the four key fields alone, because the read that follows binds them.
void ZeroValues(TRecSezionali& record) {
  record.NRPROT = 0;
  record.DATULTREG = QDate();
  record.STPNRPAG = 0;
  record.STPDATREG = QDate();
  record.STPNRDOC = 0;
  record.STPSERIE.clear();
}

}  // namespace

bool LoadProgsez(CompanyContext& company, TRecSezionali& record) {
  ZeroValues(record);
  if (record.CODATT.isEmpty() || record.TIPOREG.isEmpty() || record.SEZ.isEmpty() || record.ANNO.isEmpty())
    return false;
  // Filled but not consulted: a section without a row loads as zeros and still returns true, which
  // is how a new year starts.
  bool found = false;
  if (Outcome r = ReadRow(company, record, &found); !r) {
    company.Connection().SetLastError(r.Message());  // the reason, for a caller that reports it
    ZeroValues(record);
    return false;
  }
  return true;
}

Outcome ReadProgsez(CompanyContext& company, TRecSezionali& record) {
  ZeroValues(record);
  if (record.CODATT.isEmpty() || record.TIPOREG.isEmpty() || record.SEZ.isEmpty() || record.ANNO.isEmpty())
    return Outcome::Failure(QStringLiteral("Registro non indicato"));
  bool found = false;
  // Here the reason travels in the Outcome; LoadProgsez has only a bool to return and leaves it on
  // the connection instead.
  if (Outcome read = ReadRow(company, record, &found); !read) {
    ZeroValues(record);
    return read;
  }
  return Outcome::Success();
}

QString JournalPrintedPastWarning(CompanyContext& company, const QDate& date) {
  TRecSezionali journal;
  journal.CODATT = QStringLiteral("*");
  journal.TIPOREG = QStringLiteral("5");
  journal.SEZ = QStringLiteral("*");
  journal.ANNO = YearStr(date);
  // The day of the last print itself gives no warning: with the journal printed up to 31/03, a
  // date of 30/03 warns and 31/03 does not. A journal never printed has no valid STPDATREG and
  // gives none either.
  if (!LoadProgsez(company, journal) || !journal.STPDATREG.isValid() || date >= journal.STPDATREG) return QString();
  return QStringLiteral("Ultima stampa sul bollato effettuata fino alla data ") + DateToDMYText(journal.STPDATREG);
}

Outcome StoreProgsez(CompanyContext& company, const TRecSezionali& record) {
  // Checked before the transaction opens, so a series of four characters is refused with its field
  // and value named.
  if (record.STPSERIE.size() > 3)
    return Outcome::Failure(QStringLiteral("Valore troppo lungo per il campo STPSERIE: ") + record.STPSERIE);
  const QString now = SqlDateTime(company.Now());
  const QString op = company.OperatorCode();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // NEWOP and NEWDATA are missing from the update part, so an existing row keeps who created it
  // and when, while VAROP, VARDAT and VARWEB take the new stamp.
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, "
                                 "STPDATREG, STPNRDOC, STPSERIE, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, "
                                 "STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '') "
                                 "ON CONFLICT (CODATT, TIPOREG, SEZ, ANNO) DO UPDATE SET NRPROT = excluded.NRPROT, "
                                 "DATULTREG = excluded.DATULTREG, STPNRPAG = excluded.STPNRPAG, "
                                 "STPDATREG = excluded.STPDATREG, STPNRDOC = excluded.STPNRDOC, "
                                 "STPSERIE = excluded.STPSERIE, VAROP = excluded.VAROP, VARDAT = excluded.VARDAT, "
                                 "VARWEB = excluded.VARWEB, "
                                 CRV_CHANGED_ROW_TRANSFER_MARK));
  if (!upsert.Execute({record.CODATT, record.TIPOREG, record.SEZ, record.ANNO, record.NRPROT, record.DATULTREG,
                       record.STPNRPAG, record.STPDATREG, record.STPNRDOC, record.STPSERIE, op, now, op, now,
                       now}))
    return Outcome::Failure(upsert.Error());
  return tx.Commit();
}

Outcome RecordSectionProtocol(CompanyContext& company, const ProtocolClaim& claim, bool* taken) {
  if (taken) *taken = false;
  if (claim.CODATT.isEmpty() || claim.TIPOREG.isEmpty() || claim.SEZ.isEmpty() || claim.ANNO.isEmpty())
    return Outcome::Failure(QStringLiteral("Sezionale non indicato"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Documents without a protocol all carry 0, so they are not compared with each other.
  if (claim.NRPROT > 0) {
    Prepared other(company.Connection(),
                   QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE CODATT = ? AND TIPOREG = ? AND NRSEZ = ? "
                                  "AND ANNO = ? AND NRPROT = ? AND IDDOC <> ? LIMIT 1"));
    // The document's own IDDOC is left out, so saving it again with the number it already has is
    // no clash, whether or not its MOVIVA row is written yet.
    if (!other.Query({claim.CODATT, claim.TIPOREG, claim.SEZ, claim.ANNO, claim.NRPROT, claim.IDDOC}))
      return Outcome::Failure(other.Error());
    if (other.Row()) {
      if (taken) *taken = true;
      return Outcome::Failure(QString::fromUtf8(kProtocolTakenMessage) + QStringLiteral(": ") +
                              QString::number(claim.NRPROT));
    }
  }
  TRecSezionali row;
  row.CODATT = claim.CODATT;
  row.TIPOREG = claim.TIPOREG;
  row.SEZ = claim.SEZ;
  row.ANNO = claim.ANNO;
  bool found = false;
  // Read inside the transaction, so the comparison uses the row as it stands now and not a copy
  // the caller loaded earlier. Without a row the record's defaults stay: protocol 0 and no date.
  if (Outcome r = ReadRow(company, row, &found); !r) return r;
  // Number and date are raised separately: a row at 120 of 10/03 and a claim of 118 dated 12/03
  // give 120 and 12/03.
  const int protocol = qMax(row.NRPROT, claim.NRPROT);
  const QDate last = claim.DATREG.isValid() && (!row.DATULTREG.isValid() || claim.DATREG > row.DATULTREG)
                         ? claim.DATREG
                         : row.DATULTREG;
  // A claim that raises nothing skips the store, which would otherwise stamp the row as changed. A
  // missing row is created even for protocol 0.
  if (!found || protocol != row.NRPROT || last != row.DATULTREG) {
    // Only these two values change; the print progressives just read go back as they were, since
    // the store overwrites them all.
    row.NRPROT = protocol;
    row.DATULTREG = last;
    if (Outcome r = StoreProgsez(company, row); !r) return r;
  }
  return tx.Commit();
}

bool EnsurePostingIndexes(TMAdoConnection& connection) { return EnsureCompanyIndexes(connection); }

}  // namespace crv
