#include "exchange/engine/transfer_conflicts.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/self_invoice_in_step.h"
#include "exchange/engine/received_rows.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {



// The other side here of a linked purchase and self-invoice; 0 when none.
Outcome OtherSide(CompanyContext& company, qint64 here, bool* purchase, qint64* other) {
  *other = 0;
  *purchase = false;
  bool read = false;
  const QString reg = company.Connection()
                          .SelectValue(QStringLiteral("SELECT TRIM(TIPOREG) FROM MOVIVA WHERE IDDOC = ?"), {here}, &read)
                          .toString();
  if (!read) return FailureWithReason(QStringLiteral("MOVIVA"), company.Connection().LastError());
  *purchase = reg == QLatin1String("1");
  if (*purchase) return SelfInvoiceLinkedTo(company, here, other);
  if (reg == QLatin1String("2")) return PurchaseLinkedTo(company, here, other);
  return Outcome::Success();
}

// A held version of the document here, kept for its pair's sake (the list
// is short: a few documents wait at a time).
Outcome PairHeldFor(TMAdoConnection& db, const QString& sender, qint64 here, HeldVersion* out, bool* found) {
  *found = false;
  QList<HeldVersion> held;
  if (Outcome r = ReadHeldVersions(db, &held); !r) return r;
  for (const HeldVersion& h : held)
    if (h.sender == sender && h.here == here && h.pair) {
      *out = h;
      *found = true;
    }
  return Outcome::Success();
}

// The version the operator chose from the list: another station may have
// settled it meanwhile.
Outcome ReadListedVersion(CompanyContext& company, const QString& sender, qint64 theirs, HeldVersion* held) {
  bool found = false;
  if (Outcome r = ReadHeldVersion(company.Connection(), sender, theirs, held, &found); !r) return r;
  if (!found) return Outcome::Failure(FailureKind::Changed, QStringLiteral("Versione ricevuta non più in elenco"));
  return Outcome::Success();
}

}  // namespace

Outcome HoldReceivedVersion(CompanyContext& company, const HeldVersion& h) {
  return WriteListedDocument(
      company, kHeldVersionsTable, h,
      {QStringLiteral("TOTFATT"), QStringLiteral("OKCOPPIA"), QStringLiteral("VARRIC"), QStringLiteral("NRTRASF"),
       QStringLiteral("RIGHE")},
      {h.TOTFATT, h.pair ? -1 : 0, h.vardat.isEmpty() ? QVariant() : QVariant(h.vardat),
       h.order > 0 ? QVariant(h.order) : QVariant(), h.rows});
}

Outcome ForgetHeldVersion(CompanyContext& company, const QString& sender, qint64 theirs) {
  return ForgetListedDocument(company, kHeldVersionsTable, sender, theirs);
}

Outcome ApplyHeldVersion(CompanyContext& company, const HeldVersion& held, QStringList* told) {
  // A pair that would not stay whole is an answer, not a fault: the
  // caller's work goes on.
  NestedTransaction tx(company.Connection(), TransactionStart::Savepoint);
  if (!tx.Began()) return tx.BeginFailure();
  const QList<TransferRow> rows = HeldRowsOf(held.rows);
  if (rows.isEmpty()) return Outcome::Failure(HeldVersionName(held) + QStringLiteral(": versione ricevuta non leggibile"));
  // The other side of its pair, when the sender's version of it waits for
  // this one.
  QList<HeldVersion> written{held};
  bool purchase = false;
  qint64 other = 0;
  if (held.table == QLatin1String("MOVIVA")) {
    if (Outcome r = OtherSide(company, held.here, &purchase, &other); !r) return r;
    HeldVersion side;
    bool found = false;
    if (other > 0)
      if (Outcome r = PairHeldFor(company.Connection(), held.sender, other, &side, &found); !r) return r;
    if (found && side.theirs != held.theirs) written << side;
  }
  for (const HeldVersion& h : written)
    if (Outcome r = WriteHeldRows(company, h.here, h.theirs == held.theirs ? rows : HeldRowsOf(h.rows)); !r)
      return FailureWithReason(HeldVersionName(h), r);
  // The pair stays whole: a purchase and its self-invoice in step.
  if (held.table == QLatin1String("MOVIVA")) {
    if (Outcome r = OtherSide(company, held.here, &purchase, &other); !r) return r;
    if (other > 0) {
      bool inStep = false;
      const qint64 p = purchase ? held.here : other, s = purchase ? other : held.here;
      if (Outcome r = PairInStep(company, p, s, &inStep); !r) return r;
      QString name;
      if (Outcome r = purchase ? SelfInvoiceLinkedTo(company, held.here, &other, &name)
                               : PurchaseLinkedTo(company, held.here, &other, &name);
          !r)
        return r;
      if (!inStep)
        return Outcome::Failure(FailureKind::Refused,
                                HeldVersionName(held) + QStringLiteral(": con la versione ricevuta non sarebbe più "
                                                                       "allineato con ") +
                                    name + QStringLiteral(", che resta com'è: si applica con la nuova versione di questa"));
    }
  }
  for (const HeldVersion& h : written) {
    if (Outcome r = MapToSeenVersion(company, h, h.vardat, h.order); !r) return r;
    if (Outcome r = ForgetHeldVersion(company, h.sender, h.theirs); !r) return r;
    // The sender's version stands: a deletion of it kept here is older.
    if (Outcome r = ForgetListedDocument(company, kKeptDeletionsTable, h.sender, h.theirs); !r) return r;
    if (told) *told << HeldVersionName(h) + QStringLiteral(": applicata la versione ricevuta");
  }
  return tx.Commit();
}

Outcome KeepVersionHere(CompanyContext& company, const QString& sender, qint64 theirs) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  HeldVersion held;
  if (Outcome r = ReadListedVersion(company, sender, theirs, &held); !r) return r;
  bool read = false;
  const bool here = company.Connection()
                        .SelectValue(QStringLiteral("SELECT count(*) FROM GIOCON WHERE IDDOC = ?"), {held.here}, &read)
                        .toInt() > 0;
  if (!read) return FailureWithReason(QStringLiteral("GIOCON"), company.Connection().LastError());
  if (here) {
    // Changed again: it goes with the next export.
    DocumentEdit edit(company, held.here, BookContent::None);
    if (!edit.Opened()) return edit.Refusal();
    if (Outcome r = edit.Close(); !r) return r;
  } else {
    // Deleted here: the deletion goes again.
    Prepared again(company.Connection(),
                   QStringLiteral("UPDATE MOVCANC SET FLAGTRASF = %1, VAROP = ?, VARDAT = %2 WHERE IDDOC = ?")
                       .arg(int(kMarkNew))
                       .arg(NextChangeStampSql(QStringLiteral("VARDAT"), QStringLiteral("?"))));
    if (!again.Execute({company.OperatorCode(), SqlDateTime(company.Now()), SqlDateTime(company.Now()), held.here}))
      return FailureWithReason(QStringLiteral("MOVCANC"), again.Error());
  }
  if (Outcome r = MapToSeenVersion(company, held, held.vardat, held.order); !r) return r;
  if (Outcome r = ForgetHeldVersion(company, sender, theirs); !r) return r;
  return tx.Commit();
}

Outcome TakeReceivedVersion(CompanyContext& company, const QString& sender, qint64 theirs, QStringList* told) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  HeldVersion held;
  if (Outcome r = ReadListedVersion(company, sender, theirs, &held); !r) return r;
  // The version here goes as its state allows now (printed, another
  // operator changing it: kept).
  DocumentEdit edit(company, held.here, BookContent::Both);
  if (!edit.Opened()) return edit.Refusal();
  QStringList written;
  if (Outcome r = ApplyHeldVersion(company, held, &written); !r) return r;
  // A deletion of it not sent yet is withdrawn (one sent is the sender's
  // to settle: it keeps the document, which this site sends again).
  Prepared withdraw(company.Connection(), QStringLiteral("DELETE FROM MOVCANC WHERE IDDOC = ? AND COALESCE(FLAGTRASF, 0) < ?"));
  if (!withdraw.Execute({held.here, int(kMarkSent)})) return FailureWithReason(QStringLiteral("MOVCANC"), withdraw.Error());
  // The choice travels back as this site's version.
  if (Outcome r = edit.Close(); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  if (told) *told = written;
  return Outcome::Success();
}

QString HeldVersionsNote(int count) {
  return QStringLiteral("Documenti variati in entrambe le sedi: %1 versioni ricevute in attesa di scelta (menu "
                        "Trasferimento, \"Documenti variati in entrambe le sedi\")")
      .arg(count);
}

namespace {

// "totale 1.221,22 - V1": a VAT document by its total, a journal entry by
// what its lines move; and its description.
QString VersionText(bool vat, double total, const QString& description) {
  const QString amount = FormatAmountText(Currency::FromDouble(total), 2, true);
  return (vat ? QStringLiteral("totale ") : QStringLiteral("importo ")) + amount +
         (description.isEmpty() ? QString() : QStringLiteral(" - ") + description);
}

}  // namespace

Outcome DescribeBothVersions(TMAdoConnection& company, const HeldVersion& held, QString* here, QString* received) {
  const bool vat = held.table == QLatin1String("MOVIVA");
  QList<QVariantList> rows;
  const QString sql = vat ? QStringLiteral("SELECT TOTFATT, TRIM(DESIVA) FROM MOVIVA WHERE IDDOC = ?")
                          : QStringLiteral("SELECT (SELECT total(DARE) FROM MOVCON WHERE IDDOC = g.IDDOC), TRIM(DESMOV) "
                                           "FROM GIOCON AS g WHERE IDDOC = ?");
  if (!company.Select(sql, {held.here}, &rows)) return FailureWithReason(held.table, company.LastError());
  *here = rows.isEmpty() ? QStringLiteral("eliminato in questa sede")
                         : VersionText(vat, rows[0][0].toDouble(), rows[0][1].toString());
  double total = held.TOTFATT;
  if (!vat) {
    total = 0;
    for (const TransferRow& row : HeldRowsOf(held.rows))
      if (row.table == QLatin1String("MOVCON")) total += row.Value(QStringLiteral("DARE")).toDouble();
  }
  *received = VersionText(vat, total, held.DES);
  return Outcome::Success();
}

QString HeldVersionName(const HeldVersion& held) {
  const QString date = DateToDMYText(held.DATREG);
  if (held.table == QLatin1String("MOVIVA"))
    return held.NRDOC.isEmpty() ? QStringLiteral("Documento iva del %1").arg(date)
                                : QStringLiteral("Documento iva n. %1 del %2").arg(held.NRDOC, date);
  return QStringLiteral("Movimento contabile del %1 \"%2\"").arg(date, held.DES);
}

}  // namespace crv
