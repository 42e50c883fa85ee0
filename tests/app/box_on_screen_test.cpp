// A message box as the screen shows it: read from the X server by xwd, as an
// operator's screenshot is, not painted again by the program. The log-in's
// "Password errata ..." opens centred over the log-in window, wholly inside
// it; its client area shows the box's own face, not black.
#include <QtEndian>

#include "app/screen_session.h"
#include "support/stuck_bound.h"

namespace crv::testing {
namespace {

// The root window as xwd writes it: a header of big-endian words, the
// colours, then the rows of pixels in the image's own byte order.
struct ScreenShot {
  QByteArray file;
  quint32 width = 0, height = 0, bitsPerPixel = 0, bytesPerLine = 0, pixels = 0;
  bool msbFirst = false;

  bool Read(const QByteArray& xwd) {
    file = xwd;
    if (file.size() < 100) return false;
    auto word = [&](int i) { return qFromBigEndian<quint32>(file.constData() + 4 * i); };
    width = word(4);
    height = word(5);
    msbFirst = word(7) != 0;
    bitsPerPixel = word(11);
    bytesPerLine = word(12);
    pixels = word(0) + word(19) * 12;  // header, then 12 bytes a colour
    return (bitsPerPixel == 24 || bitsPerPixel == 32) && qint64(pixels) + qint64(bytesPerLine) * height <= file.size();
  }
  quint32 Pixel(quint32 x, quint32 y) const {
    const auto* p = reinterpret_cast<const uchar*>(file.constData()) + pixels + y * bytesPerLine + x * (bitsPerPixel / 8);
    const int n = int(bitsPerPixel / 8);
    quint32 v = 0;
    for (int i = 0; i < n; ++i) v |= quint32(p[msbFirst ? n - 1 - i : i]) << (8 * i);
    return v & 0xffffff;
  }
};

class BoxOnScreen : public ScreenSession {
 protected:
  // A window as xwd reads it ("-root": the whole screen).
  ScreenShot Shot(const QStringList& window) const {
    QProcess xwd;
    xwd.setProcessEnvironment(Environment());
    xwd.start(xwd_, window + QStringList{"-silent"});
    ScreenShot shot;
    if (xwd.waitForFinished(test::kStuckMs) && xwd.exitCode() == 0) shot.Read(xwd.readAllStandardOutput());
    return shot;
  }
  QString xwd_ = QStandardPaths::findExecutable(QStringLiteral("xwd"));
};

TEST_F(BoxOnScreen, ABoxOverTheLogInShowsItsFace) {
  ASSERT_FALSE(xwd_.isEmpty()) << "xwd non installato (scripts/test lo installa)";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const QString login = WaitForLogIn();
  ASSERT_FALSE(login.isEmpty()) << ProgramOutput().toStdString();
  ASSERT_TRUE(Type("'SYS' Tab 'XXX' Tab Tab Return", 20));
  const QString box = WaitForActiveOtherThan({login});
  ASSERT_EQ(WindowName(box).toStdString(), "Attenzione");  // the name comes trimmed

  // The box's face is light and its text grey: black where nothing shows.
  auto blackInMiddle = [](const ScreenShot& shot, int* read) {
    int black = 0;
    *read = 0;
    const quint32 cx = shot.width / 2, cy = shot.height / 2;
    for (quint32 y = cy - 20; y < cy + 20; y += 2)
      for (quint32 x = cx - 100; x < cx + 100; x += 2, ++*read) black += shot.Pixel(x, y) == 0;
    return black;
  };
  // The box has painted itself once the window alone reads painted.
  int read = 0;
  ASSERT_TRUE(WaitFor([&] {
    const ScreenShot own = Shot({"-id", box});
    return own.width >= 300 && blackInMiddle(own, &read) < read / 2;
  })) << "il riquadro non si disegna";
  // The box is centred on the screen: the middle of the screen is in its
  // client area, as the screen shows it.
  const ScreenShot screen = Shot({"-root"});
  ASSERT_GE(screen.width, 1280u) << "schermata non letta";
  const int black = blackInMiddle(screen, &read);
  EXPECT_LT(black, read / 2) << black << " punti neri su " << read << " in mezzo al riquadro";
  ASSERT_TRUE(Type("Return", 0));
  EXPECT_TRUE(WaitForActive(login));
}

}  // namespace
}  // namespace crv::testing
