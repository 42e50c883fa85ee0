#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include "support/package_quadri.h"
#include "taxforms/support/run_stations.h"
#include "taxforms/support/silent_fifo.h"
#include "taxforms/windows/file_wait_box.h"
#include "taxforms/windows/package_quadro_window.h"
#include "taxforms/windows/typed_routine.h"
#include "support/stuck_bound.h"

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
  boxes.answers = {true};  // "Confermi uscita senza salvare"
  test::TypedRoutine typing;
  QStringList& seen = typing.seen;
  int ticksWaiting = 0;
  typing.meanwhile = [&] {
    auto* box = qobject_cast<TWinFileWait*>(QApplication::activeModalWidget());
    if (!box) return false;
    // The window answers for a while before the operator gives up.
    if (++ticksWaiting < 5) return true;
    seen << QStringLiteral("attesa %1").arg(box->isVisible() ? "visibile" : "nascosta");
    QTest::keyClick(box, Qt::Key_Escape);
    return true;
  };
  typing.after = [&] {
    seen << QStringLiteral("WTR %1 A=%2").arg(wtr.GetFieldText(wtr.FindField("NOME")).trimmed()).arg(wtr.GetNumByName("A"));
  };
  typing.Run(dialog, "WTR", "PIPPO");
  EXPECT_EQ(seen, (QStringList{"attesa visibile", "WTR PIPPO A=0"}));
  ASSERT_EQ(boxes.errors.size(), 1) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(boxes.errors.first().startsWith("Programma del quadro SHF interrotto: il file "))
      << boxes.errors.first().toStdString();
  EXPECT_TRUE(boxes.errors.first().endsWith("SHF.DAT non risponde")) << boxes.errors.first().toStdString();
  EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita senza salvare"});
}

// QS and QB of the second quadro's layout, with their records; QR, the
// stations' runner quadro, whose routine of N reads QS and writes QB; WTR,
// whose NOME change routine changes QS, then sets A.
class GuardWaitInTheWindow : public test::PackageQuadroWindow {
 protected:
  void SetUp() override {
    PackageQuadroWindow::SetUp();
    for (const char* name : {"QS", "QB"}) Write(test::SecondQuadroText(name) + test::SecondQuadroRecords(), "ENDPROGRAM");
    Write(test::RunnerText(), "ENDPROGRAM / N: " + test::ReadsQSWritesQB() + " / RETURN");
    Write(kWaitingQuadro, "ENDPROGRAM / NOME: CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / "
                          "CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE / CALC A, 1 / RETURN");
  }
  // Another station (the station tool's use and its quadro, on the
  // company's F24 of 2011, once) stopped in its commit holding its guards.
  bool StartHolding(QProcess& station, const QString& use, const QString& quadro, const QStringList& rest) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CRV_COMMIT_PAUSE", "guardie");
    station.setProcessEnvironment(environment);
    if (!test::StartStation(station, QStringLiteral(CRV_QUADRO_STATION_PATH),
                            QStringList{use, DataRoot, "2011", "F24", "000001", quadro} + rest))
      return false;
    test::GoStation(station);
    return test::StationAnswer(station) == "fermo guardie";
  }
};

// The operator types a name in WTR while another station's run holds QS
// (it read it and is about to write QB): the routine's commit waits for
// QS, and after a moment the wait box says that another station holds the
// file; Esc on it stops the commit: the operator is told, nothing of the
// run is written, the form keeps what the routine computed, and is left.
TEST_F(GuardWaitInTheWindow, TheOperatorStopsACommitWaitingOnAnotherStationWithEsc) {
  const QString data = test::PackageData("F24", "2011", "000001");
  const QByteArray qsBefore = test::FileBytes(data + "/QS.DAT"), qbBefore = test::FileBytes(data + "/QB.DAT");
  QProcess holding;  // its run of QR: QS shared
  ASSERT_TRUE(StartHolding(holding, "run", "QR", {"N", "A", "1", "0"}));
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& wtr = dialog.Quadro();
  boxes.answers = {true};  // "Confermi uscita senza salvare"
  test::TypedRoutine typing;
  typing.meanwhile = [&] {
    auto* box = qobject_cast<TWinFileWait*>(QApplication::activeModalWidget());
    if (!box) return false;
    typing.seen << box->windowTitle() + "|" + box->Testo->text().section('/', -1);
    QTest::keyClick(box, Qt::Key_Escape);
    return true;
  };
  typing.after = [&] { typing.seen << QStringLiteral("WTR A=%1").arg(wtr.GetNumByName("A")); };
  typing.Run(dialog, "WTR", "PIPPO");
  holding.kill();
  ASSERT_TRUE(holding.waitForFinished(test::kStuckMs));
  EXPECT_EQ(typing.seen, (QStringList{" Attesa del file|QS.DAT è in uso da un altro posto di lavoro.\n"
                                      "Attendere, o Interrompi per rinunciare.",
                                      "WTR A=1"}));
  ASSERT_EQ(boxes.errors.size(), 1) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(boxes.errors.first().startsWith("Le modifiche del programma del quadro WTR non sono state salvate: il file "))
      << boxes.errors.first().toStdString();
  EXPECT_TRUE(boxes.errors.first().endsWith("QS.DAT è in uso da un altro posto di lavoro"))
      << boxes.errors.first().toStdString();
  EXPECT_EQ(test::FileBytes(data + "/QS.DAT"), qsBefore);
  EXPECT_EQ(test::FileBytes(data + "/QB.DAT"), qbBefore);
}

// The operator opens form 1 of QS while another station's save holds QS
// (stopped in its commit, its guard taken): the form's own read waits for
// it, and after a moment the wait box says that another station holds the
// file, the window answering. Once the other station lets go (killed
// here), the box closes by itself and the form shows the record as stored.
TEST_F(GuardWaitInTheWindow, TheFormsOwnReadWaitsForAnotherStationsSaveInTheBox) {
  QProcess saving;  // its form of QS saving record 2: QS alone
  ASSERT_TRUE(StartHolding(saving, "form", "QS", {"2", "B", "1"}));
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& qs = dialog.Quadro();
  boxes.answers = {true};  // "Confermi uscita senza salvare"
  test::TypedRoutine typing;
  typing.meanwhile = [&] {
    auto* box = qobject_cast<TWinFileWait*>(QApplication::activeModalWidget());
    if (!box) return false;
    if (saving.state() == QProcess::NotRunning) return true;  // closing by itself
    typing.seen << box->windowTitle() + "|" + box->Testo->text().section('/', -1);
    saving.kill();
    saving.waitForFinished(test::kStuckMs);
    return true;
  };
  typing.after = [&] { typing.seen << QStringLiteral("QS IMPORTO=%1").arg(qs.GetNumByName("IMPORTO")); };
  typing.Run(dialog, "QS", "PIPPO");
  EXPECT_EQ(typing.seen, (QStringList{" Attesa del file|QS.DAT è in uso da un altro posto di lavoro.\n"
                                      "Attendere, o Interrompi per rinunciare.",
                                      "QS IMPORTO=10"}));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
}

}  // namespace
}  // namespace crv
