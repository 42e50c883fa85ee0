/*
 * Checks where ViewTextFile and ShowWrittenFile send a path. Ordinary files, web and mail
 * addresses reach the launcher, which records them in opened, while a .wri file is shown in a
 * modal viewer inside the program. A RecordingLauncher has to exist before the call whose URLs are
 * to be read.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/appexec_launcher.h"
#include "framework/operator_boxes.h"
#include "framework/appexec_view.h"

using namespace crv;

namespace {

// Builds a small Write document: a 128-byte header, the text, then formatting bytes that must not
// show up as text. The header holds the offset where the text ends, lowest byte first from byte
// 14; for "abc" that is 128 + 3 = 131.
QByteArray WriteDocument(const QByteArray& text, const QByteArray& formatting) {
  QByteArray doc(128, '\0');
  doc[0] = '\x31';
  doc[1] = '\xBE';
  doc[5] = '\xAB';
  const quint32 end = 128 + quint32(text.size());
  for (int i = 0; i < 4; ++i) doc[14 + i] = char((end >> (8 * i)) & 0xFF);
  return doc + text + formatting;
}

}  // namespace

TEST(ViewTextFile, EmptyPathDoesNothing) {
  RecordingLauncher launcher;
  EXPECT_FALSE(ViewTextFile(""));
  EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST(ViewTextFile, FilesAndAddressesGoToTheSystem) {
  RecordingLauncher launcher;
  EXPECT_TRUE(ViewTextFile("/srv/manuale/manuale.pdf"));
  EXPECT_TRUE(ViewTextFile("http://www.example.com/aggiornamenti"));
  EXPECT_TRUE(ViewTextFile("mailto:studio@example.com"));
  ASSERT_EQ(launcher.opened.size(), 3);
  EXPECT_EQ(launcher.opened[0], QUrl::fromLocalFile("/srv/manuale/manuale.pdf"));
  EXPECT_EQ(launcher.opened[1].scheme(), "http");
  EXPECT_EQ(launcher.opened[2].scheme(), "mailto");
  // When nothing takes it the caller hears so.
  launcher.openResult = false;
  EXPECT_FALSE(ViewTextFile("/srv/manuale/manuale.pdf"));
}

TEST(ViewTextFile, WriteDocumentsOpenInTheOwnViewer) {
  RecordingLauncher launcher;
  QTemporaryDir dir;
  const QString path = dir.filePath("NOTE.wri");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The byte E8 is è in the Windows one-byte encoding, so the decoding is checked too. The length
  // 11 is three control bytes plus the eight of " formati".
  f.write(WriteDocument("Riga uno\r\nCaff\xE8 due", QByteArray("\x01\x02\x03 formati", 11)));
  f.close();
  QString title, text;
  bool sawViewer = false;
  // ViewTextFile does not return while the modal viewer is up, so the checks are queued beforehand
  // and run from the viewer's event loop. The click at the end closes the viewer and lets the call
  // return.
  QTimer::singleShot(0, [&] {
    auto* viewer = qobject_cast<TWinFormVisWri*>(QApplication::activeModalWidget());
    if (!viewer) return;
    sawViewer = true;
    title = viewer->LAB_TITLE->text();
    text = viewer->AdvMemo->toPlainText();
    EXPECT_TRUE(viewer->AdvMemo->isReadOnly());
    viewer->BCANCEL->click();
  });
  // The answer is false even though the viewer was shown.
  EXPECT_FALSE(ViewTextFile(path));
  EXPECT_TRUE(sawViewer);
  EXPECT_EQ(title, path);
  EXPECT_EQ(text, QString::fromUtf8("Riga uno\nCaffè due"));
  EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST(ViewTextFile, PlainTextUnderAWriName) {
  EXPECT_EQ(WriteDocumentText("solo testo\r\n"), "solo testo\n");
  EXPECT_EQ(WriteDocumentText(WriteDocument("abc", "zzz")), "abc");
}

// The file's place is told whether a viewer opens it or not, in one box.
TEST(ShowWrittenFile, SaysWhereTheFileIsWhetherOrNotAViewerOpensIt) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    // Made anew in each pass, like the boxes, so that both counts start from zero.
    RecordingLauncher launcher;
    launcher.openResult = opens;
    ScriptedBoxes boxes;
    ShowWrittenFile("/srv/studio/config/userSYS/AGENDASET_20261215_093000.pdf");
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl::fromLocalFile("/srv/studio/config/userSYS/AGENDASET_20261215_093000.pdf"));
    ASSERT_EQ(boxes.errors.size(), 1);
    EXPECT_TRUE(boxes.errors[0].endsWith("\r/srv/studio/config/userSYS/AGENDASET_20261215_093000.pdf"))
        << boxes.errors[0].toStdString();
  }
}
