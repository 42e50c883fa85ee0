/*
 * Proposes the next sub-account code and collects the reasons that forbid deleting a ledger,
 * account, sub-account or payment type. The key and deletion tests go through one existence query,
 * which answers "used" when it cannot run, so a read error blocks the deletion as a real use
 * would. Callers therefore get both a message and a failed Outcome in that case, and should look
 * at the Outcome to tell the two apart. The coherence test works on the codes it is given and
 * reads no table.
 */
#include "ledger/engine/chart_of_accounts.h"

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/schema/ddl.h"

namespace crv {
namespace {

// Whether some row of table has column = value.
Outcome Used(TMAdoConnection& db, const QString& table, const QString& where, const QVariantList& values,
             bool* used) {
  bool ok = false;
  // Only the table name is quoted here; the condition goes into the SQL as it stands, so callers
  // must keep values out of it and pass them bound.
  const QVariant found =
      db.SelectValue("SELECT 1 FROM " + QuoteIdentifier(table) + " WHERE " + where + " LIMIT 1", values, &ok);
  // A failed query must not look like "no row found", which would let a deletion through.
  if (!ok) {
    *used = true;
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura della tabella ") + table);
  }
  *used = found.isValid() && !found.isNull();
  return Outcome::Success();
}

QString TwoDigits(qint64 n) {
  // 7 gives "07", and 104 gives "04" because only the last two digits are kept.
  const QString text = QString::number(n).rightJustified(2, QLatin1Char('0'));
  return text.right(2);
}

}  // namespace

Outcome KeyExists(TMAdoConnection& db, const QString& table, const QStringList& columns, const QStringList& values,
                  bool* exists) {
  QStringList terms;
  QVariantList bound;
  for (int i = 0; i < columns.size(); ++i) {
    terms << QuoteIdentifier(columns[i]) + " = ?";
    // A value missing at the end of the list is bound as an empty string, so a shorter list does
    // not read out of range. Columns and values must be in the same order.
    bound << values.value(i);
  }
  return Used(db, table, terms.join(QStringLiteral(" AND ")), bound, exists);
}

Outcome NextSubAccountCode(CompanyContext& company, const QString& ledger, const QString& account,
                           NextSubAccount* next) {
  QList<QVariantList> rows;
  // Descending order with one row gives the last sub-account, whose code and reclassifications are
  // both needed. If the read fails, *next is left as the caller had it.
  if (!company.Connection().Select(
          "SELECT SOTTOCONTO, CLASSE, CODFISC, RICADARE, RICAAVERE FROM SOTTOC WHERE MASTRO = ? AND CONTO = ? "
          "ORDER BY SOTTOCONTO DESC LIMIT 1",
          {ledger, account}, &rows))
    return Outcome::FailureOr(company.Connection().LastError(), QStringLiteral("Errore di lettura dei sottoconti"));
  *next = NextSubAccount();
  qint64 last = 0;
  if (!rows.isEmpty()) {
    const QVariantList& r = rows.first();
    bool number = false;
    last = r[0].toString().trimmed().toLongLong(&number);
    // A code that is not a number counts as 0, so the proposal becomes "01", but the
    // reclassifications of that row are still taken.
    if (!number) last = 0;
    next->CLASSE = r[1].toString().trimmed();
    next->CODFISC = r[2].toString().trimmed();
    next->RICADARE = r[3].toString().trimmed();
    next->RICAAVERE = r[4].toString().trimmed();
  }
  next->code = TwoDigits(last + 1);
  return Outcome::Success();
}

Outcome LedgerDeleteRefusals(CompanyContext& company, const QString& ledger, QStringList* messages) {
  messages->clear();
  // Starts as true so that the answer is a refusal unless the query proves otherwise.
  bool used = true;
  const Outcome r = Used(company.Connection(), QStringLiteral("CONTI"), QStringLiteral("MASTRO = ?"), {ledger}, &used);
  if (used) messages->append(QStringLiteral("Ci sono conti collegati non è possibile cancellare"));
  return r;
}

Outcome AccountDeleteRefusals(CompanyContext& company, const QString& ledger, const QString& account,
                              QStringList* messages) {
  messages->clear();
  bool used = true;
  const Outcome r = Used(company.Connection(), QStringLiteral("SOTTOC"), QStringLiteral("MASTRO = ? AND CONTO = ?"),
                         {ledger, account}, &used);
  if (used) messages->append(QStringLiteral("Ci sono sottoconti collegati non è possibile cancellare"));
  return r;
}

Outcome SubAccountDeleteRefusals(CompanyContext& company, const QString& key, int kind, QStringList* messages) {
  messages->clear();
  TMAdoConnection& db = company.Connection();
  Outcome first = Outcome::Success();
  auto test = [&](const char* table, const char* where, const QString& message) {
    bool used = true;
    const Outcome r = Used(db, QLatin1String(table), QLatin1String(where), {key}, &used);
    // Keeps the first read error while the later tests go on, so the caller gets every message
    // together with the error that came first.
    if (!r && first) first = r;
    // The two CODRIT tests share one text; without this check a sub-account used in both columns
    // would show it twice.
    if (used && !messages->contains(message)) messages->append(message);
  };
  // Kind selects which archive is tested: 1 customers, 2 suppliers. With other kinds the tests
  // start from the journal lines.
  if (kind == 1) test("CLIENTI", "CONTORIEP = ?", QStringLiteral("Ci sono clienti collegati non è possibile cancellare"));
  if (kind == 2)
    test("FORNITO", "CONTORIEP = ?", QStringLiteral("Ci sono fornitori collegati non è possibile cancellare"));
  test("MOVCON", "KEYCONTO = ?", QStringLiteral("Sottoconto movimentato non è possibile cancellare"));
  const QString withholding = QStringLiteral("Sottoconto utilizzato in archivio ritenute,  non è possibile cancellare");
  test("CODRIT", "RITVERS = ?", withholding);
  test("CODRIT", "RITSUB = ?", withholding);
  return first;
}

Outcome PaymentTypeDeleteRefusal(CompanyContext& company, const QString& code, QString* message) {
  message->clear();
  const struct {
    const char* table;
    const char* text;
  } uses[] = {
      {"DOCFATT", "Tipo di pagamento utilizzato in documenti emessi non è possibile cancellare"},
      {"TORDCLI", "Tipo di pagamento utilizzato in ordini clienti non è possibile cancellare"},
      {"TORDFOR", "Tipo di pagamento utilizzato in ordini fornitori non è possibile cancellare"},
  };
  for (const auto& use : uses) {
    bool used = true;
    const Outcome r = Used(company.Connection(), QLatin1String(use.table), QStringLiteral("TCODPAG = ?"), {code}, &used);
    if (used) {
      *message = QString::fromUtf8(use.text);
      // Stops at the first use, or at the first table that cannot be read: then the message is set
      // too and r carries the error.
      return r;
    }
  }
  // Reached only when all three tables were read and none uses the code.
  return Outcome::Success();
}

bool ReclassificationsCoherent(const QStringList& ordceeCodes) {
  QString seen;
  for (const QString& raw : ordceeCodes) {
    const QString code = raw.trimmed();
    if (code.isEmpty() || code.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0 ||
        code.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
      continue;
    // The first code that counts becomes the reference for the rest. "", "Z", "A1", "a1" agree,
    // since case is ignored; "A1", "B2" do not. A list with nothing to compare is coherent.
    if (seen.isEmpty())
      seen = code;
    else if (code.compare(seen, Qt::CaseInsensitive) != 0)
      return false;
  }
  return true;
}

}  // namespace crv
