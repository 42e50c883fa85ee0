#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <random>

#include "ledger/engine/journal_rows.h"

namespace crv {
class TMAdoConnection;
}

namespace crv::test {

// A random but balanced book for the posting engine's tests, tools and
// benchmarks: a chart of sub-accounts, customers with a summary account and
// cost centres, and a generator of journal entries that always balance.

struct BookAccounts {
  QStringList subAccounts;   // "MM-CC-SS", DESCONTI TIPOCONTO 0
  QStringList customers;     // "C-" + code, DESCONTI TIPOCONTO 4 with the summary account
  QString customerSummary;   // "20-01-01", TIPOCONTO 1
  QStringList centres;       // cost centres of CENTRI
};

// Writes the chart into the company database in one transaction: SOTTOC,
// CLIENTI, CENTRI and their DESCONTI rows. False on a database error.
bool SeedBookAccounts(TMAdoConnection& db, int subAccounts, int customers, BookAccounts* out);
// The chart seeded earlier, read back (for a second process).
bool LoadBookAccounts(TMAdoConnection& db, BookAccounts* out);

// One generated entry.
struct GeneratedEntry {
  QDate date;
  QString description;
  QString centre;           // empty: no cost centre
  TEntryLines lines;
  Currency total;           // debit total = credit total
};

// Entries of lineCount lines: one on a random customer, the others on
// random sub-accounts with random sides and amounts, the customer's line
// balancing them; the centre random or blank; the date anywhere in the
// fiscal year, or (with outsideShare above 0) sometimes in the year before
// or after it.
class BalancedBookGenerator {
 public:
  BalancedBookGenerator(const BookAccounts& accounts, const QDate& yearStart, const QDate& yearEnd,
                        quint32 seed, double outsideShare = 0.0);
  GeneratedEntry Next(int lineCount = 4);
  // A random index below n.
  int Below(int n);

 private:
  const BookAccounts& accounts_;
  QDate yearStart_, yearEnd_;
  double outsideShare_;
  std::mt19937 random_;
  int counter_ = 0;
};

// The ledger balances that the journal implies, recomputed by plain SQL
// from MOVCON and DESCONTI, compared with SALDI and SALDICENTRO at four
// decimals (rows only one side has count as zeros). The differences found,
// empty when the books agree; a failed query is reported as one.
QStringList CompareBalancesWithJournal(TMAdoConnection& db, const QDate& yearStart);

// The journal lines of a document as "KEYCONTO DARE AVERE" in line order,
// from MOVCON, or from lines built and not written: two ways of posting the
// same document compare alike line by line.
QStringList JournalLinesText(TMAdoConnection& db, qint64 iddoc);
QStringList JournalLinesText(const TEntryLines& lines);

// Every row of a table in a fixed order, as text (a dump to compare before
// and after a rolled-back write).
QStringList DumpTable(TMAdoConnection& db, const QString& table);

}  // namespace crv::test
