#pragma once
// Another workstation saving beside a long run: its own connection (the
// program's, with its busy wait), a journal entry of three lines (with its
// year and month, as a receiver takes it) in one transaction every 100 ms,
// each save timed.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv::bench {

// A document every 100 ms from IDDOC firstId on, dated date (inside the
// company's fiscal year), on the three sub-accounts keys (debit, debit,
// credit), until told to stop (or count saves); the milliseconds each save
// took, -1 for one that failed.
inline std::vector<double> SaveEvery100Ms(const QString& path, qint64 firstId, std::atomic<bool>* stop, int count,
                                          const QString& date = QStringLiteral("2011-06-15"),
                                          const QStringList& keys = {QStringLiteral("10-01-01"),
                                                                     QStringLiteral("10-01-02"),
                                                                     QStringLiteral("10-01-03")}) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> took;
  TMAdoConnection db;
  if (!db.Open(path)) return {-1};
  for (qint64 id = firstId; (count <= 0 || int(took.size()) < count) && !(stop && *stop); ++id) {
    const auto next = Clock::now() + std::chrono::milliseconds(100);
    const auto t = Clock::now();
    bool saved = false;
    {
      NestedTransaction tx(db);
      saved = tx.Began() &&
              db.Execute("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, DESMOV, OKFISC, OKINI, OKBOLL, OKPROVV, OKIVA) "
                         "VALUES (?, ?, ?, ?, 'SALVATA DA UN''ALTRA POSTAZIONE', -1, 0, 0, 0, 0)",
                         {id, date, date.left(4), date.mid(5, 2)}) &&
              db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, "
                         "UNIPRO, OKFISC, OKINI, OKPROVV) VALUES (?1, 1, ?2, ?6, ?7, ?3, 100, 0, '', '', -1, 0, 0), "
                         "(?1, 2, ?2, ?6, ?7, ?4, 22, 0, '', '', -1, 0, 0), "
                         "(?1, 3, ?2, ?6, ?7, ?5, 0, 122, '', '', -1, 0, 0)",
                         {id, date, keys.value(0), keys.value(1), keys.value(2), date.left(4), date.mid(5, 2)}) &&
              tx.Commit();
    }
    took.push_back(saved ? std::chrono::duration<double, std::milli>(Clock::now() - t).count() : -1);
    std::this_thread::sleep_until(next);
  }
  return took;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace crv::bench
