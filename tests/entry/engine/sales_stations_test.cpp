// Two workstations issuing invoices in one section at the same time: each
// number is issued once, and the section follows the last one.
#include <QProcess>

#include "sales_fixture.h"
#include "support/balanced_books.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

// Runs two station processes against the fixture's one database, each told 100 and a seed of its
// own, and reads MOVIVA and PROGSEZ back only after both have exited. Both are started before
// either is waited for, so their saves can overlap.
TEST_F(SalesTest, TwoStationsIssueEveryNumberOnce) {
  QProcess first, second;
  for (auto [p, seed] : {std::pair{&first, "11"}, std::pair{&second, "22"}}) {
    p->start(CRV_INVOICE_STATION_PATH, {company_.DatabasePath(), "100", seed});
    ASSERT_TRUE(p->waitForStarted(test::kStuckMs));
  }
  for (QProcess* p : {&first, &second}) {
    ASSERT_TRUE(p->waitForFinished(240000));
    const QString errors = QString::fromUtf8(p->readAllStandardError());
    EXPECT_EQ(p->exitCode(), 0) << errors.toStdString();
    const QString output = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_TRUE(output.startsWith("done 100")) << errors.toStdString();
    RecordProperty(p == &first ? "first" : "second", output.trimmed().toStdString());
  }
  EXPECT_EQ(Count("MOVIVA"), 200);
  // 200 rows with 200 distinct numbers between 1 and 200 leave room for neither a gap nor a
  // repeat; a number issued twice would lower the first figure.
  EXPECT_EQ(Value("SELECT count(DISTINCT NRPROT) || ' ' || min(NRPROT) || ' ' || max(NRPROT) FROM MOVIVA").toString(),
            "200 1 200");
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE CAST(NRDOC AS INTEGER) <> NRPROT").toInt(), 0);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '2' AND SEZ = 'A'").toInt(), 200);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
}

}  // namespace
}  // namespace crv::test
