// The unlock of print marks: exactly the rows of the chosen register from
// the date to the year's end, all or nothing.
#include <gtest/gtest.h>

#include "common/dates.h"
#include "printing/engine/print_marks_unlock.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

// Starts each test with every row marked (OKBOLL = -1). The MOVIVA rows differ in register,
// section, activity, month and page, so that each condition of the unlock has a row it must leave
// alone.
class UnlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    // IDDOC, register, section, month, marked, single-register page.
    const struct {
      int iddoc;
      const char* reg;
      const char* sez;
      int month;
      int page;
    } docs[] = {{1, "1", "1", 6, 0}, {2, "1", "1", 7, 3}, {3, "1", "1", 8, 0}, {4, "1", "2", 8, 0},
                {5, "2", "1", 9, 4}, {6, "3", "A", 9, 0}, {7, "1", "1", 10, 5}};
    for (const auto& d : docs)
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, OKBOLL, NRPAGUNI, NRRIGUNI) "
           "VALUES (?, ?, '00001', ?, '2011', ?, -1, ?, ?)",
           {d.iddoc, d.reg, d.sez, SqlDate(QDate(2011, d.month, 15)), d.page, d.page ? 1 : 0});
    // Document 8 differs from document 3 only in its activity, so it shows whether the unlock
    // filters on it.
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, OKBOLL) VALUES "
         "(8, '1', '00002', '1', '2011', '2011-08-15', -1)");
    // The insert left these two columns out. They must hold a number, because in SQL a NULL would
    // make the whole concatenation in State NULL and group_concat would drop the row.
    Exec("UPDATE MOVIVA SET NRPAGUNI = 0, NRRIGUNI = 0 WHERE IDDOC = 8");
    // The last entry falls on 31 December, to check that the year's final day is included.
    Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKBOLL) VALUES (1, '2011-06-15', 'A', -1), "
         "(2, '2011-07-15', 'B', -1), (3, '2011-12-31', 'C', -1)");
  }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(company.Db().Execute(sql, params)) << company.Db().LastError().toStdString();
  }
  QString State() {
    return company.Db()
               .SelectValue("SELECT group_concat(IDDOC || ':' || OKBOLL || ':' || NRPAGUNI || ':' || NRRIGUNI, ' ') "
                            "FROM (SELECT * FROM MOVIVA ORDER BY IDDOC)")
               .toString() +
           " | " +
           company.Db()
               .SelectValue("SELECT group_concat(IDDOC || ':' || OKBOLL, ' ') FROM (SELECT * FROM GIOCON ORDER BY IDDOC)")
               .toString();
  }
  test::CompanyContextFixture company;
};

TEST_F(UnlockTest, EachModeClearsItsOwnMarksFromTheDate) {
  const QString all = "1:-1:0:0 2:-1:3:1 3:-1:0:0 4:-1:0:0 5:-1:4:1 6:-1:0:0 7:-1:5:1 8:-1:0:0 | 1:-1 2:-1 3:-1";
  ASSERT_EQ(State().toStdString(), all.toStdString());
  // In the first case documents 2, 3 and 7 are unlocked: 1 is dated June, 4 is in section 2 and 8
  // has another activity. Their page and line numbers stay. Only mode 5 clears those too, on
  // documents 5 and 7; document 2 has a page but is dated July.
  struct Case {
    const char* name;
    UnlockChoice choice;
    int unlocked;
    QString state;
  } cases[] = {
      {"purchases of section 1 from July", {1, "00001", "1", "2011", {2011, 7, 1}}, 3,
       "1:-1:0:0 2:0:3:1 3:0:0:0 4:-1:0:0 5:-1:4:1 6:-1:0:0 7:0:5:1 8:-1:0:0 | 1:-1 2:-1 3:-1"},
      {"takings always section A", {3, "00001", "Z", "2011", {2011, 1, 1}}, 1,
       "1:-1:0:0 2:-1:3:1 3:-1:0:0 4:-1:0:0 5:-1:4:1 6:0:0:0 7:-1:5:1 8:-1:0:0 | 1:-1 2:-1 3:-1"},
      {"journal only", {4, "", "", "2011", {2011, 7, 1}}, 2,
       "1:-1:0:0 2:-1:3:1 3:-1:0:0 4:-1:0:0 5:-1:4:1 6:-1:0:0 7:-1:5:1 8:-1:0:0 | 1:-1 2:0 3:0"},
      {"single register: all three marks", {5, "", "", "2011", {2011, 8, 1}}, 2,
       "1:-1:0:0 2:-1:3:1 3:-1:0:0 4:-1:0:0 5:0:0:0 6:-1:0:0 7:0:0:0 8:-1:0:0 | 1:-1 2:-1 3:-1"},
      {"no register", {0, "00001", "1", "2011", {2011, 1, 1}}, 0, all},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the 0 expected for "no register" must have been written by the call.
    int unlocked = -1;
    const Outcome done = UnlockPrintMarks(company.Context(), c.choice, &unlocked);
    EXPECT_TRUE(done) << c.name << ": " << done.Message().toStdString();
    EXPECT_EQ(unlocked, c.unlocked) << c.name;
    EXPECT_EQ(State().toStdString(), c.state.toStdString()) << c.name;
    // Puts all marks, pages and lines back, so that each case starts from the same state; the
    // check after it stops the test if that fails.
    Exec("UPDATE MOVIVA SET OKBOLL = -1");
    Exec("UPDATE GIOCON SET OKBOLL = -1");
    Exec("UPDATE MOVIVA SET NRPAGUNI = CASE IDDOC WHEN 2 THEN 3 WHEN 5 THEN 4 WHEN 7 THEN 5 ELSE 0 END, "
         "NRRIGUNI = CASE WHEN IDDOC IN (2, 5, 7) THEN 1 ELSE 0 END");
    ASSERT_EQ(State().toStdString(), all.toStdString());
  }
}

TEST_F(UnlockTest, AFailureLeavesEveryMarkInPlace) {
  // The choice below covers documents 1, 2, 3 and 7, and only the update of 7 is refused, so the
  // other three must come back marked.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON MOVIVA WHEN NEW.IDDOC = 7 BEGIN SELECT RAISE(ABORT, 'no'); END");
  const QString before = State();
  int unlocked = -1;
  const Outcome done = UnlockPrintMarks(company.Context(), {1, "00001", "1", "2011", {2011, 1, 1}}, &unlocked);
  EXPECT_EQ(done.Message(), "Errore durante la transazione\roperazione annullata: no");
  // The count must be 0 after a failure, whatever the caller had in it.
  EXPECT_EQ(unlocked, 0);
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace crv
