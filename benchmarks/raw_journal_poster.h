/*
 * Writes generated journal entries straight into a company copy, giving the benchmarks a baseline
 * to time an engine against. The constructor prepares every statement once, among them one balance
 * upsert for each month with and without a centre, so that posting only binds and steps. Post cuts
 * the list into transactions and hands each entry to PostOne, which draws the id, writes the entry
 * and its lines, adds each line to the balances and ends with the flag rows. The connection and
 * the balance statements belong to the base class, which frees them after this class has freed its
 * own.
 */
#pragma once
// The raw side of the benchmarks that post journal entries: the same rows
// the journal writer stores (IDDOC drawn, GIOCON, MOVCON, SALDI and
// SALDICENTRO by relative upserts, the flag rows), by prepared sqlite3
// statements on a company copy.
#include <QDate>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <vector>

#include "raw_books.h"
#include "support/balanced_books.h"

namespace crv::bench {

class RawJournalPoster : public RawCompany {
 public:
  // okIva is GIOCON.OKIVA as the poster on the other side writes it (-1
  // from the ledger writer, 0 from the journal window's save).
  RawJournalPoster(const QString& path, const test::BookAccounts& accounts, const QDate& yearStart,
                   const QDate& yearEnd, int okIva = -1)
      : RawCompany(path), okIva_(okIva), accounts_(accounts), yearStart_(yearStart), yearEnd_(yearEnd) {
    drawId_ = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    giocon_ = Prepare(
        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, OKINI, "
        "OKWIZAR, IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, CODWIZAR, TIPOOPE, "
        "RATRISC, OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
        "VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', ?, 'SYS', ?, "
        "'SYS', ?, ?, 1, 0, '')");
    movcon_ = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, "
        "OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, 0, 0)");
    // One row for each year and flag name: later entries of the same year overwrite it instead of
    // adding another.
    flag_ = Prepare(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
        "VALUES (?, ?, '#', -1, '', ?, 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
        "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    // The centre is bound: the entry's, or "*" for the all-centres row.
    const QStringList columns = BalanceColumns();
    // Months index the array directly, so slot 0 stays null.
    for (int m = 1; m <= 12; ++m)
      for (int centre = 0; centre < 2; ++centre) {
        const QString mm = TwoDigits(m);
        // For March these are the four running totals and D03, A03, DPROG03 and APROG03. A new row
        // gets 0 in the other columns; an existing row keeps what it has there.
        const QStringList changed{"DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG", "D" + mm, "A" + mm,
                                  "DPROG" + mm, "APROG" + mm};
        QStringList values, sets;
        for (const QString& c : columns) {
          // The parameters follow the order of BalanceColumns, not of this list. The two agree,
          // and Balance binds its eight amounts in that order.
          values << (changed.contains(c) ? "?" : "0");
          if (changed.contains(c)) sets << QString("%1 = %1 + excluded.%1").arg(c);
        }
        const QString sql = centre ? QString("INSERT INTO SALDICENTRO (CODCENTRO, KEYCONTO, TIPOCONTO, %1) VALUES (?, ?, "
                                             "?, %2) ON CONFLICT (CODCENTRO, KEYCONTO) DO UPDATE SET "
                                             "TIPOCONTO = excluded.TIPOCONTO, %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "))
                                   : QString("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, %1) VALUES (?, ?, %2) "
                                             "ON CONFLICT (KEYCONTO) DO UPDATE SET TIPOCONTO = excluded.TIPOCONTO, %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "));
        balance_[centre][m] = Prepare(sql.toUtf8().constData());
      }
  }
  // Runs before the base destructor closes the connection, so no statement is left open on it.
  ~RawJournalPoster() {
    for (sqlite3_stmt* s : {drawId_, giocon_, movcon_, flag_}) sqlite3_finalize(s);
  }

  bool Post(const std::vector<test::GeneratedEntry>& entries, int perTransaction) {
    return Post(entries, perTransaction, 0, entries.size());
  }
  // Entries [from, to) of the list, its transactions of perTransaction
  // entries counted from its start (one may span two calls).
  bool Post(const std::vector<test::GeneratedEntry>& entries, int perTransaction, size_t from, size_t to) {
    // With 10 entries and perTransaction 4, BEGIN comes before entries 0, 4 and 8 and COMMIT after
    // 3, 7 and 9. A call for [0, 6) therefore leaves a transaction open that the call for [6, 10)
    // must continue on the same poster. perTransaction must be above zero.
    for (size_t i = from; i < to; ++i) {
      // IMMEDIATE takes the write lock here, so a wait for another writer falls at the start and
      // not in the middle of an entry.
      if (i % perTransaction == 0 && !Exec("BEGIN IMMEDIATE")) return false;
      if (!PostOne(entries[i])) return false;
      if ((i + 1) % perTransaction == 0 || i + 1 == entries.size())
        if (!Exec("COMMIT")) return false;
    }
    return true;
  }

 private:
  // Hides the base's Balance, which fixes the centre at "*" and knows no fiscal flag.
  bool Balance(int month, const QByteArray& centre, const QByteArray& key, int kind, double d, double a, bool fiscal) {
    for (int withCentre = 0; withCentre < 2; ++withCentre) {
      sqlite3_stmt* st = balance_[withCentre][month];
      int i = 1;
      // Only the SALDICENTRO statement starts with the centre; the running index moves the other
      // parameters along by one.
      if (withCentre) Text(st, i++, centre);
      Text(st, i++, key);
      sqlite3_bind_int(st, i++, kind);
      // Outside the fiscal year the FISC totals and the month's D and A get 0 while the PROG
      // columns still get the amount: 100 in debit dated the January after the year's end adds 100
      // to DAREPROG and DPROG01 and nothing to DAREFISC and D01.
      const double df = fiscal ? d : 0, af = fiscal ? a : 0;
      for (double v : {df, af, d, a, df, af, d, a}) sqlite3_bind_double(st, i++, v);
      if (!Run(st)) return false;
    }
    return true;
  }

  bool PostOne(const test::GeneratedEntry& e) {
    if (!Run(drawId_)) return false;
    // Read before any other insert, which could replace the connection's last row id.
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const QByteArray date = e.date.toString("yyyy-MM-dd").toUtf8();
    const QByteArray year = QByteArray::number(e.date.year());
    const QByteArray month = TwoDigits(e.date.month()).toUtf8();
    const QByteArray centre = e.centre.toUtf8();
    // An entry without a centre is stored with an empty one in GIOCON and MOVCON, but its balances
    // go to the "*" row.
    const QByteArray balanceCentre = e.centre.isEmpty() ? QByteArray("*") : centre;
    const QByteArray now = QByteArray("2011-06-15 12:00:00");
    // Both ends of the year count as inside it.
    const bool fiscal = e.date >= yearStart_ && e.date <= yearEnd_;
    sqlite3_bind_int64(giocon_, 1, iddoc);
    Text(giocon_, 2, date);
    Text(giocon_, 3, e.description.toUtf8());
    Text(giocon_, 4, year);
    Text(giocon_, 5, month);
    Text(giocon_, 6, centre);
    sqlite3_bind_int(giocon_, 7, fiscal ? -1 : 0);
    sqlite3_bind_int(giocon_, 8, okIva_);
    Text(giocon_, 9, now);
    Text(giocon_, 10, now);
    Text(giocon_, 11, now);
    if (!Run(giocon_)) return false;
    for (size_t k = 0; k < e.lines.size(); ++k) {
      const TEntryLine& l = e.lines[k];
      const QByteArray key = l.KEYCONTO.toUtf8();
      sqlite3_bind_int64(movcon_, 1, iddoc);
      sqlite3_bind_int(movcon_, 2, int(k) + 1);
      Text(movcon_, 3, date);
      Text(movcon_, 4, year);
      Text(movcon_, 5, month);
      Text(movcon_, 6, key);
      sqlite3_bind_double(movcon_, 7, l.DARE.ToDouble());
      sqlite3_bind_double(movcon_, 8, l.AVERE.ToDouble());
      Text(movcon_, 9, centre);
      sqlite3_bind_int(movcon_, 10, fiscal ? -1 : 0);
      if (!Run(movcon_)) return false;
      // Lines dated before the year are stored but reach no balance. Lines after its end do, as
      // not fiscal.
      if (e.date < yearStart_) continue;
      const bool customer = l.KEYCONTO.startsWith("C-");
      if (!Balance(e.date.month(), balanceCentre, key, customer ? 4 : 0, l.DARE.ToDouble(), l.AVERE.ToDouble(),
                   fiscal))
        return false;
      // A customer's line is added twice, to its own account as kind 4 and to the summary account
      // as kind 1. With SALDI and SALDICENTRO that makes four upserts, against two for another
      // account.
      if (customer && !Balance(e.date.month(), balanceCentre, accounts_.customerSummary.toUtf8(), 1,
                               l.DARE.ToDouble(), l.AVERE.ToDouble(), fiscal))
        return false;
    }
    // Written for every entry, even one whose lines all skipped the balances.
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"}) {
      Text(flag_, 1, year);
      Text(flag_, 2, QByteArray(name));
      Text(flag_, 3, now);
      if (!Run(flag_)) return false;
    }
    return true;
  }

  int okIva_;
  // Held by reference: the caller's accounts must outlive the poster.
  const test::BookAccounts& accounts_;
  QDate yearStart_, yearEnd_;
  sqlite3_stmt* drawId_ = nullptr;
  sqlite3_stmt* giocon_ = nullptr;
  sqlite3_stmt* movcon_ = nullptr;
  sqlite3_stmt* flag_ = nullptr;
};

}  // namespace crv::bench
