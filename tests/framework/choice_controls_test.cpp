/*
 * Drives a combo, a check box, a radio group and a memo, placed between two text edits, with real
 * key events and checks values, focus and the controller's change count. The fixture opens the
 * form as a new record before each test, and the tests then switch modes and restore values
 * through form.conf. The originals stored there are what a restore brings back, so it matters
 * whether a value is set before or after storing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "form_fixture.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::TestForm;
using testing::Type;

class ChoiceFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of creation is the order in which Tab and Enter walk the form, and the focus tests
    // count on it.
    first = form.Add<TMEditStr>("CODICE");
    combo = form.Add<TMComboBox>("ESIGIB");
    combo->addItems({"Si", "No", "Forse"});
    combo->SetSplit(1);
    check = form.Add<TMCheckBox>("ATTIVO");
    check->setText("Attivo");
    radio = form.Add<TMRadioButton>("TIPO");
    radio->SetItems({"Cliente", "Fornitore", "Entrambi"});
    memo = form.Add<TMMemo>("NOTE");
    last = form.Add<TMEditStr>("ULTIMO");
    ASSERT_TRUE(form.Open());
    StartNew();
    FocusOn(first);
  }
  // Clearing leaves the radio group at -1 and insert mode then sets it to 0, so these two steps
  // cannot be swapped. Storing comes last so that changes are counted from what the new record
  // shows.
  void StartNew() {
    form.conf->SetStatusForm(sfNEW);
    form.conf->ClearValues();
    form.conf->SetControlsInsertMode();
    form.conf->StoreOriginalValues();
  }

  // Declared before the form, so it is built first and still exists while the form is destroyed.
  ScriptedBoxes boxes;
  TestForm form;
  // The form owns the controls through its layout; these pointers must not be deleted here.
  TMEditStr* first;
  TMComboBox* combo;
  TMCheckBox* check;
  TMRadioButton* radio;
  TMMemo* memo;
  TMEditStr* last;
};

// With a split of 1 the items 0, 1 and 2 stand for the values -1, 0 and 1.
TEST_F(ChoiceFormTest, ComboValueIsItemLessSplit) {
  EXPECT_EQ(combo->currentIndex(), 1) << "cleared: value 0 shows item Split";
  combo->setCurrentIndex(0);
  FocusOn(combo);
  Press(combo, Qt::Key_Tab);
  EXPECT_EQ(combo->Value(), -1);
  combo->SetValue(0);
  EXPECT_EQ(combo->currentIndex(), 1);
  form.conf->ClearValues();
  EXPECT_EQ(combo->currentIndex(), 1) << "cleared: value 0 shows item Split";
}

TEST_F(ChoiceFormTest, EnterMovesOnFromCombo) {
  FocusOn(combo);
  // Moves from item 1 to item 2, which less the split gives the value 1.
  Press(combo, Qt::Key_Down);
  Press(combo, Qt::Key_Return);
  EXPECT_TRUE(check->hasFocus());
  EXPECT_EQ(combo->Value(), 1);
  EXPECT_TRUE(form.conf->HasChanges());
}

// Shift+Enter goes back from every choice, as from an edit.
TEST_F(ChoiceFormTest, ShiftEnterGoesBackFromEveryChoice) {
  struct Case {
    const char* what;
    QWidget* from;
    QWidget* back;
  } cases[] = {{"combo", combo, first}, {"check box", check, combo}, {"radio group", radio, check}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusOn(c.from);
    Press(c.from, Qt::Key_Return, Qt::ShiftModifier);
    Settle();
    EXPECT_TRUE(c.back->hasFocus());
  }
}

// A ticked box has the number -1 and an unticked one 0. The change count is no tally of key
// presses: the second Space brings the starting value back and the count drops from 1 to 0.
TEST_F(ChoiceFormTest, TickingAndUntickingCountsNoChange) {
  FocusOn(check);
  Press(check, Qt::Key_Space);
  EXPECT_TRUE(check->Value());
  EXPECT_EQ(check->ValueNum(), -1);
  EXPECT_EQ(form.conf->NrChangeNormal(), 1);
  Press(check, Qt::Key_Space);
  Press(check, Qt::Key_Tab);
  EXPECT_FALSE(check->Value());
  EXPECT_EQ(check->ValueNum(), 0);
  EXPECT_EQ(form.conf->NrChangeNormal(), 0);
}

TEST_F(ChoiceFormTest, RadioGroupClearInsertAndArrowKeys) {
  form.conf->ClearValues();
  EXPECT_EQ(radio->Value(), -1);
  EXPECT_EQ(radio->ItemIndex(), -1);
  form.conf->SetControlsInsertMode();
  EXPECT_EQ(radio->Value(), 0);
  EXPECT_EQ(form.conf->NrChangeNormal(), 0) << "reset without counting a change";
  FocusOn(radio);
  // Two steps take the choice from 0 to 2; Return then goes on to the memo.
  Press(radio, Qt::Key_Down);
  Press(radio, Qt::Key_Down);
  Press(radio, Qt::Key_Return);
  EXPECT_TRUE(memo->hasFocus());
  EXPECT_EQ(radio->Value(), 2);
}

TEST_F(ChoiceFormTest, MemoCountsItsChangeWhenLeft) {
  FocusOn(memo);
  Type(memo, "prima riga");
  Press(memo, Qt::Key_Return);
  Type(memo, "seconda");
  EXPECT_TRUE(memo->hasFocus()) << "Enter makes a new line";
  EXPECT_FALSE(form.conf->IsChangeData());
  Press(memo, Qt::Key_Tab);
  EXPECT_TRUE(last->hasFocus());
  EXPECT_EQ(memo->Value(), (QStringList{"prima riga", "seconda"}));
  EXPECT_TRUE(form.conf->IsChangeData());

  // Storing now makes the two typed lines the original, in place of the empty memo stored by
  // StartNew, so the restore has to bring them back with their line break.
  form.conf->SetStatusForm(sfVAR);
  form.conf->StoreOriginalValues();
  memo->SetValue({"cambiata"});
  form.conf->RestoreOriginalValues();
  EXPECT_EQ(memo->toPlainText(), "prima riga\nseconda");
}

TEST_F(ChoiceFormTest, VetoKeepsTheFocusOnAChoice) {
  int departs = 0;
  // Refuses the first departure only: departs becomes 1 and abort is true, then 2 and abort is
  // false. The second Tab shows that a veto does not hold the control for good.
  check->OnDepart = [&](QObject*, bool& abort) { abort = ++departs == 1; };
  FocusOn(check);
  Press(check, Qt::Key_Tab);
  EXPECT_TRUE(check->hasFocus());
  EXPECT_TRUE(form.conf->InvalidateField);
  Press(check, Qt::Key_Tab);
  EXPECT_TRUE(radio->hasFocus());
}

TEST_F(ChoiceFormTest, NotEnableVarKeepsACheckBoxDisabledInModify) {
  check->NotEnableVar = true;
  form.conf->SetControlsViewMode();
  EXPECT_FALSE(check->isEnabled());
  form.conf->SetControlsVarMode();
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_FALSE(memo->isReadOnly());
}

TEST_F(ChoiceFormTest, GroupsActOnEditsCombosAndCheckBoxes) {
  // NotifyCode serves as the group number here. The list type is spelled out because pointers to
  // different classes give no common type to deduce.
  for (RuzevControl* c : std::initializer_list<RuzevControl*>{first, combo, check, radio})
    c->NotifyCode = 7;
  first->SetValue("abc");
  combo->SetValue(1);
  check->SetValue(true);
  radio->SetValue(2);
  // Disabling a group also empties its fields: the combo falls from 1 to 0, the tick goes and the
  // text is cleared.
  form.conf->DisableGroupFields(7);
  EXPECT_TRUE(first->NotEnableField());
  EXPECT_EQ(first->Value(), "");
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(combo->Value(), 0);
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(check->Value());
  EXPECT_EQ(radio->Value(), 2) << "radio groups are not in groups";
  form.conf->EnableGroupFields(7);
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_FALSE(first->isReadOnly());
  // An edit becomes read-only, while a check box has no such state and is disabled instead.
  form.conf->SetGroupReadOnly(7);
  EXPECT_TRUE(first->isReadOnly());
  EXPECT_FALSE(check->isEnabled());
}

// Every choice control answers the controller's modes alike: closed for
// viewing, open for a new record, for a change unless NotEnableVar and for
// a query unless NotEnableQuery (the memo by read-only, the others by
// enabled); a restore brings back the stored value without a change.
TEST_F(ChoiceFormTest, EveryChoiceAnswersTheModesAlike) {
  struct Case {
    const char* name;
    RuzevControl* control;
    std::function<bool()> open;
    // Has to set something other than what the control shows after insert mode, or the restore
    // would prove nothing.
    std::function<void()> change;
    std::function<QString()> shown;
  };
  const std::vector<Case> cases = {
      {"combo", combo, [&] { return combo->isEnabled(); }, [&] { combo->SetValue(1); },
       [&] { return combo->currentText(); }},
      {"check", check, [&] { return check->isEnabled(); }, [&] { check->SetValue(true); },
       [&] { return QString::number(check->isChecked()); }},
      {"radio", radio, [&] { return radio->isEnabled(); }, [&] { radio->SetValue(2); },
       [&] { return QString::number(radio->ItemIndex()); }},
      {"memo", memo, [&] { return !memo->isReadOnly(); }, [&] { memo->SetValue({"altro"}); },
       [&] { return memo->toPlainText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.control->NotEnableVar = c.control->NotEnableQuery = false;
    form.conf->SetControlsViewMode();
    EXPECT_FALSE(c.open());
    form.conf->SetControlsInsertMode();
    EXPECT_TRUE(c.open());
    // Closing the control again before the next mode makes sure that this mode is what opens it.
    form.conf->SetControlsViewMode();
    form.conf->SetControlsVarMode();
    EXPECT_TRUE(c.open());
    form.conf->SetControlsViewMode();
    c.control->NotEnableVar = true;
    form.conf->SetControlsVarMode();
    EXPECT_FALSE(c.open()) << "NotEnableVar";
    // NotEnableVar is still set, which shows that it has no say in a query. The message goes
    // straight to this control, not through the controller.
    c.control->HandleModeMessage(MM_QUERYMODE);
    EXPECT_TRUE(c.open());
    form.conf->SetControlsViewMode();
    c.control->NotEnableQuery = true;
    c.control->HandleModeMessage(MM_QUERYMODE);
    EXPECT_FALSE(c.open()) << "NotEnableQuery";
    // Both flags are dropped so that change mode opens the control again for the restore check.
    c.control->NotEnableVar = c.control->NotEnableQuery = false;

    form.conf->SetStatusForm(sfVAR);
    form.conf->SetControlsVarMode();
    form.conf->StoreOriginalValues();
    const QString stored = c.shown();
    c.change();
    EXPECT_NE(c.shown(), stored);
    form.conf->RestoreOriginalValues();
    EXPECT_EQ(c.shown(), stored);
    EXPECT_FALSE(c.control->IsChange());
  }
}

}  // namespace
}  // namespace crv
