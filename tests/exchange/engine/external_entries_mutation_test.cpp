// Damaged copies of an external record file and of its settings file read
// to the end without a crash or a hang, and a damaged file never loads as
// sound.
#include <QFile>
#include <gtest/gtest.h>

#include "exchange/external_entries_fixture.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

TEST_F(ExternalEntriesTest, DamagedRecordFilesAreReadToTheEnd) {
  ExternalRecord sale;
  sale.causal = QStringLiteral("011");
  const QByteArray intact = ExternalFile({ExternalRecord(), sale, ExternalRecord()});
  Mutator mutator(20261213);
  int refused = 0;
  for (int i = 0; i < 150; ++i) {
    const QByteArray damaged = mutator.Next(intact);
    const ExternalLoad load = LoadBytes(damaged);
    if (damaged.size() % kExternalRecordSize != 0) {
      EXPECT_TRUE(load.errors) << i;
    }
    refused += load.errors ? 1 : 0;
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(Text("SELECT count(*) FROM MOVIVA"), "0");
}

TEST_F(ExternalEntriesTest, DamagedSettingsFilesReadOrNameTheirLine) {
  const QString path = folder_.filePath(QString::fromLatin1(kImportSettingsFile));
  ASSERT_TRUE(SaveImportSettings(path, settings_));
  QFile source(path);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray intact = source.readAll();
  source.close();
  Mutator mutator(20261214);
  for (int i = 0; i < 500; ++i) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(mutator.Next(intact));
    out.close();
    ImportSettings s;
    QString error;
    if (!LoadImportSettings(path, QStringLiteral("00001"), &s, &error)) {
      EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("riga"))) << error.toStdString();
    }
  }
}

}  // namespace
}  // namespace crv::test
