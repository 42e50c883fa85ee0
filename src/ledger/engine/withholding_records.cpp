/*
 * Stores the withholding of a document in COMPTER and keeps the VERSTRIB payment record made for
 * it in step. WriteCompter, DeleteCompter and SyncWithholdingPayment are the ways in; the first
 * and last leave the decision to create, update, remove or keep the record to
 * KeepWithholdingPayment. The two tables point at each other, CODVERS naming the payment record
 * and IDCOMPTER the document, so a lost code can be found again. A record with a CODF24 is not
 * changed or removed here, and the operator gets a warning instead. Messages are gathered apart
 * and handed over only after the commit.
 */
#include "ledger/engine/withholding_records.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/table_tools.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/iddoc_rows.h"
#include "data/prepared_statements.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/document_edit.h"

namespace crv {
namespace {

// Amounts and percentages travel to the database as doubles through D and come back as Currency
// through Amount.
double D(Currency c) { return c.ToDouble(); }
Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

const char* const kQuestion = "Genera scheda versamento ritenuta in archivio versamenti?";
// What the payment record's upkeep tells the operator: what it did on its
// own (done), and the records a generated F24 keeps out of its reach (to
// check by hand).
const char* const kCreated = "Scheda versamento ritenuta generata correttamente in data scadenza ";
const char* const kUpdated = "Scheda versamento ritenuta aggiornata correttamente in data scadenza ";
const char* const kRemoved = "La scheda versamento ritenuta è stata eliminata";
// Said when the withholding owes nothing any more or has no payment date; the next text is for one
// that is still owed and paid.
const char* const kKeptNotPaid = "F24 già generato non è possibile eliminare in automatico la scheda del versamento";
const char* const kKeptPaid = "F24 già generato non è possibile aggiorare in automatico la scheda del versamento";

// The order here is a contract: CompterValues lists its values and FillCompter reads its columns
// by the same positions. A column added or moved in one has to be added or moved in all three, or
// values land in the wrong fields. IDDOC is not in the list; it is handled apart as the key.
const QStringList& CompterColumns() {
  static const QStringList columns = {
      "OKMOVIVA",  "OKGIOCON",  "TIPOMOV",  "CODANA",       "DATREG",       "DES",          "ONORARI",
      "IVA",       "RIMBORSI",  "TOTFATT",  "NETTO",        "IMPIRPEF",     "IMPENASARCO",  "CPA",
      "INPS1",     "INPS2",     "TOTRIT",   "ENASARCO",     "TOTPAG",       "DATPAG",       "DATDOC",
      "NRDOC",     "SERIE",     "NRPROT",   "CODRIT",       "DATVERS",      "TOTRITVER",    "PERCIMP",
      "PERCRIT",   "PERCCPA",   "PERCENASARCO", "PERCINPS", "IMPENPALS",    "PERCENPALS",   "ENPALS",
      "MESEENASARCO", "ANNOENASARCO", "TIPOPREV", "TOTTRATT", "ENPALSDITTA", "INPSAZ",      "IMPCPA",
      "CONTOECO",  "CODVERS"};
  return columns;
}

QVariantList CompterValues(const TRecCompter& r) {
  // True is stored as -1; FillCompter takes any value other than 0 as true.
  auto yes = [](bool b) { return b ? -1 : 0; };
  return {yes(r.OKMOVIVA), yes(r.OKGIOCON), r.TIPOMOV,   r.CODANA,       r.DATREG,       r.DES,
          D(r.ONORARI),    D(r.IVA),        D(r.RIMBORSI), D(r.TOTFATT), D(r.NETTO),     D(r.IMPIRPEF),
          D(r.IMPENASARCO), D(r.CPA),       D(r.INPS1),  D(r.INPS2),     D(r.TOTRIT),    D(r.ENASARCO),
          D(r.TOTPAG),     r.DATPAG,        r.DATDOC,    r.NRDOC,        r.SERIE,        r.NRPROT,
          r.CODRIT,        r.DATVERS,       D(r.TOTRITVER), D(r.PERCIMP), D(r.PERCRIT),  D(r.PERCCPA),
          D(r.PERCENASARCO), D(r.PERCINPS), D(r.IMPENPALS), D(r.PERCENPALS), D(r.ENPALS), r.MESEENASARCO,
          r.ANNOENASARCO,  r.TIPOPREV,      D(r.TOTTRATT), D(r.ENPALSDITTA), D(r.INPSAZ), D(r.IMPCPA),
          r.CONTOECO,      r.CODVERS};
}

void FillCompter(const Prepared& q, TRecCompter& r) {
  // A running column index: each read moves it by one, so neither the statements nor the entries
  // of the amount lists below may be reordered on their own.
  int c = 0;
  r.OKMOVIVA = q.Int(c++) != 0;
  r.OKGIOCON = q.Int(c++) != 0;
  r.TIPOMOV = q.Text(c++);
  r.CODANA = q.Text(c++);
  r.DATREG = DateFromSql(q.Value(c++));
  r.DES = q.Text(c++);
  for (Currency* a : {&r.ONORARI, &r.IVA, &r.RIMBORSI, &r.TOTFATT, &r.NETTO, &r.IMPIRPEF, &r.IMPENASARCO, &r.CPA,
                      &r.INPS1, &r.INPS2, &r.TOTRIT, &r.ENASARCO, &r.TOTPAG})
    *a = Amount(q, c++);
  r.DATPAG = DateFromSql(q.Value(c++));
  r.DATDOC = DateFromSql(q.Value(c++));
  r.NRDOC = q.Text(c++);
  r.SERIE = q.Text(c++);
  r.NRPROT = q.Text(c++);
  r.CODRIT = q.Text(c++);
  r.DATVERS = DateFromSql(q.Value(c++));
  for (Currency* a : {&r.TOTRITVER, &r.PERCIMP, &r.PERCRIT, &r.PERCCPA, &r.PERCENASARCO, &r.PERCINPS, &r.IMPENPALS,
                      &r.PERCENPALS, &r.ENPALS})
    *a = Amount(q, c++);
  r.MESEENASARCO = q.Text(c++);
  r.ANNOENASARCO = q.Text(c++);
  r.TIPOPREV = int(q.Int(c++));
  for (Currency* a : {&r.TOTTRATT, &r.ENPALSDITTA, &r.INPSAZ, &r.IMPCPA}) *a = Amount(q, c++);
  r.CONTOECO = q.Text(c++);
  r.CODVERS = q.Text(c++);
}

// Stops at the first text that does not fit its column and returns that failure. WriteCompter
// calls it before opening its transaction, so a text that is too long changes nothing.
Outcome CheckCompterWidths(const TRecCompter& r) {
  const struct {
    const char* column;
    const QString& value;
    int width;
  } texts[] = {{"TIPOMOV", r.TIPOMOV, 1},           {"CODANA", r.CODANA, 8},   {"DES", r.DES, 30},
               {"NRDOC", r.NRDOC, 8},               {"SERIE", r.SERIE, 1},     {"CODRIT", r.CODRIT, 6},
               {"MESEENASARCO", r.MESEENASARCO, 3}, {"ANNOENASARCO", r.ANNOENASARCO, 4},
               {"CONTOECO", r.CONTOECO, 8},         {"CODVERS", r.CODVERS, 4}};
  for (const auto& t : texts)
    if (Outcome w = CheckTextWidth(t.column, t.value, t.width); !w) return w;
  return Outcome::Success();
}

// The payment record's columns that follow the withholding.
void FollowWithholding(const TRecCompter& r, const QDate& due, TRecVersTrib& v) {
  // Protocol 12, number 34, series A of 30 March 2011 reads "RIT. SU FT. p 12 n. 34A del
  // 30/03/2011".
  v.DES = QStringLiteral("RIT. SU FT. p ") + r.NRPROT + QStringLiteral(" n. ") + r.NRDOC + r.SERIE +
          QStringLiteral(" del ") + DateToDMYText(r.DATDOC);
  v.DATSCAD = due;
  v.CODTRIB = r.CODRIT;
  v.DAVERS = r.TOTRIT;
  // Year and period are those of the payment to the supplier, not of the due date: paid on
  // 10/12/2011 gives 2011 and 12, although it falls due on 16/01/2012.
  v.ANNO = YearStr(r.DATPAG);
  v.PERIODO = r.DATPAG.month();
  // The link back to the document, by which RecordMadeFor finds this record when the COMPTER row
  // has lost its code.
  v.IDCOMPTER = r.IDDOC;
}

// The payment record made for the withholding of iddoc, when its row no
// longer names it (written before a withholding of 0 kept the code of a
// record its F24 holds): the one of a generated F24 first, else the last.
QString RecordMadeFor(CompanyContext& company, qint64 iddoc, FailureText* error) {
  if (iddoc <= 0) return {};
  // The comparison sorts true before false under DESC, and a null CODF24 counts as blank. Among
  // equals the highest COD wins.
  Prepared find(company.Connection(), QStringLiteral("SELECT COD FROM VERSTRIB WHERE IDCOMPTER = ? ORDER BY "
                                                     "trim(coalesce(CODF24, '')) <> '' DESC, COD DESC LIMIT 1"));
  if (!find.Query({iddoc})) {
    *error = find.Error();
    // An empty answer also means that no record was found, so the caller has to look at the error
    // before it trusts the result.
    return {};
  }
  return find.Row() ? find.Text(0).trimmed() : QString();
}

Notice Done(const char* text, const QString& more = QString()) {
  return Notice(Notice::Done, QString::fromUtf8(text) + more);
}
Notice ToCheck(const char* text) { return Notice(Notice::Warning, QString::fromUtf8(text)); }

// Looks only at the record in hand, without the database. KeepWithholdingPayment may still find an
// earlier payment record by the document's id, so a question answered with yes can end in an
// update instead of a new record.
bool CreatesPaymentRecord(const TRecCompter& r) {
  return r.TIPOMOV == "F" && r.TOTRIT > Currency() && r.DATPAG.isValid() && r.CODVERS.trimmed().isEmpty();
}

}  // namespace

QDate WithholdingDueDate(const QDate& date) {
  if (!date.isValid()) return QDate();
  const QDate next = date.addMonths(1);
  // The 16th of the month after the payment: 10/12/2011 gives 16/01/2012. A payment on 31 January
  // is safe too, since addMonths shortens the day to the end of February and the day is replaced
  // anyway.
  return QDate(next.year(), next.month(), 16);
}

Outcome LoadCompter(CompanyContext& company, qint64 iddoc, TRecCompter& record) {
  // Cleared first, so an id of 0 or a document without a withholding row succeeds with a blank
  // record, never with values left from an earlier load.
  record = TRecCompter();
  if (iddoc == 0) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM COMPTER WHERE IDDOC = ?")
                                          .arg(CompterColumns().join(QStringLiteral(", "))));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  FillCompter(read, record);
  // Not among the columns read, yet needed: KeepWithholdingPayment searches by it and writes it
  // into the payment record.
  record.IDDOC = iddoc;
  return Outcome::Success();
}

QString WithholdingPaymentQuestion(const TRecCompter& record) {
  return CreatesPaymentRecord(record) ? QString::fromUtf8(kQuestion) : QString();
}

// Hands back in code the payment code the COMPTER row should hold afterwards, empty when there is
// none; storing it is left to the caller. Nothing is created without createConfirmed, while
// updates and removals need no confirmation. A caller with a transaction of its own should pass a
// separate message list, since messages are added here before that outer commit.
Outcome KeepWithholdingPayment(CompanyContext& company, const TRecCompter& r, bool createConfirmed, QString* code,
                               Notices* messages) {
  Notices ignored;
  if (!messages) messages = &ignored;
  // Only movements of type "F" with an amount above 0 owe a payment; a negative withholding is
  // treated like one of 0.
  const bool owesPayment = r.TIPOMOV == "F" && r.TOTRIT > Currency();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QString current = r.CODVERS.trimmed();
  // A withholding back from 0, or written again after its row lost the
  // code, finds the record it had: never a second payment of one
  // withholding.
  if (current.isEmpty()) {
    FailureText error;
    current = RecordMadeFor(company, r.IDDOC, &error);
    // Going on after a failed search would take the record for missing and could create a second
    // one.
    if (!error.isEmpty()) return Outcome::Failure(error);
  }
  *code = current;
  TRecVersTrib existing;
  bool exists = false;
  // A record that could not be read is not a missing one: a second payment
  // of the withholding would follow.
  if (!current.isEmpty())
    if (Outcome read = ReadVersTrib(company, current, existing, &exists); !read) return read;
  // A withholding that no longer owes a payment (suffered, or of 0) drops
  // the record it had, as an unpaid one does; a record whose F24 was
  // generated stays, and the row keeps naming it.
  if (!owesPayment || !r.DATPAG.isValid()) {
    // The four cases here: a record with an F24 stays and is reported, one without is deleted, a
    // code without a record is dropped if nothing is owed, and kept if only the payment date is
    // missing.
    if (exists) {
      if (!existing.CODF24.trimmed().isEmpty()) {
        *messages << ToCheck(kKeptNotPaid);
      } else {
        if (Outcome d = DeleteVersTrib(company, current); !d) return d;
        *messages << Done(kRemoved);
        // The deleted record must not stay named by the row.
        code->clear();
      }
    } else if (!owesPayment) {
      code->clear();
    }
    return tx.Commit();
  }
  const QDate due = WithholdingDueDate(r.DATPAG);
  if (current.isEmpty()) {
    // Declining is no failure: the withholding is still written, with an empty payment code.
    if (!createConfirmed) return tx.Commit();
    TRecVersTrib v;
    // The code is taken inside the transaction that also writes the record. Its width of 4 is the
    // one CheckCompterWidths allows for CODVERS.
    const QString next = NextNumericCodeOn(company.Connection(), QStringLiteral("VERSTRIB"), 4);
    if (next.isEmpty()) return Outcome::Failure(QStringLiteral("Impossibile assegnare il codice del versamento"));
    FollowWithholding(r, due, v);
    v.OKAUTO = QStringLiteral("X");
    v.TIPOVERS = 4;
    if (Outcome w = WriteVersTrib(company, next, v); !w) return w;
    *messages << Done(kCreated, DateToDMYText(due));
    *code = next;
    return tx.Commit();
  }
  // The row names a record that is gone: no new one is made and the code stays as it was.
  if (!exists) return tx.Commit();
  if (!existing.CODF24.trimmed().isEmpty()) {
    *messages << ToCheck(kKeptPaid);
    return tx.Commit();
  }
  // Only what follows the withholding changes: what the operator entered
  // on the record since (payment, interest) stays.
  FollowWithholding(r, due, existing);
  // Written from the record read above, so the columns FollowWithholding does not touch go back
  // with the values they had.
  if (Outcome w = WriteVersTrib(company, current, existing); !w) return w;
  *messages << Done(kUpdated, DateToDMYText(due));
  return tx.Commit();
}

// The order matters: the stored payment code is read first, then the payment record is brought up
// to date, and the row is written last because it holds the resulting code. All of it shares one
// transaction, so the row and its payment record change together or not at all. On return the
// caller's record carries the document's id and the final code.
Outcome WriteCompter(DocumentEdit& edit, bool createConfirmed, Notices* messages, TRecCompter& record) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  record.IDDOC = iddoc;
  if (Outcome w = CheckCompterWidths(record); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  {
    // The code of the payment record is the row's: a withholding written
    // again updates the record it has, whatever code its caller held.
    Prepared read(company.Connection(), QStringLiteral("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    // A row with a blank code blanks the record's too, which sends KeepWithholdingPayment to its
    // search by document. Without a row the caller's code stands.
    if (read.Row()) record.CODVERS = read.Text(0).trimmed();
  }
  // Held back until the commit, so the operator is not told of a payment record that was then
  // undone.
  Notices said;
  QString code;
  if (Outcome r = KeepWithholdingPayment(company, record, createConfirmed, &code, &said); !r) return r;
  record.CODVERS = code;
  // Built once, at the first call, from the fixed column list.
  static const IddocRowStatements statements(QStringLiteral("COMPTER"), CompterColumns(), true);
  if (Outcome r = WriteIddocRow(company, statements, iddoc, CompterValues(record)); !r)
    return r;
  // The flag belongs to the year of the payment date, which may differ from the document's year;
  // without a payment date no flag is set.
  if (record.DATPAG.isValid())
    if (Outcome r = SetCompanyFlagBool(company, YearStr(record.DATPAG), QStringLiteral("COMPTER.TRASF"), true); !r)
      return r;
  Outcome result = tx.Commit();
  if (result && messages) *messages << said;
  return result;
}

void KeepRecordedWithholdingPayment(const TRecCompter& recorded, TRecCompter& record) {
  if (!record.DATPAG.isValid()) record.DATPAG = recorded.DATPAG;
  // Date and amount paid over are restored as a pair, and only when the new record has neither. A
  // record with an amount of 200 and no date keeps its blank date, so an entered value is not
  // mixed with a recorded one.
  if (!record.DATVERS.isValid() && record.TOTRITVER.IsZero()) {
    record.DATVERS = recorded.DATVERS;
    record.TOTRITVER = recorded.TOTRITVER;
  }
}

// Blanks only the row's side of the link. The next WriteCompter reads the blank code and looks the
// payment record up again by IDCOMPTER. It opens no transaction of its own.
Outcome ForgetWithholdingPaymentCode(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  Prepared clear(company.Connection(), QStringLiteral("UPDATE COMPTER SET CODVERS = '' WHERE IDDOC = ?"));
  if (!clear.Execute({iddoc})) return Outcome::Failure(clear.Error());
  return Outcome::Success();
}

// The payment code has to be read before the row goes, as it is how the payment record is found
// here.
Outcome DeleteCompter(DocumentEdit& edit, Notices* messages) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  Notices said;
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    const QString code = read.Row() ? read.Text(0).trimmed() : QString();
    if (!code.isEmpty()) {
      TRecVersTrib existing;
      bool exists = false;
      if (Outcome read = ReadVersTrib(company, code, existing, &exists); !read) return read;
      if (exists) {
        bool refused = false;
        // A refusal is not a failure: it comes back in refused beside a success, the payment
        // record stays, and the withholding row is still deleted below, with a warning to the
        // operator.
        if (Outcome d = DeleteVersTrib(company, code, &refused); !d) return d;
        said << (refused ? ToCheck(kVersTribF24Refusal) : Done(kRemoved));
      }
    }
  }
  if (Outcome r = DeleteIddocRow(company, "COMPTER", iddoc); !r) return r;
  Outcome result = tx.Commit();
  if (result && messages) *messages << said;
  return result;
}

// Brings the payment record up to date without writing the COMPTER row. The resulting code goes to
// out and not into the record, so the caller has to store it.
Outcome SyncWithholdingPayment(CompanyContext& company, qint64 iddoc, TRecCompter& record, bool createConfirmed,
                               QString* out, Notices* messages) {
  // Refused inside an open transaction, so that the commit below is the final one and the code
  // handed out cannot be undone by an outer rollback.
  if (company.Connection().InTransaction())
    return Outcome::Failure(QStringLiteral("Errore: transazione database aperta"));
  // With a stored document the caller's record is replaced by what the database holds; otherwise
  // it is used as handed in.
  if (iddoc > 0)
    if (Outcome r = LoadCompter(company, iddoc, record); !r) return r;
  Notices said;
  QString code;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = KeepWithholdingPayment(company, record, createConfirmed, &code, &said); !r) return r;
  Outcome result = tx.Commit();
  if (!result) return result;
  // Code and messages are handed over only after the commit; on a failure both stay as the caller
  // had them.
  if (out) *out = code;
  if (messages) *messages << said;
  return result;
}

}  // namespace crv
