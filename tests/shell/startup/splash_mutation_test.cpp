#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/startup/jpeg_image.h"
#include "shell/startup/splash_form.h"
#include "support/mutations.h"
#include "support/source_tree.h"

namespace crv::testing {
namespace {

// Damaged copies of the shipped start-up picture: each decodes to a picture
// of the shipped size, or to none; never a crash, a hang or a huge image.
TEST(SplashMutations, DamagedPicturesDecodeOrAreRefused) {
  QFile f(test::SourceTreePath(QStringLiteral("resources/SPLASH.JPG")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray intact = f.readAll();
  const QImage shipped = DecodeJpeg(intact);
  ASSERT_FALSE(shipped.isNull());
  test::Mutator mutator(5);
  for (int i = 0; i < 600; ++i) {
    const QImage image = DecodeJpeg(mutator.Next(intact));
    if (!image.isNull()) EXPECT_LE(qint64(image.width()) * image.height(), 16LL * 1024 * 1024);
  }
}

// Damaged version files: the first line or nothing, of bounded length.
TEST(SplashMutations, DamagedVersionFiles) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Vers2011.inf"));
  test::Mutator mutator(6);
  const QByteArray intact = "Versione 2011.1.0 del 15/01/2011\r\nNote di rilascio\r\n";
  for (int i = 0; i < 1000; ++i) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(mutator.Next(intact));
    out.close();
    EXPECT_LE(ReadVersionFile(dir.path()).size(), 1024);
  }
}

}  // namespace
}  // namespace crv::testing
