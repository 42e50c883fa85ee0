/*
 * Covers the start-up picture and the splash window: decoding JPEG data, refusing damaged or
 * oversized pictures, and showing version, year, progress and picture. Test pictures are encoded
 * in memory, and some then have their header patched to claim another size. The splash test points
 * the global program folder at a temporary directory, writes the files the window looks for, and
 * builds a new window for each state.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/run_values.h"
#include "shell/startup/jpeg_image.h"
#include "shell/startup/splash_form.h"

namespace crv::testing {
namespace {

QByteArray JpegOf(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  return data;
}

TEST(JpegImageTest, DecodesPicturesAndRefusesAnythingElse) {
  QImage source(64, 32, QImage::Format_RGB888);
  source.fill(QColor(200, 40, 30));
  for (int x = 32; x < 64; ++x)
    for (int y = 0; y < 32; ++y) source.setPixelColor(x, y, QColor(20, 60, 220));
  const QImage decoded = DecodeJpeg(JpegOf(source));
  ASSERT_FALSE(decoded.isNull());
  EXPECT_EQ(decoded.size(), source.size());
  // Both points lie well away from the colour border at x = 32, where compression blurs the halves
  // together. The tolerance of 12 allows for lossy encoding.
  const QColor left = decoded.pixelColor(8, 16), right = decoded.pixelColor(56, 16);
  EXPECT_NEAR(left.red(), 200, 12);
  EXPECT_NEAR(left.blue(), 30, 12);
  EXPECT_NEAR(right.blue(), 220, 12);

  EXPECT_TRUE(DecodeJpeg(QByteArray()).isNull());
  EXPECT_TRUE(DecodeJpeg(QByteArray("not a picture")).isNull());
  // A cut file ends the decoding early: no picture, or the part it holds.
  const QImage cut = DecodeJpeg(JpegOf(source).left(200));
  EXPECT_TRUE(cut.isNull() || cut.size() == source.size());
  EXPECT_TRUE(ReadJpegFile("/no/such/file.jpg").isNull());
}

// Rewrites the frame size of a JPEG's start-of-frame segment.
QByteArray WithClaimedSize(QByteArray jpeg, int width, int height) {
  // Starts behind the two-byte start marker and walks from segment to segment. The bound keeps
  // every index up to i + 8 inside the data.
  for (int i = 2; i + 9 < jpeg.size();) {
    if (uchar(jpeg[i]) != 0xFF) break;
    const uchar marker = uchar(jpeg[i + 1]);
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    // These frame segments hold marker, length, one precision byte, then height before width, high
    // byte first. A width of 65377 is written as 0xFF and 0x61.
    if (marker >= 0xC0 && marker <= 0xC2) {
      jpeg[i + 5] = char(height >> 8);
      jpeg[i + 6] = char(height & 0xFF);
      jpeg[i + 7] = char(width >> 8);
      jpeg[i + 8] = char(width & 0xFF);
      return jpeg;
    }
    // The length counts its own two bytes but not the marker's two. A segment at 2 with length 16
    // is thus followed by one at 20.
    i += 2 + length;
  }
  return {};
}

// A damaged picture whose header claims an enormous size is refused before
// any memory is taken for it; the program starts without the picture.
TEST(JpegImageTest, ClaimedHugeSizesAreRefused) {
  QImage source(16, 16, QImage::Format_RGB888);
  source.fill(Qt::gray);
  const QByteArray good = JpegOf(source);
  // The last pair has only 65,535 pixels, so a limit on the area alone would not refuse it.
  for (const auto& [w, h] : {std::pair{65377, 24929}, std::pair{20000, 20000}, std::pair{65535, 1}}) {
    const QByteArray claimed = WithClaimedSize(good, w, h);
    ASSERT_FALSE(claimed.isEmpty());
    EXPECT_TRUE(DecodeJpeg(claimed).isNull()) << w << "x" << h;
    EXPECT_TRUE(DecodeJpeg(claimed.left(170)).isNull()) << w << "x" << h;
  }
  // The control case: writing the true size leaves the picture readable, so the refusals above
  // come from the claimed size and not from the patching.
  EXPECT_FALSE(DecodeJpeg(WithClaimedSize(good, 16, 16)).isNull());
}

TEST(SplashFormTest, ShowsVersionYearAndRunsTheBarToTheEndOnClose) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString savedFolder = ProgramFolder;
  ProgramFolder = dir.path();
  struct Case {
    QByteArray file;  // empty: no file
    QString label;
  } cases[] = {
      {"", "Vers. "},
      {"3.2.1\r\nseconda riga\r\n", "Vers. 3.2.1"},
      {"\n4.0\n", "Vers. "},
  };
  // Only the first line of the version file counts. The third case begins with a line break, so
  // its first line is empty and 4.0 must not appear.
  for (const Case& c : cases) {
    const QString path = QDir(dir.path()).filePath("Vers2011.inf");
    QFile::remove(path);
    if (!c.file.isEmpty()) {
      // The file closes at the end of this block, so its text is written out before the splash is
      // built.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    TSplashForm splash;
    splash.show();
    EXPECT_EQ(splash.LAB_VERS->text(), c.label);
    EXPECT_EQ(splash.LAB_ANNO->text(), "2011");
    splash.StepProgress();
    EXPECT_EQ(splash.InitBar->value(), 1);
    splash.close();
    // Closing fills the bar however few steps were made; here it jumps from 1 to the maximum.
    EXPECT_EQ(splash.InitBar->value(), splash.InitBar->maximum());
  }
  // A picture in the program folder is shown; without one the panel is plain.
  {
    TSplashForm plain;
    // PictureFile may find a picture even though this folder holds none, so an empty pixmap is
    // demanded only when it returns no name.
    EXPECT_TRUE(plain.Picture->pixmap().isNull() || !TSplashForm::PictureFile().isEmpty());
  }
  QImage picture(455, 267, QImage::Format_RGB888);
  picture.fill(Qt::darkBlue);
  QFile jpg(QDir(dir.path()).filePath("SPLASH.JPG"));
  ASSERT_TRUE(jpg.open(QIODevice::WriteOnly));
  jpg.write(JpegOf(picture));
  // The object lives on until the test ends, so it is closed by hand to have the whole picture on
  // disk before it is looked up and read.
  jpg.close();
  EXPECT_EQ(TSplashForm::PictureFile(), jpg.fileName());
  TSplashForm withPicture;
  EXPECT_FALSE(withPicture.Picture->pixmap().isNull());
  ProgramFolder = savedFolder;
  VersionText.clear();
}

}  // namespace
}  // namespace crv::testing
