// A selection read in windows of dates finds what one statement over the
// whole table finds, whatever the period, the undated rows and the rows of
// one date outnumbering a window.
#include "exchange/engine/dated_reads.h"
#include "exchange/exchange_fixture.h"

namespace crv::test {
namespace {

// Checks that GatherByDate collects the same ids as one plain SELECT over MOVIVA. Each test takes
// a period from kPeriods, where an invalid date leaves that side open, computes the expected ids
// with ordinary SQL bounds, then gathers into a temporary table with several window sizes and
// compares the two id lists as text.
struct PeriodCase {
  const char* title;
  QDate first, last;
};

const PeriodCase kPeriods[] = {
    {"no bound", {}, {}},
    {"a year", QDate(2011, 1, 1), QDate(2011, 12, 31)},
    {"from a day on", QDate(2011, 3, 10), {}},
    {"up to a day", {}, QDate(2011, 3, 10)},
    {"one day", QDate(2011, 3, 10), QDate(2011, 3, 10)},
    {"a month without rows", QDate(2012, 5, 1), QDate(2012, 5, 31)},
};

class DatedReadsTest : public ExchangeTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    TMAdoConnection& db = company_.Db();
    // Sales and purchases over two years, seven sales on one day, three
    // undated.
    const QList<std::pair<qint64, QVariant>> rows = {
        {1, "2010-12-31"}, {2, "2011-01-01"}, {3, "2011-02-14"}, {4, QVariant()},      {5, "2011-03-09"},
        {6, "2011-03-10"}, {7, "2011-03-10"}, {8, "2011-03-10"}, {9, "2011-03-10"},    {10, "2011-03-10"},
        {11, "2011-03-10"}, {12, "2011-03-10"}, {13, "2011-03-11"}, {14, QVariant()}, {15, "2011-12-31"},
        {16, "2012-01-01"}, {17, QVariant()},  {18, "2011-06-30"}, {19, "2011-03-10"}, {20, "2011-07-01"}};
    // Ids 5, 10, 15 and 20 become type "1" and the rest type "2". Of the eight rows dated 10
    // March, id 10 thus drops out and seven remain for the test's selection.
    for (const auto& [id, date] : rows)
      ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG) VALUES (?, ?, ?)",
                             {id, id % 5 == 0 ? "1" : "2", date}))
          << db.LastError().toStdString();
    // The primary key makes a row gathered twice fail the insert instead of passing unnoticed. A
    // temporary table is seen only by its own connection, so the gathering must run on this one.
    ASSERT_TRUE(db.Execute("CREATE TEMP TABLE gathered (id INTEGER PRIMARY KEY)"));
  }

  QString Ids(const QString& sql, const QVariantList& params = {}) {
    return company_.Db().SelectValue("SELECT group_concat(id) FROM (" + sql + " ORDER BY 1)", params).toString();
  }
};

TEST_P(DatedReadsTest, WindowsOfDatesFindWhatOneStatementFinds) {
  const PeriodCase& c = kPeriods[GetParam()];
  TMAdoConnection& db = company_.Db();
  QString bounds;
  QVariantList params{"2"};
  // Once either bound is set, undated rows drop out, because comparing NULL is never true; with no
  // bound they count. ISO text sorts in date order, so comparing strings is enough.
  if (c.first.isValid()) {
    bounds += " AND DATREG >= ?";
    params << c.first.toString(Qt::ISODate);
  }
  if (c.last.isValid()) {
    bounds += " AND DATREG <= ?";
    params << c.last.toString(Qt::ISODate);
  }
  const QString whole = Ids("SELECT IDDOC AS id FROM MOVIVA WHERE TIPOREG = ?" + bounds, params);
  // Windows of 1, 2 and 3 are smaller than the seven rows of one day, while 4096 exceeds the whole
  // table.
  for (const int perRead : {1, 2, 3, 4096}) {
    // Ids left from the previous window size would collide with the primary key.
    ASSERT_TRUE(db.Execute("DELETE FROM temp.gathered"));
    // The statement has no date condition: the period is passed separately.
    const Outcome r = GatherByDate(db, "MOVIVA", PeriodRange{c.first, c.last},
                                   "INSERT INTO temp.gathered SELECT MOVIVA.IDDOC FROM MOVIVA WHERE MOVIVA.TIPOREG = ?",
                                   {"2"}, perRead);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Ids("SELECT id FROM temp.gathered"), whole) << c.title << ", " << perRead << " a read";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPeriod, DatedReadsTest, ::testing::Range(0, int(std::size(kPeriods))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = kPeriods[info.param].title;
                           // Test names may hold only letters, digits and underscores, so "a year"
                           // becomes "a_year".
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace crv::test
