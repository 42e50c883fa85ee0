#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/medit.h"
#include "support/package_quadri.h"
#include "taxforms/support/silent_fifo.h"
#include "taxforms/windows/file_wait_box.h"
#include "taxforms/windows/package_quadro_window.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_viewer_dialog.h"

namespace crv {
namespace {

// SHF, whose data file the test makes a pipe no one writes, as a share that
// is down; WTR, whose NOME change routine reads SHF, with form 1. Both of the
// package's F24 of 2011.
const char kSilentQuadro[] =
    "[QUADRO]\nname=SHF\ntitle=SILENTE\nfolder=DATI\ndocumentation=SHF\nrecord_size=40\nrecord_mode=1\n"
    "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ SILENTE ~|\n1| Nome|\n\n[FIELDS]\n"
    "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n";
const char kWaitingQuadro[] =
    "[QUADRO]\nname=WTR\ntitle=IN ATTESA\nfolder=DATI\ndocumentation=WTR\nrecord_size=40\nrecord_mode=1\n"
    "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ IN ATTESA ~|\n1| Nome|\n1| A|\n\n[FIELDS]\n"
    "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
    "2 A type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n"
    "\n[RECORD 1]\nNOME=UNO\n";

class FileWaitInTheWindow : public test::PackageQuadroWindow {
 protected:
  void SetUp() override {
    PackageQuadroWindow::SetUp();
    Write(kSilentQuadro, "ENDPROGRAM");
    Write(kWaitingQuadro, "ENDPROGRAM / NOME: CHAINOPEN \"SHF\" / CHAINGET 1 / CALC A, 1 / RETURN");
  }
};

// pcode_run edit on form 1 of WTR: the operator types a name, whose
// routine reaches SHF, whose file does not answer. The wait box comes up
// over the window, which goes on answering (the test's timer runs) while
// the run waits; Esc on the box stops the run, told once; the form is still
// there, without what the rest of the routine would have done, and is left.
TEST_F(FileWaitInTheWindow, TheOperatorStopsARunWaitingOnAFileWithEsc) {
  const QString path = test::PackageData("F24", "2011", "000001") + "/SHF.DAT";
  QFile::remove(path);
  const test::SilentFifo fifo(path);
  ASSERT_TRUE(fifo.Made());
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& wtr = dialog.Quadro();
  QStringList seen;
  boxes.answers = {true};  // "Confermi uscita senza salvare"
  bool typed = false;
  int ticks = 0, ticksWaiting = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (++ticks > 1500) {  // 30 s: the operator gives up rather than hang the suite
      seen << "fermo";
      wtr.RequestClose(2);
      return;
    }
    if (auto* box = qobject_cast<TWinFileWait*>(QApplication::activeModalWidget())) {
      // The window answers for a while before the operator gives up.
      if (++ticksWaiting < 5) return;
      seen << QStringLiteral("attesa %1").arg(box->isVisible() ? "visibile" : "nascosta");
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    if (!dialog.isActiveWindow()) {  // its editors take the keys once active
      dialog.activateWindow();
      return;
    }
    TMEdit* editor = dialog.View()->CurrentEditor();
    if (!wtr.IsOpen() || !wtr.InEditLoop() || !editor || !editor->isVisible()) return;
    if (!typed) {
      typed = true;
      // Typed from a timer of its own: the wait happens inside the keys.
      QTimer::singleShot(0, [editor] {
        editor->selectAll();
        QTest::keyClicks(editor, "PIPPO");
        QTest::keyClick(editor, Qt::Key_Return);
      });
      return;
    }
    seen << QStringLiteral("WTR %1 A=%2").arg(wtr.GetFieldText(wtr.FindField("NOME")).trimmed()).arg(wtr.GetNumByName("A"));
    wtr.RequestClose(2);
  });
  driver.start(20);
  dialog.Execute("000001", "2011", "F24", "WTR", 1);
  driver.stop();
  EXPECT_EQ(seen, (QStringList{"attesa visibile", "WTR PIPPO A=0"}));
  ASSERT_EQ(boxes.errors.size(), 1) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(boxes.errors.first().startsWith("Programma del quadro SHF interrotto: il file "))
      << boxes.errors.first().toStdString();
  EXPECT_TRUE(boxes.errors.first().endsWith("SHF.DAT non risponde")) << boxes.errors.first().toStdString();
  EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita senza salvare"});
}

}  // namespace
}  // namespace crv
