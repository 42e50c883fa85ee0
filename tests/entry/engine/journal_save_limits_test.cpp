// The save of a general journal entry whose amounts would carry a balance
// past the largest one: refused with the account named, the entry saved
// before kept whole.
#include <gtest/gtest.h>

#include "common/amount_limits.h"
#include "entry/engine/journal_entry_save.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

TEST(JournalSaveLimits, AChangePastTheLargestBalanceIsRefusedAndTheSavedEntryStays) {
  CompanyContextFixture company;
  ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
  TMAdoConnection& db = company.Db();
  ASSERT_TRUE(EnsurePostingIndexes(db));
  ASSERT_TRUE(db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                         "('03-01-01', 'BANCA', 0, ''), ('60-01-01', 'SPESE VARIE', 0, '')"));
  const Currency largestLine = Currency::FromText("999999999999,99");
  const auto entryOf = [&](int lines) {
    JournalEntry e;
    e.DATREG = QDate(2011, 4, 12);
    e.DESMOV = "Versamento";
    for (int i = 0; i < lines; ++i) {
      e.lines.push_back(TEntryLine{"03-01-01", "", largestLine, Currency(), "", "", ""});
      e.lines.push_back(TEntryLine{"60-01-01", "", Currency(), largestLine, "", "", ""});
    }
    return e;
  };
  JournalEntry saved = entryOf(10);
  const Outcome first = SaveJournalEntry(company.Context(), saved);
  ASSERT_TRUE(first) << first.Message().toStdString();
  QStringList before;
  for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}) before << DumpTable(db, table);
  // The same entry with one line more of each: its old lines come off
  // first, yet the new ones pass the largest balance.
  JournalEntry changed = entryOf(11);
  changed.IDDOC = saved.IDDOC;
  const Outcome r = SaveJournalEntry(company.Context(), changed);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("Saldo del conto 03-01-01 BANCA oltre il limite di 9.999.999.999.999,99"))
      << r.Message().toStdString();
  QStringList after;
  for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}) after << DumpTable(db, table);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Currency::FromDouble(db.SelectValue("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = '03-01-01'").toDouble()),
            largestLine * 10);
}

}  // namespace
}  // namespace crv::test
