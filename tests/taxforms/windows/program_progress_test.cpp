#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/progress.h"
#include "framework/progress_window.h"
#include "support/package_quadri.h"
#include "taxforms/support/reach_quadri.h"
#include "taxforms/windows/package_quadro_window.h"
#include "taxforms/windows/typed_routine.h"

namespace crv {
namespace {

// PRG, whose NOME change routine changes QS, sets A and then steps its
// progress window for ever (L is only a label); QS of the second quadro's
// layout, with its records.
const char kProgressQuadro[] =
    "[QUADRO]\nname=PRG\ntitle=AVANZAMENTO\nfolder=DATI\ndocumentation=PRG\nrecord_size=40\nrecord_mode=1\n"
    "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ AVANZAMENTO ~|\n1| Nome|\n1| A|\n1| L|\n\n[FIELDS]\n"
    "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
    "2 A type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n"
    "3 L type=# col=10 row=4 width=4 dec=0 pos=19 store=1\n"
    "\n[RECORD 1]\nNOME=UNO\n";

class ProgramProgressInTheWindow : public test::PackageQuadroWindow {
 protected:
  void SetUp() override {
    PackageQuadroWindow::SetUp();
    Write(test::SecondQuadroText("QS") + test::SecondQuadroRecords(), "ENDPROGRAM");
    Write(kProgressQuadro,
          "ENDPROGRAM / NOME: CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 7 / "
          "CHAINSAVE / CHAINCLOSE / CALC A, 1 / PROGRESSOPEN \"Calcolo\", 100 / L: PROGRESSINC \"riga\" / GOTO L / "
          "RETURN");
    InstallProgressView(&view);
  }
  void TearDown() override {
    ProgressClose();
    InstallProgressView(nullptr);
    PackageQuadroWindow::TearDown();
  }
  QtProgressView view;
};

// The operator types a name in PRG, whose routine shows its progress
// window, which offers Esc; Esc typed in the form, confirmed, stops the
// program at its next step: the window closes, the operator is told,
// nothing of the run is written, and the form, which goes on taking keys,
// is left.
TEST_F(ProgramProgressInTheWindow, EscOnTheProgressWindowStopsTheProgram) {
  const QString qs = test::PackageData("F24", "2011", "000001") + "/QS.DAT";
  const QByteArray before = test::FileBytes(qs);
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& prg = dialog.Quadro();
  boxes.answers = {true, true};  // "Interrompi il programma del quadro?", "Confermi uscita senza salvare"
  test::TypedRoutine typing;
  typing.meanwhile = [&] {
    TWinProgress* window = view.Window();
    if (!window || !window->LAB_ESC->isVisible()) return false;
    typing.seen << window->Titolo->text() + "|" + window->LAB_ESC->text();
    QWidget* keys = QApplication::focusWidget();
    QTest::keyClick(keys ? keys : &dialog, Qt::Key_Escape);
    return true;
  };
  typing.after = [&] {
    typing.seen << QStringLiteral("PRG A=%1 %2").arg(prg.GetNumByName("A")).arg(view.Window() ? "aperta" : "chiusa");
  };
  typing.Run(dialog, "PRG", "PIPPO");
  EXPECT_EQ(typing.seen, (QStringList{"riga| ESC per interrompere! ", "PRG A=1 chiusa"}));
  EXPECT_EQ(boxes.questions, (QStringList{"Interrompi il programma del quadro?", "Confermi uscita senza salvare"}));
  EXPECT_EQ(boxes.errors, QStringList{"Programma del quadro PRG interrotto: " + kRunStopped});
  EXPECT_EQ(test::FileBytes(qs), before);
}

}  // namespace
}  // namespace crv
