// The balance rebuild is what the office runs when something looks wrong:
// a workstation killed in the middle of it leaves the company exactly as
// it was, and the next run succeeds.
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "ledger/engine/maintenance_runs.h"
#include "posting_fixture.h"
#include "support/document_edits.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

class KilledRebuildTest : public PostingTest {};

TEST_F(KilledRebuildTest, AKilledRebuildLeavesTheCompanyAsItWas) {
  BookAccounts accounts;
  ASSERT_TRUE(SeedBookAccounts(Db(), 30, 30, &accounts));
  BalancedBookGenerator generator(accounts, Company().YearStart(), Company().YearEnd(), 7);
  for (int i = 0; i < 200; ++i) {
    const GeneratedEntry e = generator.Next(2 + generator.Below(4));
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, e.description, e.centre, QString(), e.date);
    });
    if (r)
      r = test::WithEdit(Company(), iddoc,
                         [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
    if (r) r = tx.Commit();
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  // Damaged balances, as the office finds them before it runs the rebuild.
  Exec("UPDATE SALDI SET DAREFISC = DAREFISC + 3 WHERE rowid % 2 = 0");
  Exec("INSERT INTO RATEI (IDDOC, DATINI, DATEND, IMPORTO, DURATA, TOTFISC, TOTSUCC) "
       "VALUES (1, '2011-11-01', '2012-01-31', 920, 0, 0, 0)");
  const char* tables[] = {"SALDI", "SALDICENTRO", "MOVCON", "GIOCON", "RATEI", "PARACON"};
  QStringList before;
  for (const char* t : tables) before << QString("== %1").arg(t) << DumpTable(Db(), t);
  const int lines = Count("MOVCON");

  // The station stops in the middle of its walk, its transaction open, and
  // is killed there.
  QProcess station;
  station.start(CRV_POSTING_STATION_PATH,
                {company_.DatabasePath(), "rebuild", QString::number(lines / 2), "STAZ9"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  QString said;
  while (!said.contains("stopped") && station.waitForReadyRead(test::kStuckMs)) said += station.readAllStandardOutput();
  ASSERT_TRUE(said.contains("stopped")) << said.toStdString() << station.readAllStandardError().toStdString();
  ASSERT_TRUE(QFile::exists(company_.DatabasePath() + "-journal")) << "killed with its work unwritten";
  station.kill();
  ASSERT_TRUE(station.waitForFinished(test::kStuckMs));

  QStringList after;
  for (const char* t : tables) after << QString("== %1").arg(t) << DumpTable(Db(), t);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");

  const Outcome r = RebuildBalances(Company());
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()).join(" | ").toStdString(), "");
}

}  // namespace
}  // namespace crv::test
