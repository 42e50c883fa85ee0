/*
 * Runs the quadro dialog as an operator would, both as a read-only view of a linked form and as an
 * editor that starts from the record list. The calls that open it return only when the operator
 * has left, so each test prepares its keys beforehand, in a callback or a repeating timer that
 * acts once the right window is up. What was seen on the way is gathered in a string list and
 * compared at the end, together with the messages, the data file or the state left behind.
 */
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/db_grid.h"
#include "framework/operator_windows.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "data/data_control.h"
#include "support/fiscal_package_fixture.h"
#include "support/package_quadri.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_viewer_dialog.h"
#include "taxforms/windows/record_list_window.h"

namespace crv {
namespace {

// Operator SYS of company 0001, linked to the package's company 000001 with
// the F24 module; the package of 2011 holds form F24201100001 at record 4 of
// our F24 quadro, and a program of 2006 is installed too.
class QuadroViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
    OperatorCode = "SYS";
    OperatorPassword = "TULPE";
    CurrentCompanyCode = "0001";
    ASSERT_TRUE(pkg.InstallProgram("2011"));
    ASSERT_TRUE(pkg.InstallProgram("2006"));
    ASSERT_TRUE(pkg.CreateDatabase());
    ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001", "", {"F24"}));
    ASSERT_TRUE(pkg.AddUser("SYS", "TULPE"));
    ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24", 4));
    // Record 4 carries the same IDKEY and the same number as the form registered just above, so
    // looking the form up in the database leads to a record that exists.
    const Outcome written = test::WritePackageQuadro(
        test::TreeSourceText("resources/taxforms/F24.qsrc") +
            test::RecordText(4, {{"IDKEY", "F24201100001"}, {"S6SALDO", "250"}}),
        test::PackageBin("F24", "2011"), test::PackageData("F24", "2011", "000001"));
    ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
  }
  // These values are global to the process and would otherwise reach the next test. Google Test
  // calls TearDown even after a fatal failure in SetUp, so they are cleared then too.
  void TearDown() override {
    OperatorCode.clear();
    OperatorPassword.clear();
    CurrentCompanyCode.clear();
    ClearGlobalValues();
  }

  test::FiscalPackageFixture pkg;
  ScriptedBoxes boxes;
};

TEST_F(QuadroViewer, ALinkedFormIsShownReadOnlyWithItsSettingsUntilEsc) {
  TWinDlgFormFiscali viewer;
  QStringList seen;
  viewer.onShowQuadro = [&] {
    // The settings string has already been split into global values when the quadro is about to be
    // shown: MOD760 gives X and ANNSEP gives 1.
    seen << GetGlobalValue("MOD760") << GetGlobalValue("ANNSEP");
    const QuadroSession& session = viewer.Quadro().Session();
    // Two flags are joined into one string, so the expected "11" means read-only on and view mode
    // on.
    seen << QString::number(session.readOnly.On()) + QString::number(session.viewMode);
    // Once the editing loop turns: look at the record, then leave with Esc.
    QTimer::singleShot(0, &viewer, [&] {
      TPCodeQuadro& q = viewer.Quadro();
      seen << (q.IsOpen() ? "open" : "closed") << QString::number(q.CurrentRecTable())
           << q.GetFieldText(q.FindField("IDKEY")).trimmed();
      QTest::keyClick(&viewer, Qt::Key_Escape);
    });
  };
  EXPECT_FALSE(viewer.ShowLinkedQuadro("2011", "F24", "F24201100001", "", "MOD760=X;ANNSEP=1"));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_TRUE(boxes.questions.isEmpty()) << "Esc asks nothing in a read-only view";
  EXPECT_EQ(seen, (QStringList{"X", "1", "11", "open", "4", "F24201100001"}));
  EXPECT_EQ(viewer.LAB_CODDITTA->text(), QStringLiteral(" 000001"));
  EXPECT_EQ(viewer.LAB_DESDITTA->text(), QStringLiteral(" ROSSI SRL"));
  EXPECT_TRUE(GetGlobalValue("MOD760").isEmpty()) << "every global value is cleared afterwards";
  // The same dialog object could be used again, so the read-only state, the view mode, the open
  // quadro and the database connection must all be gone once the call returns.
  EXPECT_FALSE(viewer.Quadro().Session().readOnly.On());
  EXPECT_FALSE(viewer.Quadro().Session().viewMode);
  EXPECT_FALSE(viewer.Quadro().IsOpen());
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

// The editing of pcode_run edit without a record: the record list comes
// first; the form chosen there (Enter) is consulted, so F7 saves it and goes
// to the next form; Esc leaves it, and Esc leaves the list shown again.
TEST_F(QuadroViewer, AFormChosenFromTheRecordListMovesWithF7) {
  const Outcome written = test::WritePackageQuadro(
      test::TreeSourceText("resources/taxforms/F24.qsrc") +
          test::RecordText(1, {{"IDKEY", "F24201100001"}, {"S6SALDO", "100"}}) +
          test::RecordText(2, {{"IDKEY", "F24201100002"}, {"S6SALDO", "200"}}),
      test::PackageBin("F24", "2011"), test::PackageData("F24", "2011", "000001"));
  ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& q = dialog.Quadro();
  QStringList seen;
  int lists = 0;
  bool moved = false;
  boxes.answers = {true};  // "Confermi uscita senza salvare"
  QTimer driver;
  // Each tick looks at what is on screen and sends at most one key. The first list gets Enter,
  // form 1 gets F7, form 2 gets Esc, and the list that comes back gets Esc, which ends Execute.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* list = qobject_cast<TWinHrec*>(modal)) {
      if (!list->isVisible() || !list->Lista) return;
      QTest::keyClick(list->Lista, ++lists == 1 ? Qt::Key_Return : Qt::Key_Escape);
      return;
    }
    QWidget* editor = dialog.View()->CurrentEditor();
    // A key sent before the editing loop runs, or while there is no editor, would not be handled
    // as the operator's, so the tick does nothing and the next one tries again.
    if (!q.IsOpen() || !editor || !q.InEditLoop()) return;
    if (!dialog.isActiveWindow()) {  // its editor takes the keys once active
      dialog.activateWindow();
      return;
    }
    seen << QString::number(q.CurrentRecTable()) + " " + q.GetFieldText(q.FindField("IDKEY")).trimmed();
    // The flag is set after the first key, so F7 is sent only once; every later form is left with
    // Esc.
    QTest::keyClick(editor, moved ? Qt::Key_Escape : Qt::Key_F7);
    moved = true;
  });
  driver.start(20);
  // Record 0 stands for no record chosen, which is what brings up the list first.
  dialog.Execute("000001", "2011", "F24", "F24", 0);
  driver.stop();
  EXPECT_EQ(seen, (QStringList{"1 F24201100001", "2 F24201100002"}));
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita senza salvare"});
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// pcode_run edit without a record on a quadro with no forms yet: the empty
// record list offers "Aggiungi" (Ins), which opens form 1 for input; F2
// saves it, the list shows it, Esc leaves.
TEST_F(QuadroViewer, AnEmptyRecordListOffersTheFirstForm) {
  const QString data = test::PackageData("F24", "2011", "000001") + "/F24.DAT";
  // SetUp has written record 4 into this file; removing it leaves the quadro installed but without
  // any forms.
  ASSERT_TRUE(QFile::remove(data));
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& q = dialog.Quadro();
  QStringList lists;
  bool typed = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* list = qobject_cast<TWinHrec*>(modal)) {
      if (!list->isVisible() || !list->Lista) return;
      const bool empty = list->TableDati.RecordCount() == 0;
      lists << QString::number(list->TableDati.RecordCount()) + (list->BNEW->isVisible() ? " Aggiungi" : "");
      // The record count decides the key: Ins while the list is empty, Esc once the saved form is
      // in it. The list is thus logged twice, first with 0 records and then with 1.
      QTest::keyClick(list->Lista, empty ? Qt::Key_Insert : Qt::Key_Escape);
      return;
    }
    QWidget* editor = dialog.View()->CurrentEditor();
    // Once the form has been filled in, later ticks must not type into it again while it is
    // closing, so the flag turns them away.
    if (typed || !q.IsOpen() || !editor || !q.InEditLoop()) return;
    if (!dialog.isActiveWindow()) {
      dialog.activateWindow();
      return;
    }
    typed = true;
    lists << "form " + QString::number(q.CurrentRecTable()) + " " + q.FieldRecord(q.CurrentFieldNumber()).Name();
    QTest::keyClicks(editor, "RSSMRA80A01H501U");
    QTest::keyClick(editor, Qt::Key_F2);
  });
  driver.start(20);
  dialog.Execute("000001", "2011", "F24", "F24", 0);
  driver.stop();
  EXPECT_EQ(lists, (QStringList{"0 Aggiungi", "form 1 CODFISC", "1 Aggiungi"}));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  QFile file(data);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_EQ(bytes.size(), 1062);
  // The 17 bytes are the asterisk that starts the record and the 16 characters typed into CODFISC.
  EXPECT_EQ(bytes.left(17), QByteArray("*RSSMRA80A01H501U"));
}

TEST_F(QuadroViewer, FormsBefore2007AreRefused) {
  TWinDlgFormFiscali viewer;
  bool shown = false;
  viewer.onShowQuadro = [&] { shown = true; };
  // SetUp installs the 2006 program as well, so the refusal comes from the year and not from a
  // missing program. It happens before the quadro is shown, and no database connection is left
  // open.
  EXPECT_FALSE(viewer.ShowLinkedQuadro("2006", "F24", "F24200600001", "", ""));
  EXPECT_FALSE(shown);
  EXPECT_EQ(boxes.errors, QStringList{QString::fromUtf8("La funzione è attiva solo con quadri creati dal 2007 in poi")});
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

}  // namespace
}  // namespace crv
