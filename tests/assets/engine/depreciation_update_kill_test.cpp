// A workstation killed in the middle of the automatic depreciation update
// leaves the rows and the cards of the company as they were.
#include <QFile>
#include <QProcess>

#include "asset_fixture.h"
#include "support/balanced_books.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

using KilledDepreciationUpdate = AssetTest;

TEST_F(KilledDepreciationUpdate, LeavesRowsAndCardsAsTheyWere) {
  for (int i = 1; i <= 6; ++i) {
    const QString code = QString("%1").arg(i, 4, 10, QChar('0'));
    Card(code, {{"DES", "BENE"}, {"DATACQ", "2010-03-01"}, {"DATINI", "2010-03-01"}, {"TOTACQ", 1000 * i},
                {"PNOR", 20}, {"PERCDED", 100}, {"TITUTI", 0}, {"AMMANNO", 0}, {"TOTVEN", 0}, {"TETTOMAX", 0},
                {"CODCAT", "01"}, {"RIPTOTINC", 0}, {"RIPQUOTEAMM", 0}, {"RIPQUOTENOAMM", 0}, {"RESIDUO", 7}});
    Row(code, "2011", 0, "3", 55);
  }
  const QStringList before = DumpTable(Db(), "MOVCESPNEW") + DumpTable(Db(), "CESPITINEW");

  // Six rows deleted, six written, then half the cards recalculated.
  QProcess station;
  station.start(CRV_ASSET_STATION_PATH, {DatabasePath(), "update", "2011", "15"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  QString said;
  while (!said.contains("stopped") && station.waitForReadyRead(test::kStuckMs)) said += station.readAllStandardOutput();
  ASSERT_TRUE(said.contains("stopped")) << said.toStdString() << station.readAllStandardError().toStdString();
  ASSERT_TRUE(QFile::exists(DatabasePath() + "-journal")) << "killed with its work unwritten";
  station.kill();
  ASSERT_TRUE(station.waitForFinished(test::kStuckMs));

  EXPECT_EQ(DumpTable(Db(), "MOVCESPNEW") + DumpTable(Db(), "CESPITINEW"), before);
  EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
}

}  // namespace
}  // namespace crv::test
