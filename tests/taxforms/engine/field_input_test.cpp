/*
 * Exercises what happens when an operator leaves a field: first the value checks on their own,
 * then the whole exit on an open quadro. A typed value goes through ExitField, which refuses it
 * with a message, or writes it to the record and moves the focus, or leaves an exit request for
 * the keys that end the editing. The scripted host collects the messages and supplies the picks
 * from lists. The later tests add the program routines tied to a field and the editor settings
 * derived from its type and state.
 */
#include <gtest/gtest.h>

#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/field_input.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

// The checks return the message to show, and an empty string means the value is accepted. An empty
// box is valid, but an empty sign is not.
TEST(FieldChecks, ValuesRefusedWithTheirMessage) {
  EXPECT_EQ(CheckBoxValue("X"), QString());
  EXPECT_EQ(CheckBoxValue(""), QString());
  EXPECT_EQ(CheckBoxValue("x"), QStringLiteral("Indicare X oppure lasciare il campo vuoto"));
  EXPECT_EQ(CheckSignValue("-"), QString());
  EXPECT_EQ(CheckSignValue(""), QStringLiteral("Scrivere + oppure -"));
  EXPECT_EQ(CheckDateValue("28022011"), QString());
  EXPECT_EQ(CheckDateValue("31022011"), QStringLiteral("Data errata ..."));
  EXPECT_EQ(CheckDateValue("310211"), QString());  // only 8 characters are tested
  // The limits are those of a signed 16-bit integer, both ends included: 32767 passes and 32768
  // does not.
  EXPECT_EQ(CheckIntegerRange(32767), QString());
  EXPECT_EQ(CheckIntegerRange(32768), QStringLiteral("Il valore non puo' essere maggiore di 32767"));
  EXPECT_EQ(CheckIntegerRange(-32769), QStringLiteral("Il valore non puo' essere minore di -32768"));
  // With the flag set, a maximum above 516 is lowered to 516, while 365 and 80 stay as they are.
  // Without the flag 1000 stands.
  EXPECT_EQ(EffectiveMaximum(1000, true), 516);
  EXPECT_EQ(EffectiveMaximum(365, true), 365);
  EXPECT_EQ(EffectiveMaximum(80, true), 80);
  EXPECT_EQ(EffectiveMaximum(1000, false), 1000);
  EXPECT_EQ(CheckMaximum(517, 516), QStringLiteral("Il valore non puo' essere maggiore di 516"));
  EXPECT_EQ(CheckMaximum(516, 516), QString());
  // A maximum of 0 means no limit, so even nine billion passes.
  EXPECT_EQ(CheckMaximum(9e9, 0), QString());
}

// The tiny quadro, with a maximum on NUMERO, a box CASELLA unlocking a
// manual field MANUALE that mirrors IMPORTO, and a month with a value list.
class FieldInput : public test::QuadroWorkspace {
 protected:
  void SetUp() override {
    QuadroWorkspace::SetUp();
    const QString text = test::WritableQuadroText();
    WriteAndOpen(text, "QT");
    // The first line is the title shown over the list. In the others the code comes before the
    // point and the description after it, so "02. Febbraio" accepts 02 and describes it as
    // Febbraio.
    test::PutFileBytes(Bin() + "/MESI.LST", "Mesi\r\n01. Gennaio\r\n02. Febbraio\r\n");
    quadro_.SetCharacterCell(10, 20);
    quadro_.Display();
  }
  // Leaves a field as if the operator had typed into it, with text and number both supplied and
  // the field's type deciding which counts. Slots exist for the section on display, and slot 0
  // means the field has none there; the current slot is then kept. The field number is set after
  // the slot so that the exit still concerns the field asked for.
  TFieldExitResult Leave(int field, const QString& text, double number, TInputKey key = TInputKey::Enter) {
    quadro_.SetCurrentField(quadro_.SlotOfField(field) ? quadro_.SlotOfField(field) : quadro_.CurrentField());
    quadro_.SetCurrentFieldNumber(field);
    TFieldExit exit;
    exit.text = text;
    exit.number = number;
    exit.writable = true;
    exit.changed = true;
    exit.key = key;
    return quadro_.ExitField(exit);
  }
};

// The last case breaks two rules, the field's maximum of 100 and the integer range, and the single
// message is the one about the range. Changing the order of the checks would change what the
// operator reads.
TEST_F(FieldInput, RefusedValuesKeepTheOperatorOnTheField) {
  const struct {
    int field;
    QString text;
    double number;
    QString message;
  } cases[] = {
      {6, "Y", 0, "Indicare X oppure lasciare il campo vuoto"},
      {5, "", 0, "Scrivere + oppure -"},
      {4, "31022011", 0, "Data errata ..."},
      {3, "", 101, "Il valore non puo' essere maggiore di 100"},
      {3, "", 40000, "Il valore non puo' essere maggiore di 32767"},
  };
  for (const auto& c : cases) {
    // The host keeps adding to its messages, so they are cleared to prove that a refusal gives
    // exactly one.
    host_.errors.clear();
    const TFieldExitResult r = Leave(c.field, c.text, c.number);
    EXPECT_TRUE(r.stay) << c.message.toStdString();
    EXPECT_EQ(host_.errors, QStringList{c.message});
  }
  EXPECT_EQ(quadro_.GetFieldNumber(3), 0);  // nothing written
}

TEST_F(FieldInput, AcceptedValuesAreWrittenAndTheFocusMovesOn) {
  // 100 is the field's maximum itself, which is still allowed; 101 was refused above.
  const TFieldExitResult r = Leave(3, "", 100);
  EXPECT_FALSE(r.stay);
  EXPECT_TRUE(host_.errors.isEmpty());
  EXPECT_EQ(quadro_.GetFieldNumber(3), 100);
  EXPECT_EQ(quadro_.CurrentField(), quadro_.SlotOfField(4));  // Enter: the next field
  Leave(4, "01022011", 0, TInputKey::Tab);
  EXPECT_EQ(quadro_.CurrentField(), quadro_.SlotOfField(3));  // Tab: the previous one
  EXPECT_EQ(quadro_.GetFieldText(4), QStringLiteral("01022011"));
}

TEST_F(FieldInput, AValueListAcceptsItsCodesAndOffersTheListForOthers) {
  EXPECT_FALSE(Leave(8, "02", 0).stay);
  EXPECT_EQ(quadro_.LastListDescription(), QStringLiteral("Febbraio"));
  // Choices are positions counted from 0, so this picks the first entry, 01. The value 13 is not
  // in the list, which is why the list is offered.
  host_.choices = {0};
  const TFieldExitResult r = Leave(8, "13", 0);
  // The exit stays on the field and hands the chosen code back through setValue and text, so the
  // caller must put it into the editor itself.
  EXPECT_TRUE(r.stay);
  EXPECT_TRUE(r.setValue);
  EXPECT_EQ(r.text, QStringLiteral("01"));
  EXPECT_EQ(host_.lastListTitle, QStringLiteral("Mesi"));
  EXPECT_EQ(quadro_.GetFieldText(8), QStringLiteral("02"));  // the pick goes to the editor, not the record
}

// Field 6 is the box, field 7 the manual field and field 2 its source. An X in the box turns the
// kind letter of field 7 from M to X and its colour from 11 to 5; emptying the box turns both
// back.
TEST_F(FieldInput, TheBoxUnlocksItsManualField) {
  quadro_.PutFieldValue(2, {}, 300);
  // Fields 6 and 7 are on section 3, which must be shown before their slots and label items can be
  // looked up.
  quadro_.ShowSection(3);
  EXPECT_EQ(quadro_.FieldRecord(7).KindLetter(), QLatin1Char('M'));
  Leave(6, "X", 0);
  EXPECT_EQ(quadro_.FieldRecord(7).KindLetter(), QLatin1Char('X'));
  EXPECT_EQ(quadro_.LabelItems().Item(quadro_.Slot(quadro_.SlotOfField(7)).item).colourKind, 5);
  // A program writing the manual field now changes only its source.
  quadro_.SetFieldNumber(7, 100);
  EXPECT_EQ(quadro_.GetFieldNumber(2), 100);
  EXPECT_EQ(quadro_.GetFieldNumber(7), 0);
  Leave(6, "", 0);
  EXPECT_EQ(quadro_.FieldRecord(7).KindLetter(), QLatin1Char('M'));
  EXPECT_EQ(quadro_.GetFieldNumber(7), 100);  // the manual field mirrors its source again
  EXPECT_EQ(quadro_.LabelItems().Item(quadro_.Slot(quadro_.SlotOfField(7)).item).colourKind, 11);
}

// Ending the editing is reported through ExitRequest and not by the result of the exit, which says
// stay in these cases too.
TEST_F(FieldInput, KeysThatEndTheEditing) {
  const struct {
    TInputKey key;
    int action;
  } cases[] = {{TInputKey::Esc, 1}, {TInputKey::F2, 2}, {TInputKey::ShiftF2, 2}};
  // F2 and ShiftF2 give the same action and differ only in fromShiftF2. That flag is tested after
  // the loop, so ShiftF2 has to remain the last case.
  for (const auto& c : cases) {
    // The request outlives a field exit, so it is reset for the result to belong to this key
    // alone.
    quadro_.MutableExitRequest() = TExitRequest();
    EXPECT_TRUE(Leave(1, "UNO", 0, c.key).stay);
    EXPECT_TRUE(quadro_.ExitRequest().requested);
    EXPECT_EQ(quadro_.ExitRequest().action, c.action);
  }
  EXPECT_TRUE(quadro_.ExitRequest().fromShiftF2);
  // F4 on the first record of a multi-record quadro stays on the field.
  quadro_.MutableExitRequest() = TExitRequest();
  EXPECT_TRUE(Leave(1, "UNO", 0, TInputKey::F4).stay);
  EXPECT_FALSE(quadro_.ExitRequest().requested);
}

TEST_F(FieldInput, F7MovesToTheNextPresentRecord) {
  ASSERT_TRUE(quadro_.ReadTableRecord(1, 1));
  // Record 1 is stored again as record 3, leaving 2 absent. From record 1 the key must therefore
  // ask for 3 and not 2.
  ASSERT_TRUE(quadro_.WriteTableRecord(1, 3));
  quadro_.ReadTableRecord(1, 1);
  EXPECT_TRUE(Leave(1, "UNO", 0, TInputKey::F7).stay);
  EXPECT_EQ(quadro_.ExitRequest().action, 3);
  EXPECT_EQ(quadro_.ExitRequest().targetRecord, 3);
  // The scratch slot must not be left open once the target record is known.
  EXPECT_FALSE(quadro_.Table(kScratchSlot).open);
}

// The routines run through the quadro's runner: DEPART always, CHANGE only
// when the stored value changed, and a refusal keeps the operator there.
TEST_F(FieldInput, DepartAndChangeRoutines) {
  QuadroSource source = test::ParsedSource(test::TinyQuadroText());
  // The list counts from 0, so index 1 is field 2. The routines are only in this source, so the
  // quadro has to be written and opened again before they can run.
  source.fields[1].SetDepartPc(100);
  source.fields[1].SetChangePc(200);
  ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  Open("QT");
  quadro_.Display();
  QList<int> run;
  QList<int> refuse;
  // The runner notes the position it was asked to run and refuses through cancel. It still returns
  // success, because a refusal is an answer of the routine and not a failure to run it.
  quadro_.SetRoutineRunner([&](TPCodeQuadro&, int& position, bool& cancel) {
    run.append(position);
    cancel = refuse.contains(position);
    return Outcome::Success();
  });
  quadro_.PutFieldValue(2, {}, 1.0);
  TFieldExit same;
  same.number = 1.0;
  same.writable = same.changed = true;  // typed, but stored as it was
  same.key = TInputKey::Enter;
  quadro_.SetCurrentField(quadro_.SlotOfField(2));
  quadro_.ExitField(same);
  EXPECT_EQ(run, (QList<int>{100}));
  run.clear();
  refuse = {200};
  same.number = 2.0;
  quadro_.SetCurrentField(quadro_.SlotOfField(2));
  EXPECT_TRUE(quadro_.ExitField(same).stay);
  // DEPART at 100 runs before CHANGE at 200, and a refusal by the second is enough to keep the
  // focus on field 2.
  EXPECT_EQ(run, (QList<int>{100, 200}));
  EXPECT_EQ(quadro_.CurrentField(), quadro_.SlotOfField(2));
  run.clear();
  refuse = {100};
  EXPECT_TRUE(quadro_.ExitField(same).stay);
  EXPECT_EQ(run, (QList<int>{100}));
}

// The setup is worked out from the field's type and the present state at the time of the call, so
// the same field can be writable at one call and read-only at the next.
TEST_F(FieldInput, EditorsByTypeAndTheirHelpLines) {
  quadro_.ShowSection(3);
  const TEditorSetup manual = quadro_.EditorSetupFor(quadro_.SlotOfField(7));
  EXPECT_EQ(manual.kind, TEditorSetup::Number);
  EXPECT_TRUE(manual.thousands);
  EXPECT_EQ(manual.decimals, 2);
  EXPECT_TRUE(manual.readOnly);  // "M" until its box holds X
  EXPECT_EQ(manual.helpLine, QStringLiteral("Barrare con [X] la casella precedente per l'inserimento manuale"));
  const TEditorSetup box = quadro_.EditorSetupFor(quadro_.SlotOfField(6));
  EXPECT_EQ(box.textInput, TEditorSetup::UpperCase);
  EXPECT_EQ(box.helpLine, QStringLiteral("Barrare con [X] per l'inserimento manuale del campo successivo"));
  // Field 8 is on another section, and its slot can be found only once that section is shown.
  quadro_.ShowSection(2);
  const TEditorSetup month = quadro_.EditorSetupFor(quadro_.SlotOfField(8));
  EXPECT_EQ(month.textInput, TEditorSetup::Digits);
  EXPECT_EQ(month.helpLine, QStringLiteral("[F3] Lista"));
  EXPECT_FALSE(month.readOnly);
  quadro_.Session().viewMode = true;
  quadro_.Session().readOnly.SetByHost(true);
  // Month was writable a moment ago; view mode with the host's read-only setting now locks it.
  EXPECT_TRUE(quadro_.EditorSetupFor(quadro_.SlotOfField(8)).readOnly);
}

}  // namespace
}  // namespace crv
