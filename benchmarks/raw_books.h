#pragma once
// What the benchmarks that match an engine's writes against raw sqlite3
// statements share: the raw side's connection to a company copy with its
// binding helpers and the balance upserts of SALDI and SALDICENTRO by
// month, and the check that two copies hold the same rows.
#include <QDate>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <initializer_list>

#include "data/ado_connection.h"

namespace crv::bench {

using Clock = std::chrono::steady_clock;

inline QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The amount columns of SALDI and SALDICENTRO.
inline QStringList BalanceColumns() {
  QStringList columns{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
  for (const char* prefix : {"D", "A", "DPROG", "APROG"})
    for (int k = 1; k <= 12; ++k) columns << QLatin1String(prefix) + TwoDigits(k);
  return columns;
}

// A company copy written by raw statements, with the pragmas of the
// program's own connections.
class RawCompany {
 public:
  explicit RawCompany(const QString& path) {
    sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=DELETE");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
  }
  RawCompany(const RawCompany&) = delete;
  RawCompany& operator=(const RawCompany&) = delete;
  // The page cache in MB, as the program sets a company's.
  bool SetCacheMb(int mb) { return Exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(mb * 1024)).constData()); }
  ~RawCompany() {
    for (auto& byCentre : balance_)
      for (sqlite3_stmt* s : byCentre) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

 protected:
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      qFatal("raw statement: %s\n%s", sqlite3_errmsg(db_), sql);
    return st;
  }
  static void Text(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
  static void Text(sqlite3_stmt* st, int i, const QString& text) { Text(st, i, text.toUtf8()); }
  static void Text(sqlite3_stmt* st, int i, const char* text) { Text(st, i, QByteArray(text)); }
  static void Date(sqlite3_stmt* st, int i, const QDate& d) { Text(st, i, d.toString("yyyy-MM-dd")); }
  static bool Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  }
  // Half away from zero, judged at four decimals as the engine's amounts.
  static double Round2(double v) {
    const qint64 raw = std::llround(v * 10000);
    return double((raw + (raw >= 0 ? 50 : -50)) / 100) / 100;
  }

  // The upserts of a document's balances, one per month, of the account
  // (SALDI) and of its all-centres row (SALDICENTRO, centre "*"), amounts
  // kept at four decimals; Balance binds them.
  void PrepareDocumentBalances() {
    const QStringList columns = BalanceColumns();
    for (int m = 1; m <= 12; ++m)
      for (int centre = 0; centre < 2; ++centre) {
        const QString mm = TwoDigits(m);
        const QStringList changed{"DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG",
                                  "D" + mm,   "A" + mm,    "DPROG" + mm, "APROG" + mm};
        QStringList values, sets;
        for (const QString& c : columns) {
          values << (changed.contains(c) ? "?" : "0");
          if (changed.contains(c)) sets << QString("%1 = round(%1 + excluded.%1, 4)").arg(c);
        }
        const QString sql = centre ? QString("INSERT INTO SALDICENTRO (CODCENTRO, KEYCONTO, TIPOCONTO, %1) VALUES ('*', "
                                             "?, ?, %2) ON CONFLICT (CODCENTRO, KEYCONTO) DO UPDATE SET %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "))
                                   : QString("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, %1) VALUES (?, ?, %2) "
                                             "ON CONFLICT (KEYCONTO) DO UPDATE SET %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "));
        balance_[centre][m] = Prepare(sql.toUtf8().constData());
      }
  }
  bool Balance(int month, const QString& key, int kind, double d, double a) {
    for (int withCentre = 0; withCentre < 2; ++withCentre) {
      sqlite3_stmt* st = balance_[withCentre][month];
      int i = 1;
      Text(st, i++, key);
      sqlite3_bind_int(st, i++, kind);
      for (double v : {d, a, d, a, d, a, d, a}) sqlite3_bind_double(st, i++, v);
      if (!Run(st)) return false;
    }
    return true;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* balance_[2][13] = {};  // [with centre][month]
};

// A table two copies must hold alike: the columns compared (audit columns
// left out, amounts rounded where the two sides may differ past four
// decimals).
struct ComparedTable {
  const char* table;
  QString columns;
};

// The balance columns rounded at four decimals, for a ComparedTable.
inline QString RoundedBalanceColumns() {
  QStringList rounded;
  for (const QString& c : BalanceColumns()) rounded << QString("round(%1, 4)").arg(c);
  return rounded.join(", ");
}

// For a table compared whole and keyed by IDDOC: the cells in which the
// first row the copies do not share differs, " (COLUMN=one/other ...)".
inline QString FirstDifferingCells(TMAdoConnection& db, const QString& table, const QString& columns) {
  if (columns != QLatin1String("*")) return QString();
  bool ok = false;
  const QVariant id =
      db.SelectValue(QString("SELECT IDDOC FROM (SELECT * FROM main.%1 EXCEPT SELECT * FROM r.%1) LIMIT 1").arg(table),
                     {}, &ok);
  if (!ok || id.isNull()) return QString();
  QList<QVariantList> one, other;
  QStringList names;
  if (!db.Select(QString("SELECT * FROM main.%1 WHERE IDDOC = ? LIMIT 1").arg(table), {id}, &one, &names) ||
      !db.Select(QString("SELECT * FROM r.%1 WHERE IDDOC = ? LIMIT 1").arg(table), {id}, &other) || one.isEmpty() ||
      other.isEmpty())
    return QString();
  QStringList cells;
  for (int c = 0; c < one.first().size() && c < other.first().size(); ++c)
    if (one.first()[c] != other.first()[c])
      cells << names.value(c) + "=" + one.first()[c].toString() + "/" + other.first()[c].toString();
  return cells.isEmpty() ? QString() : " (" + cells.join(' ') + ")";
}

// Rows the two copies do not share, as "<table>: N rows differ" (with the
// first differing row's cells) or the database's error; empty when they
// agree.
inline QString Differences(const QString& one, const QString& other, std::initializer_list<ComparedTable> tables) {
  TMAdoConnection db;
  if (!db.Open(one) || !db.Execute("ATTACH DATABASE ? AS r", {other})) return "attach: " + db.LastError();
  for (const ComparedTable& t : tables)
    for (const char* order : {"main.%1 EXCEPT SELECT %2 FROM r.%1", "r.%1 EXCEPT SELECT %2 FROM main.%1"}) {
      const QString sql =
          QString("SELECT count(*) FROM (SELECT %2 FROM " + QString(order) + ")").arg(t.table, t.columns);
      bool ok = false;
      const int n = db.SelectValue(sql, {}, &ok).toInt();
      if (!ok) return db.LastError();
      if (n) return QString("%1: %2 rows differ%3").arg(t.table).arg(n).arg(FirstDifferingCells(db, t.table, t.columns));
    }
  return QString();
}

}  // namespace crv::bench
