/*
 * Checks what RecordCompanyAccess writes to the LASDITTE history, which first-of-the-day callbacks
 * it fires, and what LoadRecentCompanies then puts in the shared RecentCompaniesList. Each test
 * makes its accesses through a helper that fixes the clock and gathers the callbacks in a text
 * list, so one comparison covers which fired, in what order and with what earlier date. The list
 * data set and OperatorGroup are program-wide values, so a load replaces what the previous one
 * left. The last test holds the STARTCONTROL lock to see that recording gives up without leaving a
 * trace.
 */
#include "common/clock.h"
#include "data/mem_dataset.h"
#include "data/named_lock.h"
#include "data/operator_rights.h"
#include "platform/held_file.h"
#include "platform/sleeper.h"
#include "shell/company/company_access.h"
#include "company_fixture.h"

namespace crv::testing {
namespace {

class CompanyAccessTest : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    // The three callbacks write the scope's name and the earlier access they are given; their bool
    // reference is left untouched.
    dc.OnFirstDailyAccess = [this](bool&, const QDateTime& previous) {
      fired << "day " + previous.toString("yyyy-MM-dd HH:mm");
    };
    dc.OnFirstDailyOperatorAccess = [this](bool&, const QDateTime& previous) {
      fired << "operator " + previous.toString("yyyy-MM-dd HH:mm");
    };
    dc.OnFirstDailyCompanyAccess = [this](bool&, const QDateTime& previous) {
      fired << "company " + previous.toString("yyyy-MM-dd HH:mm");
    };
  }
  // The clock stands at the given time only while this call runs, and clearing fired first means
  // the list holds the callbacks of this access alone.
  bool Access(const QString& op, const QString& co, const QDateTime& at) {
    ScopedClock clock(at);
    fired.clear();
    return RecordCompanyAccess(op, co);
  }
  QStringList fired;
};

TEST_F(CompanyAccessTest, FirstAccessesOfTheDayFireOncePerScope) {
  const QDateTime day1(QDate(2011, 3, 1), QTime(9, 0));
  const QDateTime day2(QDate(2011, 3, 2), QTime(8, 30));
  ASSERT_TRUE(Access("SYS", "0001", day1));
  // With no history yet there is no earlier access to report, so each callback gets the time of
  // this very access, 09:00.
  EXPECT_EQ(fired, (QStringList{"day 2011-03-01 09:00", "operator 2011-03-01 09:00",
                                "company 2011-03-01 09:00"}));
  ASSERT_TRUE(Access("SYS", "0001", day1.addSecs(600)));
  EXPECT_TRUE(fired.isEmpty());
  // Another operator later that day: only his own first access.
  ASSERT_TRUE(Access("ABC", "0001", day1.addSecs(1200)));
  // ABC comes 1200 seconds after 09:00, hence 09:20. The day and company 0001 were already opened
  // by SYS, so only the operator scope fires.
  EXPECT_EQ(fired, QStringList{"operator 2011-03-01 09:20"});
  ASSERT_TRUE(Access("ABC", "0002", day1.addSecs(1800)));
  EXPECT_EQ(fired, QStringList{"company 2011-03-01 09:30"});
  // The next day every scope starts again, with the latest earlier access.
  ASSERT_TRUE(Access("SYS", "0001", day2));
  // Each scope looks up its own latest row: anybody's is ABC on 0002 at 09:30, that of SYS is
  // 09:10, and that of company 0001 is ABC's at 09:20.
  EXPECT_EQ(fired, (QStringList{"day 2011-03-01 09:30", "operator 2011-03-01 09:10",
                                "company 2011-03-01 09:20"}));
  // Five accesses leave three rows, SYS/0001, ABC/0001 and ABC/0002, because a repeated access
  // renews the row of its operator and company.
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 3);
}

TEST_F(CompanyAccessTest, RecentCompaniesAreTheOperatorsNewestFirst) {
  ASSERT_TRUE(dc.DBGlobal.Execute(
      "INSERT INTO DITTE (COD, DES, STATMODE, FLAGTRASF) VALUES ('0002', 'BIANCHI SNC', 0, 1)"));
  const QDateTime t(QDate(2011, 3, 1), QTime(9, 0));
  ASSERT_TRUE(Access("SYS", "0001", t));
  ASSERT_TRUE(Access("SYS", "0002", t.addSecs(60)));
  // Newer than SYS's own access to 0001, this one must change neither the order nor the date in
  // SYS's list, which still shows 09:00 for 0001.
  ASSERT_TRUE(Access("ABC", "0001", t.addSecs(120)));
  ASSERT_TRUE(LoadRecentCompanies("SYS"));
  TMemDataSet& list = RecentCompaniesList();
  ASSERT_EQ(list.RecordCount(), 2);
  list.First();
  EXPECT_EQ(list.FieldByName("CODDITTA")->AsString(), "0002");
  EXPECT_EQ(list.FieldByName("DES")->AsString(), "BIANCHI SNC");
  list.Next();
  EXPECT_EQ(list.FieldByName("CODDITTA")->AsString(), "0001");
  EXPECT_EQ(list.FieldByName("DATACC")->AsDateTime(), t);
}

TEST_F(CompanyAccessTest, AnOperatorOfAGroupRecallsOnlyTheGroupsCompanies) {
  ASSERT_TRUE(dc.DBGlobal.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, STATMODE, FLAGTRASF) VALUES "
                                  "('0002', 'BIANCHI SNC', 'G2', 0, 1), ('0003', 'VERDI SPA', 'G1', 0, 1)"));
  const QDateTime t(QDate(2011, 3, 1), QTime(9, 0));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Access("ABC", QStringLiteral("000%1").arg(i + 1), t.addSecs(60 * i)));
  auto shown = [] {
    QStringList codes;
    TMemDataSet& list = RecentCompaniesList();
    for (list.First(); !list.Eof(); list.Next()) codes << list.FieldByName("CODDITTA")->AsString();
    return codes;
  };
  // Set after the three accesses, so the history holds all of them and it is the loading that
  // narrows the list. Clearing the group below brings all three back from the same rows.
  OperatorGroup = "G2";
  ASSERT_TRUE(LoadRecentCompanies("ABC"));
  EXPECT_EQ(shown(), QStringList{"0002"});
  OperatorGroup.clear();
  ASSERT_TRUE(LoadRecentCompanies("ABC"));
  EXPECT_EQ(shown(), (QStringList{"0003", "0002", "0001"}));
}

// However long the history, the list holds the operator's latest accesses
// and the history keeps every row as it was written (one per operator and
// company); the first access of the day still finds the latest before it.
TEST_F(CompanyAccessTest, TheListHoldsTheLatestAccessesOfALongHistory) {
  const QDateTime start(QDate(2011, 3, 1), QTime(8, 0));
  QStringList newestFirst;
  for (int i = 0; i < 40; ++i) {
    // Written out of date order: the codes go up while the dates jump about.
    const QString code = QStringLiteral("C%1").arg(i, 3, 10, QChar('0'));
    AddCompanyRow(code, "DITTA " + code);
    // 17 and 40 share no factor, so the 40 companies get 40 different minutes and the order has no
    // ties: C001 falls at 08:17, C003 at 51 % 40, 08:11.
    const QDateTime at = start.addSecs(60 * ((i * 17) % 40));
    ASSERT_TRUE(dc.DBGlobal.Execute("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES ('SYS', ?, ?)", {code, at}));
    ASSERT_TRUE(dc.DBGlobal.Execute("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES ('ABC', ?, ?)",
                                    {code, at.addDays(1)}));
  }
  for (int minute = 39; minute >= 0; --minute)
    for (int i = 0; i < 40; ++i)
      if ((i * 17) % 40 == minute) newestFirst << QStringLiteral("C%1").arg(i, 3, 10, QChar('0'));

  ASSERT_TRUE(LoadRecentCompanies("SYS"));
  TMemDataSet& list = RecentCompaniesList();
  QStringList shown;
  for (list.First(); !list.Eof(); list.Next()) shown << list.FieldByName("CODDITTA")->AsString();
  EXPECT_EQ(shown, newestFirst.mid(0, kRecentCompaniesShown));

  // A new day: the latest earlier accesses of everybody (ABC, the day
  // after), of SYS and of the company; the access
  // moves its company to the top and the history keeps its 80 rows.
  ASSERT_TRUE(Access("SYS", "C005", QDateTime(QDate(2011, 3, 3), QTime(9, 0))));
  // C005 was written at minute 85 % 40 = 5, and ABC's row for it is a day later than SYS's, hence
  // 2011-03-02 08:05.
  EXPECT_EQ(fired, (QStringList{"day 2011-03-02 08:39", "operator 2011-03-01 08:39", "company 2011-03-02 08:05"}));
  shown.clear();
  // Nothing reloads the list here: recording the access has already refreshed it.
  for (list.First(); !list.Eof(); list.Next()) shown << list.FieldByName("CODDITTA")->AsString();
  // C005 stood at index 34 of newestFirst (minute 39 down to 5), so this holds while
  // kRecentCompaniesShown is at most 35; a larger limit would make the expectation name it twice.
  EXPECT_EQ(shown, QStringList{"C005"} + newestFirst.mid(0, kRecentCompaniesShown - 1));
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 80);
}

TEST_F(CompanyAccessTest, AHeldStartControlLockIsWaitedForBoundedly) {
  HeldFile other;
  ASSERT_TRUE(AcquireNamedLock("STARTCONTROL", other, false));
  RecordingSleeper sleeper;
  EXPECT_FALSE(Access("SYS", "0001", QDateTime(QDate(2011, 3, 1), QTime(9, 0))));
  // More than ten pauses show that the lock is tried repeatedly, and the total requested wait must
  // stay within a minute.
  EXPECT_GT(sleeper.pauses, 10);
  EXPECT_LE(sleeper.totalMs, 60000);
  // A failed access fires no callback and writes no row, so the one made after the release still
  // counts as the first.
  EXPECT_TRUE(fired.isEmpty());
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 0);
  ReleaseNamedLock("STARTCONTROL", other, false);
  EXPECT_TRUE(Access("SYS", "0001", QDateTime(QDate(2011, 3, 1), QTime(9, 0))));
}

}  // namespace
}  // namespace crv::testing
