#include "common/clock.h"
#include "data/mem_dataset.h"
#include "data/named_lock.h"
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
  EXPECT_EQ(fired, (QStringList{"day 2011-03-01 09:00", "operator 2011-03-01 09:00",
                                "company 2011-03-01 09:00"}));
  ASSERT_TRUE(Access("SYS", "0001", day1.addSecs(600)));
  EXPECT_TRUE(fired.isEmpty());
  // Another operator later that day: only his own first access.
  ASSERT_TRUE(Access("ABC", "0001", day1.addSecs(1200)));
  EXPECT_EQ(fired, QStringList{"operator 2011-03-01 09:20"});
  ASSERT_TRUE(Access("ABC", "0002", day1.addSecs(1800)));
  EXPECT_EQ(fired, QStringList{"company 2011-03-01 09:30"});
  // The next day every scope starts again, with the latest earlier access.
  ASSERT_TRUE(Access("SYS", "0001", day2));
  EXPECT_EQ(fired, (QStringList{"day 2011-03-01 09:30", "operator 2011-03-01 09:10",
                                "company 2011-03-01 09:20"}));
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 3);
}

TEST_F(CompanyAccessTest, RecentCompaniesAreTheOperatorsNewestFirst) {
  ASSERT_TRUE(dc.DBGlobal.Execute(
      "INSERT INTO DITTE (COD, DES, STATMODE, FLAGTRASF) VALUES ('0002', 'BIANCHI SNC', 0, 1)"));
  const QDateTime t(QDate(2011, 3, 1), QTime(9, 0));
  ASSERT_TRUE(Access("SYS", "0001", t));
  ASSERT_TRUE(Access("SYS", "0002", t.addSecs(60)));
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

TEST_F(CompanyAccessTest, AHeldStartControlLockIsWaitedForBoundedly) {
  HeldFile other;
  ASSERT_TRUE(AcquireNamedLock("STARTCONTROL", other, false));
  RecordingSleeper sleeper;
  EXPECT_FALSE(Access("SYS", "0001", QDateTime(QDate(2011, 3, 1), QTime(9, 0))));
  EXPECT_GT(sleeper.pauses, 10);
  EXPECT_LE(sleeper.totalMs, 60000);
  EXPECT_TRUE(fired.isEmpty());
  EXPECT_EQ(GlobalValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 0);
  ReleaseNamedLock("STARTCONTROL", other, false);
  EXPECT_TRUE(Access("SYS", "0001", QDateTime(QDate(2011, 3, 1), QTime(9, 0))));
}

}  // namespace
}  // namespace crv::testing
