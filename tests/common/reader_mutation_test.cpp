#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/procedures.h"
#include "support/mutations.h"

namespace crv {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Damaged station access files: the read ends, and whatever it keeps is at
// most the table's length.
TEST(ReaderMutations, DamagedTraceFiles) {
  QTemporaryDir dir;
  QByteArray intact(2000, ' ');
  for (int i = 0; i < 2000; i += 7) intact[i] = 'X';
  test::Mutator mutator(77);
  for (int i = 0; i < 1500; ++i) {
    WriteFile(dir.filePath(QStringLiteral("TRACE.SYS")), mutator.Next(intact));
    LoadStationAccessBytes(dir.path(), QStringLiteral("SYS"));
    EXPECT_LE(StationAccessBytes().size(), 2000);
    IsProcedureAllowedAtStation(i % 2100);
  }
  StationAccessBytes().clear();
}

// Damaged redirection files: the paths they give stay below the test's own
// folder (only the part after it is damaged), and the set-up ends.
TEST(ReaderMutations, DamagedRedirectionFiles) {
  QTemporaryDir dir;
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));  // a relative path lands here
  const QString root = dir.path();
  const QByteArray tail = "/programma\r\n";
  test::Mutator mutator(4242);
  for (int i = 0; i < 300; ++i) {
    QByteArray text;
    for (const char* line : {"/programma", "/dati", "/comuni", "/dati/ditte"})
      text += root.toUtf8() + mutator.Next(QByteArray(line)).replace("..", "__") + "\r\n";
    QDir(root).mkpath(QStringLiteral("prog"));
    WriteFile(QDir(root).filePath(QStringLiteral("prog/DATIQV.DIR")), text);
    try {
      SetupFolders(QDir(root).filePath(QStringLiteral("prog")));
    } catch (const std::exception&) {
      // an unreadable file is reported by throwing: that is a clean end
    }
  }
  QDir::setCurrent(saved);
  Q_UNUSED(tail);
}

}  // namespace
}  // namespace crv
