/*
 * Checks the station id, eight upper-case hex digits derived from a machine id file, and the
 * override that replaces it within the process.
 */
#include "platform/station_id.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

namespace {
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
  // The name is the same at each call, so a second call in the same folder replaces the text of
  // the first.
  const QString path = dir.filePath("machine-id");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}
}  // namespace

TEST(StationId, EightUpperHexDigitsFromMachineId) {
  QTemporaryDir dir;
  const QString a = StationIdFromMachineIdFile(WriteFile(dir, "3d1219c7c4c5404aaa1f6d2a48adfda4\n"));
  EXPECT_EQ(a.size(), 8);
  EXPECT_EQ(a, a.toUpper());
  bool ok = false;
  a.toUInt(&ok, 16);
  EXPECT_TRUE(ok);
  // Ids sharing their first digits still name different stations.
  const QString b = StationIdFromMachineIdFile(WriteFile(dir, "3d1219c7c4c5404aaa1f6d2a48adfda5\n"));
  // The two machine ids differ in their last digit only, so cutting the id from the front would
  // make them equal.
  EXPECT_NE(a, b);
}

TEST(StationId, UnreadableGivesZeros) {
  QTemporaryDir dir;
  EXPECT_EQ(StationIdFromMachineIdFile(dir.filePath("missing")), "00000000");
  EXPECT_EQ(StationIdFromMachineIdFile(WriteFile(dir, "not hex at all, no\n")), "00000000");
  EXPECT_EQ(StationIdFromMachineIdFile(WriteFile(dir, "")), "00000000");
}

TEST(StationId, OverrideNamesThisProcess) {
  const QString machine = GetStationId();
  SetStationIdOverride("0000ABCD");
  EXPECT_EQ(GetStationId(), "0000ABCD");
  // Clears the process-wide override, so that tests run later see the machine's own id again.
  SetStationIdOverride(QString());
  EXPECT_EQ(GetStationId(), machine);
}
