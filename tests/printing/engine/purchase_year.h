/*
 * Fills a test company's books with generated documents, all inside one transaction. Each document
 * is written in three steps that share its iddoc: the journal header, the VAT header, then the
 * account rows. The assertions return only from this helper, so a caller must check for fatal
 * failures itself.
 */
#pragma once
// A year of purchase documents for the book tests of several workstations:
// journal entries with their VAT header in section 00001/1/A, described
// "DOCUMENTO <n>", protocols 1, 2, ..., none dated `avoided`.
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/document_edits.h"

namespace crv::test {

inline void SeedPurchaseYear(CompanyContext& company, int documents, quint32 seed, const QDate& avoided = {}) {
  TMAdoConnection& db = company.Connection();
  ASSERT_TRUE(EnsurePostingIndexes(db));
  company.MutableParacon().NRDECBASE = 2;
  BookAccounts accounts;
  ASSERT_TRUE(SeedBookAccounts(db, 10, 10, &accounts));
  BalancedBookGenerator generator(accounts, QDate(2011, 1, 1), QDate(2011, 12, 31), seed);
  NestedTransaction tx(db);
  for (int n = 1; n <= documents; ++n) {
    GeneratedEntry e = generator.Next(2 + generator.Below(4));
    // A null `avoided` matches no generated date. It should not be 31 December, as the next day
    // would leave 2011 while ANNO stays '2011'.
    if (e.date == avoided) e.date = avoided.addDays(1);
    qint64 iddoc = 0;
    ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, QStringLiteral("DOCUMENTO %1").arg(n), e.centre, "", e.date);
    }));
    // Needs the iddoc set by the first edit. DESIVA holds the number of account rows as text, so
    // an entry of three lines stores "3".
    ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, DESIVA) "
                           "VALUES (?, '1', '00001', 'A', '2011', ?, ?, ?, ?)",
                           {iddoc, e.date.toString("MM"), e.date, n, QString::number(e.lines.size())}));
    ASSERT_TRUE(test::WithEdit(
        company, iddoc, [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); }));
  }
  ASSERT_TRUE(tx.Commit());
}

}  // namespace crv::test
