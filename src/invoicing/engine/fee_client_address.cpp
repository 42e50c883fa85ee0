/*
 * Reads, completes and checks the address a client has in CLIENTI. The main path lays the typed
 * fields over the stored ones, writes the row only if that changed something, and then checks the
 * merged address. One table of members and captions drives both the merge and the check, so its
 * order is also the order of the names in the refusal.
 */
#include "invoicing/engine/fee_client_address.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

struct AddressField {
  QString FeeClientAddress::*field;
  const char* caption;  // as the customers' register shows it
};
// A field added here is merged and checked at once, but the SELECT, the UPDATE and their value
// lists name the columns by hand and need it too.
const AddressField kFields[] = {{&FeeClientAddress::INDANA, "Indirizzo"},
                                {&FeeClientAddress::CAP, "Cap"},
                                {&FeeClientAddress::CITTA, "Città"},
                                {&FeeClientAddress::PR, "Pr"}};

}  // namespace

Outcome ReadFeeClientAddress(CompanyContext& company, const QString& client, FeeClientAddress* address) {
  *address = FeeClientAddress();
  Prepared read(company.Connection(), QStringLiteral("SELECT INDANA, CAP, CITTA, PR FROM CLIENTI WHERE COD = ?"));
  if (!read.Query({client.trimmed()})) return Outcome::Failure(read.Error());
  if (read.Row()) {
    address->INDANA = read.Text(0).trimmed();
    address->CAP = read.Text(1).trimmed();
    address->CITTA = read.Text(2).trimmed();
    address->PR = read.Text(3).trimmed();
  }
  return Outcome::Success();
}

QStringList MissingAddressFields(const FeeClientAddress& address) {
  QStringList missing;
  for (const AddressField& f : kFields)
    if ((address.*f.field).trimmed().isEmpty()) missing << QString::fromUtf8(f.caption);
  return missing;
}

QString IncompleteAddressMessage(const QString& client, const QStringList& missing) {
  // value(0) gives an empty text for an empty list instead of failing. Three names read
  // "Indirizzo, Cap e Città": the last one is joined with " e ", the others with commas.
  QString fields = missing.value(0);
  for (int i = 1; i < missing.size(); ++i)
    fields += (i + 1 == missing.size() ? QStringLiteral(" e ") : QStringLiteral(", ")) + missing[i];
  return QStringLiteral("Indirizzo del cliente %1 incompleto: %2 %3.\nCompletarlo nella parcella o nell'Archivio "
                        "clienti (Archivi, \"G.  Clienti\").")
      .arg(client.trimmed(), missing.size() == 1 ? QStringLiteral("manca") : QStringLiteral("mancano"), fields);
}

Outcome KeepFeeClientAddress(CompanyContext& company, const QString& client, const FeeClientAddress& typed) {
  FeeClientAddress stored;
  if (Outcome r = ReadFeeClientAddress(company, client, &stored); !r) return r;
  FeeClientAddress kept = stored;
  // Only a filled field replaces the stored one, so the operator can correct an address here but
  // not blank it.
  for (const AddressField& f : kFields)
    if (!(typed.*f.field).trimmed().isEmpty()) kept.*f.field = (typed.*f.field).trimmed();
  // An unchanged address is not written, so the client's change stamp and operator stay as they
  // were.
  if (!(kept == stored)) {
    const QString now = SqlDateTime(company.Now());
    Prepared write(company.Connection(),
                   QStringLiteral("UPDATE CLIENTI SET INDANA = ?, CAP = ?, CITTA = ?, PR = ?, VAROP = ?, VARDAT = %1, "
                                  "VARWEB = ?, " CRV_CHANGED_ROW_TRANSFER_MARK " "
                                  "WHERE COD = ?")
                       .arg(NextChangeStampSql(QStringLiteral("VARDAT"), QStringLiteral("?"))));
    // The values follow the placeholders in order, including those inside the stamp and transfer
    // mark, so the statement and this list must change together.
    if (!write.Execute({kept.INDANA, kept.CAP, kept.CITTA, kept.PR.toUpper(), company.OperatorCode(), now, now, now,
                        client.trimmed()}))
      return Outcome::Failure(write.Error());
  }
  // Judges the merged address, so a gap in the typed one is no fault if the client has the field.
  // The refusal comes after the write: whether the typed fields stay depends on what the caller
  // does with its transaction.
  if (const QStringList missing = MissingAddressFields(kept); !missing.isEmpty())
    return Outcome::Failure(IncompleteAddressMessage(client, missing));
  return Outcome::Success();
}

}  // namespace crv
