/*
 * Exercises handing a mail to the desktop client and picking a file name in a dialog. Three of the
 * mail cases keep a RecordingLauncher in scope, so the request is captured and its outcome is set
 * by the test. The fourth has none and really starts a script found through PATH. The picker cases
 * check how filter pairs become Qt filters, then drive the modal dialog from a timer, because the
 * call blocks until the dialog closes.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/appexec_launcher.h"
#include "framework/mail_mapi.h"

using namespace crv;

TEST(SendMailByMapi, EmptyRecipientSendsNothing) {
  RecordingLauncher launcher;
  QString error;
  EXPECT_FALSE(SendMailByMapi("", "Fattura", "Testo", "/tmp/f.pdf", &error));
  EXPECT_TRUE(launcher.requests.isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(SendMailByMapi, HandsMessageAndAttachmentToTheMailClient) {
  RecordingLauncher launcher;
  EXPECT_TRUE(SendMailByMapi("cliente@example.com", "Fattura n. 12", "In allegato la fattura.",
                             "/srv/doc/DOC-0000000012.PDF"));
  ASSERT_EQ(launcher.requests.size(), 1);
  const ProcessRequest& r = launcher.requests[0];
  EXPECT_EQ(r.program, "xdg-email");
  EXPECT_EQ(r.arguments,
            (QStringList{"--utf8", "--subject", "Fattura n. 12", "--body", "In allegato la fattura.",
                         "--attach", "/srv/doc/DOC-0000000012.PDF", "cliente@example.com"}));
  EXPECT_EQ(r.commandLine,
            "xdg-email --utf8 --subject \"Fattura n. 12\" --body \"In allegato la fattura.\" "
            "--attach /srv/doc/DOC-0000000012.PDF cliente@example.com");
  EXPECT_GT(r.waitMsecs, 0);
}

TEST(SendMailByMapi, FailedHandOverIsReported) {
  RecordingLauncher launcher;
  QString error;
  launcher.outcome = ProcessOutcome{};  // no mail client
  EXPECT_FALSE(SendMailByMapi("a@b.it", "s", "b", "/tmp/x.pdf", &error));
  EXPECT_FALSE(error.isEmpty());
  // The third value says whether the client ended within the wait and the fourth is its exit code:
  // ended with 2 is a failure, while still running counts as success.
  launcher.outcome = ProcessOutcome{true, 0, true, 2, 1};  // refused (missing attachment)
  EXPECT_FALSE(SendMailByMapi("a@b.it", "s", "b", "/tmp/x.pdf", &error));
  // A client still open after the wait has taken the message.
  launcher.outcome = ProcessOutcome{true, 0, false, 0, 1};
  EXPECT_TRUE(SendMailByMapi("a@b.it", "s", "b", "/tmp/x.pdf"));
}

TEST(SendMailByMapi, StartsTheClientFoundOnThePath) {
  QTemporaryDir dir;
  const QString log = dir.filePath("args.txt");
  QFile script(dir.filePath("xdg-email"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // Each argument is logged in brackets on its own line, so "[Oggetto con spazi]" proves that the
  // subject arrived as one argument. Any argument holding "rifiuta" makes the script exit with 4.
  script.write(("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + log + "'; done\n"
                "case \"$*\" in *rifiuta*) exit 4;; esac\n").toUtf8());
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  // The folder goes in front of the old PATH so that this script is found before an installed
  // xdg-email.
  qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
  EXPECT_TRUE(SendMailByMapi("a@b.it", "Oggetto con spazi", "corpo", dir.filePath("f.pdf")));
  EXPECT_FALSE(SendMailByMapi("a@b.it", "rifiuta", "corpo", dir.filePath("f.pdf")));
  qputenv("PATH", oldPath);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString args = QString::fromUtf8(f.readAll());
  // The script appends, so the start of the log belongs to the first call.
  EXPECT_TRUE(args.startsWith("[--utf8]\n[--subject]\n[Oggetto con spazi]\n[--body]\n[corpo]\n"));
  EXPECT_TRUE(args.contains("[a@b.it]"));
}

TEST(PickFileName, FilterPairsBecomeDialogFilters) {
  // The pattern after the bar replaces the one in the label: "(*.sdf)" becomes "(*.SDF)".
  EXPECT_EQ(FileDialogFilters("Modelli di stampa (*.sdf)|*.SDF"),
            QStringList{"Modelli di stampa (*.SDF)"});
  EXPECT_EQ(FileDialogFilters("Testi|*.txt;*.csv|Tutti|*.*"),
            (QStringList{"Testi (*.txt *.csv)", "Tutti (*.*)"}));
}

TEST(PickFileName, ReturnsTheNameWithoutFolderOrNothing) {
  QTemporaryDir dir, other;
  QFile(dir.filePath("FATTURA.SDF")).open(QIODevice::WriteOnly);
  QFile(other.filePath("altro.sdf")).open(QIODevice::WriteOnly);
  const QString canonical = QDir(dir.path()).canonicalPath();
  auto pick = [&](const QString& folder, const QString& choose, QString* folderSeen) {
    // Queued before PickFileName() blocks, this runs inside the dialog's own event loop. Its
    // captured references stay valid because the call returns only once the dialog is closed.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      *folderSeen = QDir(dialog->directory()).canonicalPath();
      if (choose.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(choose);
        // QFileDialog declares accept() protected, so it is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    // A leftover text shows that the name is overwritten even on cancel, where it must end up
    // empty.
    QString name = "stale";
    const QString result = PickFileName(folder, "Modelli di stampa (*.sdf)|*.SDF", name);
    EXPECT_EQ(result, name);
    return result;
  };
  QString seen;
  EXPECT_EQ(pick(dir.path(), dir.filePath("FATTURA.SDF"), &seen), "FATTURA.SDF");
  EXPECT_EQ(seen, canonical);
  EXPECT_EQ(pick(dir.path() + "/", other.filePath("altro.sdf"), &seen), "altro.sdf");
  EXPECT_EQ(seen, canonical);
  EXPECT_EQ(pick(dir.path(), QString(), &seen), "");
}
