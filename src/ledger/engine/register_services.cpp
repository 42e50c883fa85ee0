/*
 * Small lookups and updates around the registers: the ids of the automatic operations per year,
 * the code that tells how far a document is locked, and an operator's saved register defaults. The
 * id functions share AutoOperationIdField, which turns a kind into a column of IDAUTO.
 * DocumentLockCode combines the print flags of the VAT and journal rows, then asks the VAT period
 * check about documents that are still unprinted.
 */
#include "ledger/engine/register_services.h"

#include <QRegularExpression>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/vat_period_status.h"

namespace crv {

QString AutoOperationIdField(int kind) {
  static const char* const fields[] = {
      "IDOPENRISCATT",   "IDOPENRISCPAS",   "IDOPENCLI",  "IDOPENFOR",  "IDOPENATT",   "IDOPENPAS",
      "IDCLOSERISCATT",  "IDCLOSERISCPAS",  "IDCLOSERATEIATT", "IDCLOSERATEIPAS", "IDCLOSECLI", "IDCLOSEFOR",
      "IDCLOSEATT",      "IDCLOSEPAS",      "IDCLOSECOS", "IDCLOSERIC", "IDCLOSEUTI",  "IDCLOSEAMM"};
  // Kinds 4 to 21 index the 18 names from 0: kind 4 gives IDOPENRISCATT, kind 10 gives
  // IDCLOSERISCATT and kind 21 gives IDCLOSEAMM. A new name must keep this alignment; other kinds
  // except 30 give an empty name.
  if (kind >= 4 && kind <= 21) return QLatin1String(fields[kind - 4]);
  if (kind == 30) return QStringLiteral("IDCLOSERIM");
  return QString();
}

// 0 stands for an unknown kind, a year without a row and a failed read alike.
qint64 LoadAutoOperationId(CompanyContext& company, const QString& year, int kind) {
  const QString field = AutoOperationIdField(kind);
  if (field.isEmpty()) return 0;
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM IDAUTO WHERE ANNO = ?").arg(field));
  if (!read.Query({year}) || !read.Row()) return 0;
  return read.Int(0);
}

// The year's row must already exist, because an UPDATE that matches no row still succeeds. A kind
// without a column succeeds without writing.
Outcome StoreAutoOperationId(CompanyContext& company, const QString& year, int kind, qint64 id) {
  const QString field = AutoOperationIdField(kind);
  if (field.isEmpty()) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  Prepared store(company.Connection(), QStringLiteral("UPDATE IDAUTO SET %1 = ? WHERE ANNO = ?").arg(field));
  if (!store.Execute({id, year})) return Outcome::Failure(store.Error());
  return tx.Commit();
}

// With both rows present, both printed gives "NOIVA", only the journal "NOGIO", only the VAT row
// "B" plus the register, and neither the bare register. A journal row alone gives "NOGIO" or "X";
// without a journal row the code stays empty.
Outcome DocumentLockCode(CompanyContext& company, qint64 iddoc, QString* code) {
  code->clear();
  bool vatFound = false, vatPrinted = false;
  QString tiporeg;
  QDate date;
  {
    // The row is copied into locals because the statement is released at the end of this block.
    Prepared vat(company.Connection(), QStringLiteral("SELECT OKBOLL, TIPOREG, DATREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!vat.Query({iddoc})) return Outcome::Failure(vat.Error());
    if (vat.Row()) {
      vatFound = true;
      vatPrinted = vat.Int(0) == -1;
      tiporeg = vat.Text(1).trimmed();
      date = DateFromSql(vat.Value(2));
    }
  }
  bool journalFound = false, journalPrinted = false;
  {
    Prepared journal(company.Connection(), QStringLiteral("SELECT OKBOLL FROM GIOCON WHERE IDDOC = ?"));
    if (!journal.Query({iddoc})) return Outcome::Failure(journal.Error());
    if (journal.Row()) {
      journalFound = true;
      journalPrinted = journal.Int(0) == -1;
    }
  }
  if (!vatFound) {
    if (journalFound) *code = journalPrinted ? QStringLiteral("NOGIO") : QStringLiteral("X");
    return Outcome::Success();
  }
  if (!journalFound) return Outcome::Success();
  if (vatPrinted)
    *code = journalPrinted ? QStringLiteral("NOIVA") : QStringLiteral("B") + tiporeg;
  else
    *code = journalPrinted ? QStringLiteral("NOGIO") : tiporeg;
  // Only an unprinted document of these registers still has its bare register as code here, so
  // "B1" or "NOGIO" skips the check. A consolidated period turns "2" into "C2".
  if (*code == QLatin1String("1") || *code == QLatin1String("2") || *code == QLatin1String("3")) {
    // Consolidated where its registration month or its VAT rows lie.
    if (Outcome r = CheckStoredVatLanding(company, iddoc, date); !r) {
      // Any other kind of failure is a real error, so the code is cleared and the failure is
      // passed on.
      if (r.kind() != FailureKind::Consolidated) {
        code->clear();
        return r;
      }
      *code = QStringLiteral("C") + tiporeg;
    }
  }
  return Outcome::Success();
}

bool LoadOperatorRegisterDefaults(CompanyContext& company, const QString& prefix, QString* activity,
                                  QString* section, QString* year) {
  // The prefix names columns: the callers' constants only.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  // Column names cannot be bound, so the prefix goes into the SQL text and must be a plain
  // identifier; the prefix AB reads ABCODATT, ABNRSEZ and ABANNO.
  if (!plain.match(prefix).hasMatch()) return false;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1CODATT, %1NRSEZ, %1ANNO FROM USERTMP WHERE CODOP = ?").arg(prefix));
  // The three outputs are left untouched when the function returns false.
  if (!read.Query({company.OperatorCode()}) || !read.Row()) return false;
  *activity = read.Text(0);
  *section = read.Text(1);
  *year = read.Text(2);
  return true;
}

}  // namespace crv
