/*
 * Fills a company database with generated entries through prepared SQLite statements and builds
 * the print choice whose dates span them. Year() does the filling on its first call and hands the
 * same company to each later caller, so changes made to it stay for the rest of the process. Read
 * `ok` before printing from it: it turns true only after the company opened and the commit
 * succeeded.
 */
#pragma once
// The year of journal entries the journal's benchmarks print: 50,000
// entries of three lines (150,000 MOVCON rows) over 2011 on 400 accounts,
// written raw into company 0001, and the trial journal of the whole year.
#include <QDate>
#include <random>
#include <sqlite3.h>

#include "printed_books.h"
#include "printing/engine/journal_print.h"

namespace crv::bench {

constexpr int kJournalEntries = 50000;
constexpr int kJournalAccounts = 400;

struct JournalYear : BookCompany {
  bool ok = false;

  JournalYear() {
    if (!Open()) return;
    sqlite3* h = db.Handle();
    // One transaction holds the accounts and the entries alike, sparing a commit for each row.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    QStringList keys;
    for (int a = 0; a < kJournalAccounts; ++a) {
      // The index spreads over the three parts, so no two accounts share a key: 123 gives
      // 11-03-04.
      const QString key = QString("%1-%2-%3").arg(10 + a / 100, 2, 10, QChar('0')).arg(1 + a / 10 % 10, 2, 10, QChar('0'))
                              .arg(1 + a % 10, 2, 10, QChar('0'));
      keys << key;
      db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')",
                 {key, "CONTO DI PROVA " + key});
    }
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKBOLL, OKPROVV, OKIVA) VALUES (?, ?, ?, 0, 0, 0)",
                       -1, &head, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, OKPROVV) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', '', 0)",
                       -1, &line, nullptr);
    // A fixed seed draws the same amounts and accounts on each run, keeping timings comparable.
    std::mt19937 random(20110615);
    const QDate start(2011, 1, 1);
    for (int e = 1; e <= kJournalEntries; ++e) {
      // Integer division keeps dates in entry order and inside the year: entry 1 adds 0 days,
      // entry 50,000 adds 364, which is 31 December.
      const QByteArray date = start.addDays(e * 365 / (kJournalEntries + 1)).toString("yyyy-MM-dd").toUtf8();
      const QByteArray description =
          e % 7 == 0 ? QByteArray("PAGAMENTO FATTURA NUMERO ") + QByteArray::number(e) +
                           " CON BONIFICO BANCARIO E COMMISSIONI DI INCASSO A CARICO"
                     : QByteArray("REGISTRAZIONE NUMERO ") + QByteArray::number(e);
      sqlite3_bind_int64(head, 1, e);
      sqlite3_bind_text(head, 2, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 3, description.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(head);
      sqlite3_reset(head);
      const double a = (1 + random() % 100000) / 100.0, b = (1 + random() % 100000) / 100.0;
      // DARE and AVERE of each line: two debits and one credit of their sum, so each entry
      // balances.
      const double amounts[3][2] = {{a, 0}, {b, 0}, {0, a + b}};
      for (int r = 0; r < 3; ++r) {
        // Drawn anew for each line, so one account may appear twice in an entry.
        const QByteArray key = keys[int(random() % keys.size())].toUtf8();
        sqlite3_bind_int64(line, 1, e);
        sqlite3_bind_int(line, 2, r + 1);
        sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 4, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(line, 5, amounts[r][0]);
        sqlite3_bind_double(line, 6, amounts[r][1]);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    ok = sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

inline JournalYear& Year() {
  static JournalYear books;
  return books;
}

inline JournalChoice TrialOfTheYear() {
  JournalChoice c;
  c.kind = 1;
  c.ANNO = "2011";
  c.DAT1 = QDate(2011, 1, 1);
  c.DAT2 = QDate(2011, 12, 31);
  c.company.name = "DITTA DI PROVA SRL";
  c.company.vatNumber = "01234567890";
  return c;
}

}  // namespace crv::bench
