/*
 * Drives a quadro view in a real, active window with key presses and clicks, and checks what
 * reaches the quadro behind it. A test shows a quadro from its source text, sends keys to
 * whichever editor is current, lets the event queue drain, and then reads back the current field,
 * the stored values, the exit request or the bytes of the data file. The view and the tests share
 * the one quadro of the workspace fixture, and messages to the operator are collected by the
 * scripted boxes instead of stopping the run.
 */
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "framework/operator_windows.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/support/quadro_workspace.h"
#include "taxforms/windows/quadro_label.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_windows_host.h"

namespace crv {
namespace {

// One pass may queue further events, such as a move to another field that then places its editor,
// so the queue is drained several times before a test looks at the result.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A shown window holding a quadro view on the F24 workspace; the real host,
// so the scripted boxes hear the messages.
class QuadroViewWindow : public test::QuadroWorkspace {
 protected:
  // The view and its configuration are children of form_, which deletes them. The quadro belongs
  // to the base class and so outlives the view that refers to it.
  void SetUp() override {
    QuadroWorkspace::SetUp();
    form_.resize(820, 600);
    conf_ = new TRuzevConf(&form_);
    view_ = new TPCodeQuadroView(quadro_, conf_, &form_);
    auto* box = new QVBoxLayout(&form_);
    box->addWidget(view_);
    quadro_.SetHost(&windowsHost_);
  }
  // Keys depend on focus, so the window must be active before the quadro is displayed and an
  // editor is used. A failed ASSERT in this helper ends only the helper, not the test that called
  // it.
  void Show(const QString& text, const QString& name) {
    WriteAndOpen(text, name);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    view_->MeasureCharacterCell();
    quadro_.Display();
    Settle();
  }
  // Looked up afresh for each key, because leaving a field may change which editor is current; a
  // pointer kept across a Return could be the wrong one.
  TMEdit* Editor() { return view_->CurrentEditor(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), key, mods);
    Settle();
  }
  // Selecting everything first makes the typed text replace what the field showed. The tests
  // follow it with a Return, which leaves the field and so has the value checked and stored.
  void Type(const QString& text) {
    ASSERT_NE(Editor(), nullptr);
    Editor()->selectAll();
    QTest::keyClicks(Editor(), text);
    Settle();
  }
  // The quadro keeps its current field as a slot of the display, while the tests name fields by
  // their number in the source, so the slot is translated here.
  int CurrentFieldNumber() { return quadro_.FieldOfSlot(quadro_.CurrentField()); }

  ScriptedBoxes boxes_;
  TQuadroWindowsHost windowsHost_;
  QWidget form_;
  TRuzevConf* conf_ = nullptr;
  TPCodeQuadroView* view_ = nullptr;
};

TEST_F(QuadroViewWindow, TheF24ShowsItsHeadingAndSectionsAndKeysWalkItsFields) {
  Show(test::F24SourceText(), "F24");
  EXPECT_EQ(quadro_.Sections().CurrentSection(), 2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("CODFISC"));
  // The editor lies over the field's cell.
  const TDisplaySlot& slot = quadro_.Slot(quadro_.CurrentField());
  // The editor starts two pixels left of and above the slot, so a change to that margin has to be
  // made here as well.
  EXPECT_EQ(Editor()->geometry().topLeft(), QPoint(slot.left - 2, slot.top - 2));
  Key(Qt::Key_Return);  // IDKEY is display only: the next one is RAGSOC
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("RAGSOC"));
  // From RAGSOC, Tab leads to CODFISC, whereas Down from the same field leads on to SCAD.DATA.
  Key(Qt::Key_Tab);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("CODFISC"));
  Key(Qt::Key_Down);  // the nearest row below, though no field there covers the column
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("RAGSOC"));
  Key(Qt::Key_Down);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("SCAD.DATA"));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("S2TOTCRE"));
  Key(Qt::Key_Up);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("S2CRE06"));
  // Where Page Down lands is not checked; it only moves the operator away, so that Ctrl+Home has
  // to find the first field from somewhere else.
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(quadro_.FieldRecord(CurrentFieldNumber()).Name(), QStringLiteral("CODFISC"));
  for (int section = 3; section <= 7; ++section) {
    quadro_.ShowSection(section);
    Settle();
    EXPECT_EQ(quadro_.Sections().CurrentSection(), section);
  }
  // The loop leaves section 7 displayed, so the last slot asked for here belongs to that section.
  EXPECT_EQ(quadro_.FieldRecord(quadro_.FieldOfSlot(quadro_.SlotCount())).Name(), QStringLiteral("DATA.CONT"));
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
}

QString WritableQuadro() { return test::WritableQuadroText(); }

TEST_F(QuadroViewWindow, TypingAndLeavingFieldsChecksAndWritesThem) {
  Show(WritableQuadro(), "QT");
  // The list of months must be on disk before the operator leaves field 8, whose value 02 is one
  // of its entries.
  test::PutFileBytes(Bin() + "/MESI.LST", "Mesi\r\n01. Gennaio\r\n02. Febbraio\r\n");
  Type("ROSSI");
  Key(Qt::Key_Return);
  EXPECT_EQ(quadro_.GetFieldText(1), QStringLiteral("ROSSI"));
  EXPECT_EQ(CurrentFieldNumber(), 2);
  Type("1234,5");
  Key(Qt::Key_Return);
  EXPECT_EQ(quadro_.GetFieldNumber(2), 1234.5);
  // The number is typed with a decimal comma and no thousands separator; the label shows it
  // formatted, 1234,5 becoming 1.234,50.
  EXPECT_EQ(quadro_.LabelItems().Item(quadro_.Slot(quadro_.SlotOfField(2)).item).text, QStringLiteral("1.234,50"));
  // Return follows the order of the fields on the screen, not their numbers: the walk here is 1,
  // 2, 8, 3, 4.
  EXPECT_EQ(CurrentFieldNumber(), 8);
  Type("02");
  Key(Qt::Key_Return);
  EXPECT_EQ(quadro_.GetFieldText(8), QStringLiteral("02"));
  Type("250");
  Key(Qt::Key_Return);
  EXPECT_EQ(boxes_.errors, QStringList{QStringLiteral("Il valore non puo' essere maggiore di 100")});
  EXPECT_EQ(CurrentFieldNumber(), 3);  // the operator stays
  Type("99");
  Key(Qt::Key_Return);
  EXPECT_EQ(quadro_.GetFieldNumber(3), 99);
  // 31 February has the right shape but is no calendar day, so it is refused and the operator can
  // retype it in the same field.
  Type("31022011");
  Key(Qt::Key_Return);
  EXPECT_EQ(boxes_.errors.last(), QStringLiteral("Data errata ..."));
  Type("28022011");
  Key(Qt::Key_Return);
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 1));
  // Offsets count from 0 and include the leading asterisk: the name is padded with spaces to 10
  // characters, 99 is stored in two bytes with the low one first (0x63, 0x00), and the date is
  // kept as eight digits, day first.
  const QByteArray record = test::FileBytes(Dati() + "/QT.DAT").left(48);
  EXPECT_EQ(record.left(11), QByteArray("*ROSSI     "));
  EXPECT_EQ(record.mid(19, 2), QByteArray("\x63\x00", 2));
  EXPECT_EQ(record.mid(21, 8), QByteArray("28022011"));
  EXPECT_EQ(record.mid(39, 2), QByteArray("02"));
}

TEST_F(QuadroViewWindow, SignBoxAndManualFieldInTheirSection) {
  Show(WritableQuadro(), "QT");
  quadro_.ShowSection(3);
  Settle();
  quadro_.SetCurrentField(quadro_.SlotOfField(5));
  Settle();
  // Return on the still empty sign field is refused. The minus typed next is accepted without
  // moving back, which shows that the operator had stayed on field 5.
  Key(Qt::Key_Return);
  EXPECT_EQ(boxes_.errors, QStringList{QStringLiteral("Scrivere + oppure -")});
  Type("-");
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 6);
  Type("Y");
  Key(Qt::Key_Return);
  EXPECT_EQ(boxes_.errors.last(), QStringLiteral("Indicare X oppure lasciare il campo vuoto"));
  Type("X");
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 7);  // the manual field now takes input
  EXPECT_FALSE(Editor()->isReadOnly());
  Type("15");
  Key(Qt::Key_Return);
  EXPECT_EQ(quadro_.GetFieldNumber(7), 15);
}

TEST_F(QuadroViewWindow, KeysThatEndTheEditingLeaveTheirRequest) {
  Show(WritableQuadro(), "QT");
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  // Copying record 1 to record 2 gives F7 a record to go to. Reading record 1 again puts the
  // quadro back on the first one, where F4 has nowhere to go.
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 2));
  quadro_.ReadTableRecord(1, 1);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool requested;
    int action, record;
  } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true, 1, 0},
               {Qt::Key_F2, Qt::NoModifier, true, 2, 0},
               {Qt::Key_F2, Qt::ShiftModifier, true, 2, 0},
               {Qt::Key_F4, Qt::NoModifier, false, 1, 0},  // the first record: nothing before it
               {Qt::Key_F7, Qt::NoModifier, true, 3, 2}};
  for (const auto& c : cases) {
    // The request is cleared before each key, since otherwise the action 2 left by F2 would still
    // be there when the F4 row expects action 1 and no request.
    quadro_.MutableExitRequest() = TExitRequest();
    Key(c.key, c.mods);
    EXPECT_EQ(quadro_.ExitRequest().requested, c.requested) << c.key;
    EXPECT_EQ(quadro_.ExitRequest().action, c.action) << c.key;
    EXPECT_EQ(quadro_.ExitRequest().targetRecord, c.record) << c.key;
    EXPECT_EQ(CurrentFieldNumber(), 1);
  }
}

TEST_F(QuadroViewWindow, ARoutineThatRefusesKeepsTheOperatorOnTheField) {
  QuadroSource source = test::ParsedSource(WritableQuadro());
  source.fields[0].SetDepartPc(40);
  // Field 1 gets a routine at 40 for leaving it and field 2 one at 50 for a changed value. No real
  // program stands behind these positions: the runner below only looks at them.
  source.fields[1].SetChangePc(50);
  Show(QuadroSourceText(source), "QT");
  // The runner captures this list by reference, so assigning to it between keys changes which
  // routine refuses next.
  QList<int> refused = {40};
  quadro_.SetRoutineRunner([&](TPCodeQuadro&, int& position, bool& cancel) {
    cancel = refused.contains(position);
    return Outcome::Success();
  });
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 1);
  refused = {50};
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 2);
  Type("7");
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 2);  // CHANGE refused
  refused.clear();
  // With nothing retyped, the 7 entered before is now let through and the operator moves on to
  // field 8.
  Key(Qt::Key_Return);
  EXPECT_EQ(CurrentFieldNumber(), 8);
}

TEST_F(QuadroViewWindow, AClickOnAFieldMakesItCurrent) {
  Show(WritableQuadro(), "QT");
  int valid = 0;
  quadro_.onValidField = [&](TPCodeQuadro&) { ++valid; };
  const TDisplaySlot& date = quadro_.Slot(quadro_.SlotOfField(4));
  // The click goes to the label, on which the fields are drawn, three pixels inside the slot of
  // the date. The handler must run exactly once for it.
  QTest::mouseClick(view_->Label(), Qt::LeftButton, {}, QPoint(date.left + 3, date.top + 3));
  Settle();
  EXPECT_EQ(CurrentFieldNumber(), 4);
  EXPECT_EQ(valid, 1);
}

}  // namespace
}  // namespace crv
