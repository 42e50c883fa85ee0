/*
 * Checks that a journal filter returns the ids of the matching entries, each once and by date. The
 * fixture saves three balanced entries through the real save, and one table of filters then runs
 * against them. The cases only read, so they can share the same entries.
 */
#include "entry/engine/journal_filter.h"

#include <gtest/gtest.h>

#include "entry/engine/journal_entry_save.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

class JournalFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(company_.Db()));
    ASSERT_TRUE(company_.Db().Execute(
        "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('10-01-01', 'CASSA', 0, ''), "
        "('60-01-01', 'SPESE', 0, ''), ('60-01-02', 'CANCELLERIA', 0, '')"));
    // Saved out of date order; the second entry has two lines on the cash.
    ids_[2] = Save(QDate(2011, 5, 3), "Pagamento \"urgente\" 50%", "A1",
                   {{"60-01-01", 30, 0}, {"10-01-01", 0, 10}, {"10-01-01", 0, 20}});
    ids_[0] = Save(QDate(2011, 2, 1), "Spese cancelleria", "", {{"60-01-02", 10, 0}, {"10-01-01", 0, 10}});
    // This entry never touches the cash, so a filter on 10-01-01 must skip it and return entries 0
    // and 2.
    ids_[1] = Save(QDate(2011, 3, 9), "Spese varie", "B2", {{"60-01-01", 10, 0}, {"60-01-02", 0, 10}});
  }
  struct Line {
    const char* key;
    double dare, avere;
  };
  // Returns the id that the save writes into the entry. A failed save is reported with EXPECT,
  // because ASSERT cannot be used in a function that returns a value.
  qint64 Save(const QDate& date, const QString& description, const QString& centre, std::initializer_list<Line> lines) {
    JournalEntry e;
    e.DATREG = date;
    e.DESMOV = description;
    e.CODCENTRO = centre;
    for (const Line& l : lines)
      e.lines.push_back({l.key, "", Currency::FromDouble(l.dare), Currency::FromDouble(l.avere), "", "", ""});
    const Outcome r = SaveJournalEntry(company_.Context(), e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return e.IDDOC;
  }
  CompanyContextFixture company_;
  // Indexed by date, not by order of saving: February, March, May.
  qint64 ids_[3] = {};
};

TEST_F(JournalFilterTest, ListsEachMatchingEntryOnceInDateOrder) {
  struct Case {
    const char* name;
    JournalFilter filter;
    QList<int> entries;  // indexes into ids_
  };
  // The filter's fields run account, centre, description pattern, first date, last date; an empty
  // one does not restrict. Starting on 10 March drops the entry of the 9th.
  const Case cases[] = {
      {"everything", {}, {0, 1, 2}},
      {"account with two lines in one entry", {"10-01-01", "", "", {}, {}}, {0, 2}},
      {"account and centre", {"10-01-01", "A1", "", {}, {}}, {2}},
      {"dates inclusive", {"", "", "", QDate(2011, 3, 9), QDate(2011, 5, 3)}, {1, 2}},
      {"from only", {"", "", "", QDate(2011, 3, 10), {}}, {2}},
      {"pattern", {"", "", "Spese%", {}, {}}, {0, 1}},
      // Quotes and percent signs of the operator's text stay values.
      {"pattern with quotes", {"", "", "%\"urgente\"%", {}, {}}, {2}},
      {"injection is only text", {"", "\" OR \"\"=\"", "", {}, {}}, {}},
      {"no match", {"60-01-09", "", "", {}, {}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<qint64> found, expected;
    for (int i : c.entries) expected << ids_[i];
    ASSERT_TRUE(RunJournalFilter(company_.Context(), c.filter, &found));
    // Comparing whole lists checks order and repeats too: entry 2, with two cash lines, must not
    // appear twice.
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace crv::test
