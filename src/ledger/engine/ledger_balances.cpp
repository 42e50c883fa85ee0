#include "ledger/engine/ledger_balances.h"

#include <QStringList>

#include "books/company_context.h"
#include "common/amount_limits.h"
#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "data/sql_functions.h"

namespace crv {
namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// The amounts one row moves, by column group.
struct Amounts {
  Currency d, a;    // every column from the fiscal-year start on
  Currency df, af;  // fiscal-year columns
  Currency di, ai;  // opening columns
};

// The columns one update changes, in table order (the order of AddValues()
// and of the placeholders of SqlFor).
QStringList ChangedColumns(int month) {
  const QString mm = TwoDigits(month);
  return {"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG",
          "D" + mm,  "A" + mm,   "DPROG" + mm, "APROG" + mm};
}

// Binds the changed columns' amounts in table order.
void AddValues(Prepared& statement, const Amounts& x) {
  for (Currency c : {x.di, x.ai, x.df, x.af, x.d, x.a, x.df, x.af, x.d, x.a}) statement.Add(c.ToDouble());
}

// The statement texts of one (table, month), built once.
struct BalanceSql {
  QString upsert;  // a post: insert with zeros or add
  QString update;  // a delete: subtract from an existing row
};

// withCentre: SALDICENTRO (key CODCENTRO, KEYCONTO), else SALDI (KEYCONTO).
const BalanceSql& SqlFor(bool withCentre, int month) {
  static BalanceSql cache[2][13];
  BalanceSql& s = cache[withCentre ? 1 : 0][month];
  if (!s.upsert.isEmpty()) return s;
  const QString table = withCentre ? QStringLiteral("SALDICENTRO") : QStringLiteral("SALDI");
  const QStringList changed = ChangedColumns(month);
  QStringList keys = withCentre ? QStringList{"CODCENTRO", "KEYCONTO"} : QStringList{"KEYCONTO"};
  QStringList insertColumns = keys;
  insertColumns << "TIPOCONTO";
  QStringList insertValues;
  for (int i = 0; i < insertColumns.size(); ++i) insertValues << "?";
  QStringList sets{"TIPOCONTO = excluded.TIPOCONTO"};
  // The update numbers its values, each bound once and read where needed.
  int bound = 1;
  QStringList minus{"TIPOCONTO = ?1"};
  for (const QString& column : BalanceAmountColumns()) {
    insertColumns << column;
    const bool moved = changed.contains(column);
    insertValues << (moved ? "?" : "0");
    if (moved) {
      sets << column + " = " + BoundedSumSql(column, "excluded." + column, kLargestBalance.Raw());
      minus << column + " = " + BoundedSumSql(column, QStringLiteral("-?%1").arg(++bound), kLargestBalance.Raw());
    }
  }
  // Values bound in insert order: keys, TIPOCONTO, then the changed columns
  // in table order.
  s.upsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
                 .arg(table, insertColumns.join(", "), insertValues.join(", "), keys.join(", "),
                      sets.join(", "));
  QStringList where;
  for (const QString& k : keys) where << k + QStringLiteral(" = ?%1").arg(++bound);
  s.update = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, minus.join(", "), where.join(" AND "));
  return s;
}

// The refusal of a move that would carry a balance past kLargestBalance,
// naming the account (and the cost centre, when the centre's balance alone
// would pass it).
Outcome LargestBalanceRefusal(CompanyContext& company, const QString& account, const QString& centre) {
  const QString name =
      company.Connection().SelectValue(QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"), {account})
          .toString()
          .trimmed();
  QString what = QStringLiteral("Saldo del conto ") + account;
  if (!name.isEmpty()) what += QLatin1Char(' ') + name;
  if (!centre.isEmpty() && centre != QLatin1String("*")) what += QStringLiteral(" (centro ") + centre + ')';
  return Outcome::Failure(what + QStringLiteral(" oltre il limite di ") +
                          FormatAmountText(kLargestBalance, 2, true) +
                          QStringLiteral(": importi troppo grandi per tenere i saldi esatti al centesimo"));
}

bool AnyPastLargestBalance(const Amounts& x) {
  for (Currency c : {x.d, x.a, x.df, x.af, x.di, x.ai})
    if (c.Abs() > kLargestBalance) return true;
  return false;
}

// Moves the balances of one account in SALDI and SALDICENTRO. A column
// carried past kLargestBalance fails the statement: the caller's
// transaction takes back whatever the document wrote.
Outcome MoveAccount(CompanyContext& company, const QString& account, int kind, const QString& centre,
                    int month, const Amounts& x, int sign) {
  TMAdoConnection& db = company.Connection();
  // A row the upsert inserts takes the amounts as they are.
  if (sign > 0 && AnyPastLargestBalance(x)) return LargestBalanceRefusal(company, account, QString());
  // The amounts as they are: the upsert adds them, the update subtracts them.
  for (bool withCentre : {false, true}) {
    const BalanceSql& sql = SqlFor(withCentre, month);
    Prepared statement(db, sign > 0 ? sql.upsert : sql.update);
    if (sign > 0) {
      if (withCentre) statement.Add(centre);
      statement.Add(account).Add(qint64(kind));
      AddValues(statement, x);
    } else {
      statement.Add(qint64(kind));
      AddValues(statement, x);
      if (withCentre) statement.Add(centre);
      statement.Add(account);
    }
    if (!statement.Run()) {
      if (IsSumBeyondBound(statement.Error()))
        return LargestBalanceRefusal(company, account, withCentre ? centre : QString());
      return Outcome::Failure(statement.Error());
    }
  }
  return Outcome::Success();
}

// TIPOCONTO and CONTORIEP of the account; found false without a row.
struct AccountRow {
  bool found = false;
  int kind = 0;
  QString summary;
};

Outcome ReadAccount(CompanyContext& company, const QString& key, AccountRow& out) {
  out = AccountRow();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?"));
  if (!read.Query({key})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  out.found = true;
  out.kind = int(read.Int(0));
  out.summary = read.Text(1).trimmed();
  return Outcome::Success();
}

Outcome Upkeep(CompanyContext& company, const TMovconRow& row, int sign) {
  if (!company.Paracon().found)
    return Outcome::Failure(QStringLiteral("Tabella parametri contabili vuota"));
  if (!row.DATREG.isValid() || row.DATREG < company.YearStart()) return Outcome::Success();
  bool monthOk = false;
  const int month = row.MESE.trimmed().toInt(&monthOk);
  if (!monthOk || month < 1 || month > 12)
    return Outcome::Failure(QStringLiteral("Mese del rigo di giornale non valido: ") + row.MESE);
  Amounts x;
  x.d = row.DARE;
  x.a = row.AVERE;
  if (row.OKFISC) {
    x.df = row.DARE;
    x.af = row.AVERE;
  }
  if (row.OKINI) {
    x.di = row.DARE;
    x.ai = row.AVERE;
  }
  AccountRow account;
  if (Outcome r = ReadAccount(company, row.KEYCONTO, account); !r) return r;
  if (!account.found) return Outcome::Success();
  const QString centre = row.CODCENTRO.trimmed().isEmpty() ? QStringLiteral("*") : row.CODCENTRO.trimmed();
  if (Outcome r = MoveAccount(company, row.KEYCONTO, account.kind, centre, month, x, sign); !r) return r;
  if (account.summary.isEmpty()) return Outcome::Success();
  AccountRow summary;
  if (Outcome r = ReadAccount(company, account.summary, summary); !r) return r;
  const int kind = summary.found ? summary.kind : account.kind;
  return MoveAccount(company, account.summary, kind, centre, month, x, sign);
}


}  // namespace

const QStringList& BalanceAmountColumns() {
  static const QStringList columns = [] {
    QStringList c{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
    for (const char* prefix : {"D", "A", "DPROG", "APROG"})
      for (int m = 1; m <= 12; ++m) c << QLatin1String(prefix) + TwoDigits(m);
    return c;
  }();
  return columns;
}

Outcome MOVCONAfterPost(CompanyContext& company, const TMovconRow& row) {
  return Upkeep(company, row, +1);
}

Outcome MOVCONBeforeDelete(CompanyContext& company, const TMovconRow& row) {
  return Upkeep(company, row, -1);
}

}  // namespace crv
