// The installation serial: made once, kept, safe in a file name.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "data/installation_serial.h"
#include "platform/inifile.h"

namespace crv::test {
namespace {

// Exercises making, reading and checking the serial against a settings file in a temporary folder.
// The fixture points the global DataRoot at that folder before each test, because the lock is
// placed there, and puts the old value back afterwards so that other tests are not affected.
class InstallationSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedRoot_ = DataRoot;
    DataRoot = dir_.path();  // the named lock's place
  }
  void TearDown() override { DataRoot = savedRoot_; }
  QString File() const { return dir_.filePath("config/installazione.ini"); }

  QTemporaryDir dir_;
  QString savedRoot_;
};

TEST_F(InstallationSerialTest, MadeOnceAndKept) {
  EXPECT_TRUE(ReadInstallationSerial(File()).isEmpty());
  const QString serial = EnsureInstallationSerial(File());
  EXPECT_TRUE(IsValidInstallationSerial(serial)) << serial.toStdString();
  EXPECT_EQ(ReadInstallationSerial(File()), serial);
  EXPECT_EQ(EnsureInstallationSerial(File()), serial);
  // The lock is held only while the serial is made; its file must not stay behind.
  EXPECT_FALSE(QFile::exists(dir_.filePath("ACTIVESERIALE.lck")));
}

TEST_F(InstallationSerialTest, OtherSettingsStayAndABadSerialIsReplaced) {
  QDir().mkpath(dir_.filePath("config"));
  ASSERT_TRUE(WriteIniString(File(), "UNITA", "A", "/media/a"));
  // An invalid stored value reads as empty, so the next call makes a new serial. Only that key may
  // change, which the other section's entry proves.
  ASSERT_TRUE(WriteIniString(File(), "INSTALLAZIONE", "Seriale", "../x"));
  EXPECT_TRUE(ReadInstallationSerial(File()).isEmpty());
  const QString serial = EnsureInstallationSerial(File());
  EXPECT_TRUE(IsValidInstallationSerial(serial));
  EXPECT_EQ(ReadIniString(File(), "UNITA", "A"), "/media/a");
}

TEST_F(InstallationSerialTest, OnlyLettersAndDigitsOfTheLength) {
  for (const char* good : {"ABCDEF123456", "000000000000"}) EXPECT_TRUE(IsValidInstallationSerial(good)) << good;
  // The bad values are one character short, one too long, in lower case, and with a slash or a
  // space.
  for (const char* bad : {"", "ABCDEF12345", "ABCDEF1234567", "abcdef123456", "ABCDEF/23456", "ABCDEF 23456"})
    EXPECT_FALSE(IsValidInstallationSerial(bad)) << bad;
}

}  // namespace
}  // namespace crv::test
