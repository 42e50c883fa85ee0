/*
 * Checks the control codes that open a print job and the delivery of jobs to named ports. Each
 * fixture test gets its own temporary program folder, whose config/stampanti.ini maps the ports
 * and whose bin comes first in PATH, so SendToPort runs the scripted `lp` there. What was sent is
 * then read back from the files the port or the script wrote.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "printing/engine/printer_ports.h"

namespace crv {
namespace {

// A program folder whose ports go to a file, a missing folder and a CUPS
// queue served by a fake `lp` that records its arguments and its input.
class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    Write(QStringLiteral("config/stampanti.ini"),
          "[PORTE]\r\nLPT1=file:" + dir.filePath("lpt1.prn").toUtf8() + "\r\nLPT2=file:" +
              dir.filePath("missing/lpt2.prn").toUtf8() + "\r\nLPT3=cups:aghi\r\n");
    Write(QStringLiteral("bin/lp"), "#!/bin/sh\necho \"$@\" > \"" + dir.filePath("lp.args").toUtf8() +
                                        "\"\ncat > \"" + dir.filePath("lp.job").toUtf8() + "\"\n");
    // Without the execute bit the script could not be started. Rewriting the file later truncates
    // it but keeps this permission.
    QFile::setPermissions(dir.filePath("bin/lp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Kept before the change so TearDown can restore it. The old entries stay behind the new one
    // because the script still needs `cat`.
    keptPath = qgetenv("PATH");
    qputenv("PATH", dir.filePath("bin").toUtf8() + ":" + keptPath);
  }
  void TearDown() override { qputenv("PATH", keptPath); }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const QString& name) {
    QFile f(dir.filePath(name));
    // A missing file reads as empty, so a job that never arrived fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QByteArray keptPath;
};

TEST(PortCodes, ResetPageLengthAndPitch) {
  struct Case {
    int printType;
    bool sendLength;
    int lines;
    const char* hex;
  };
  // The length byte is the line count itself: 72 gives 48 hex, 66 gives 42. With sendLength false
  // the count is left out.
  for (const Case& c : {Case{0, false, 72, "1b40"}, Case{0, true, 72, "1b401b4348"}, Case{1, false, 72, "1b401b4d"},
                        Case{2, true, 66, "1b401b43420f"}})
    EXPECT_EQ(PortInitCodes(c.printType, c.sendLength, c.lines).toHex(), QByteArray(c.hex)) << c.hex;
}

TEST_F(PortsTest, FilesAppendQueuesGetRawJobsAndBadPortsFail) {
  ASSERT_TRUE(SendToPort(dir.path(), QStringLiteral("LPT1"), QByteArray("\x1b@", 2)));
  ASSERT_TRUE(SendToPort(dir.path(), QStringLiteral("LPT1"), QByteArray("riga\r\n\f")));
  EXPECT_EQ(Read("lpt1.prn"), QByteArray("\x1b@riga\r\n\f"));

  ASSERT_TRUE(SendToPort(dir.path(), QStringLiteral("LPT3"), QByteArray("\x1b@\x0f" "testo\f")));
  EXPECT_EQ(Read("lp.args").trimmed(), QByteArray("-d aghi -o raw"));
  EXPECT_EQ(Read("lp.job"), QByteArray("\x1b@\x0f" "testo\f"));

  // LPT2 points into a folder never created, LPT4 has no entry; both give the same message.
  for (const char* port : {"LPT2", "LPT4"}) {
    const Outcome o = SendToPort(dir.path(), QLatin1String(port), QByteArray("x"));
    EXPECT_FALSE(o.Ok());
    EXPECT_EQ(o.Message(), QStringLiteral("Dispositivo di stampa %1 non valido oppure non pronto").arg(port));
  }
  // A queue that refuses the job.
  Write(QStringLiteral("bin/lp"), "#!/bin/sh\ncat > /dev/null\nexit 1\n");
  // The script drains its input before exiting with 1, so only the exit status tells of the
  // failure.
  EXPECT_FALSE(SendToPort(dir.path(), QStringLiteral("LPT3"), QByteArray("x")).Ok());
}

}  // namespace
}  // namespace crv
