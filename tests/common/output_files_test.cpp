#include <QDir>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/output_files.h"
#include "common/run_values.h"

using namespace crv;

TEST(OutputFiles, ADatedNameInTheOperatorsFolder) {
  const QString saved = OperatorConfigFolder;
  ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)));
  struct Case {
    QString folder, base, extension, expected;
  } cases[] = {
      {"/srv/studio/config/userSYS", "AGENDASET", "pdf", "/srv/studio/config/userSYS/AGENDASET_20261215_093005.pdf"},
      {"/srv/studio/config/userSYS", "esporta", "", "/srv/studio/config/userSYS/esporta_20261215_093005"},
      // Before a log-in there is no operator folder yet.
      {"", "Elenco ditte", "pdf", QDir::home().filePath("Elenco ditte_20261215_093005.pdf")},
  };
  for (const Case& c : cases) {
    OperatorConfigFolder = c.folder;
    EXPECT_EQ(DatedOutputFile(c.base, c.extension), c.expected);
  }
  OperatorConfigFolder = saved;
}
