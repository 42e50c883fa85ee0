/*
 * Exercises a form controller: codes marked during a stretch of work and run later in one go, a
 * status that decides whether editing is on, a list of controls that join and leave by themselves,
 * and the check for required fields. The last group runs on an opened form with scripted message
 * boxes, since it depends on focus and on what the user is told.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "form_fixture.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::TestForm;

// Marks form a set, so 5, 2, 5 runs as 2, 5. A run with a handler clears them, which is why the
// second call adds nothing.
TEST(RuzevConfTest, NotifyCodesRunOnceInCodeOrder) {
  TRuzevConf conf;
  QList<int> run;
  conf.CollectNotify = true;
  conf.MarkNotifyCode(5);
  conf.MarkNotifyCode(2);
  conf.MarkNotifyCode(5);
  conf.ExecNotifyCodes();  // no handler: marks stay
  EXPECT_TRUE(conf.NotifyMarked(2));
  conf.OnExecNotifyCode = [&](QObject*, int code) { run << code; };
  conf.ExecNotifyCodes();
  conf.ExecNotifyCodes();
  EXPECT_EQ(run, (QList<int>{2, 5}));
}

// A mark needs CollectNotify to be on beforehand. 30 is still accepted, and clearing forgets it
// without any handler being run.
TEST(RuzevConfTest, MarksOutsideRangeOrCollectionAreIgnored) {
  TRuzevConf conf;
  conf.MarkNotifyCode(3);
  EXPECT_FALSE(conf.NotifyMarked(3)) << "not collecting";
  conf.CollectNotify = true;
  conf.MarkNotifyCode(0);
  conf.MarkNotifyCode(31);
  conf.MarkNotifyCode(30);
  EXPECT_TRUE(conf.NotifyMarked(30));
  conf.ClearNotifyCodes();
  EXPECT_FALSE(conf.NotifyMarked(30));
}

TEST(RuzevConfTest, StatusChangesAndEditMode) {
  TRuzevConf conf;
  QStringList fired;
  conf.OnChangeStatus = [&](TRuzevConf*, TStatusForm o, TStatusForm n) {
    fired << QString("%1>%2").arg(o).arg(n);
  };
  // A new controller already stands at sfNORMAL, so setting it again fires nothing.
  conf.SetStatusForm(sfNORMAL);
  EXPECT_TRUE(fired.isEmpty());
  conf.SetStatusForm(sfNEW);
  EXPECT_TRUE(conf.EditMode());
  conf.SetStatusForm(sfVAR);
  EXPECT_TRUE(conf.EditMode());
  conf.SetStatusForm(sfDEL);
  EXPECT_FALSE(conf.EditMode());
  EXPECT_EQ(fired, (QStringList{"0>1", "1>2", "2>3"}));
}

// Controls join in their constructor and leave in their destructor, so the list keeps no dangling
// pointer. PrimaryField is a separate pointer to the same control and is reset with it. An index
// past the end gives null.
TEST(RuzevConfTest, ControlListFollowsControlLifetimes) {
  TRuzevConf conf;
  conf.ClearValues();  // no controls: nothing to do
  conf.StoreOriginalValues();
  auto a = std::make_unique<TMEditStr>(nullptr, &conf);
  auto b = std::make_unique<TMEditStr>(nullptr, &conf);
  EXPECT_EQ(conf.ControlCount(), 2);
  EXPECT_EQ(conf.GetControl(1), b.get());
  conf.PrimaryField = a.get();
  a.reset();
  EXPECT_EQ(conf.ControlCount(), 1);
  EXPECT_EQ(conf.PrimaryField, nullptr);
  b.reset();
  EXPECT_EQ(conf.ControlCount(), 0);
  EXPECT_EQ(conf.GetControl(0), nullptr);
}

// Here the controller dies first. The edit's pointer back to it must turn null, or SetValue would
// reach into freed memory.
TEST(RuzevConfTest, ControlOutlivingItsControllerForgetsIt) {
  auto conf = std::make_unique<TRuzevConf>();
  TMEditStr edit(nullptr, conf.get());
  conf.reset();
  EXPECT_EQ(edit.RuzevConf(), nullptr);
  edit.SetValue("x");  // no controller bookkeeping, no crash
  EXPECT_EQ(edit.Value(), "x");
}

// Turning the default on replaces a scheme set earlier: the white input background gives way to
// aqua.
TEST(RuzevConfTest, DefaultColorReloadsTheBuiltInScheme) {
  TRuzevConf conf;
  conf.SetColorField(TMColorField::BaseFormScheme());
  EXPECT_EQ(conf.ColorField().Input.Sfondo, clWhite);
  conf.SetDefaultColor(true);
  EXPECT_EQ(conf.ColorField().Input.Sfondo, clAqua);
}

// Two empty required edits, A before B, of which only B has a help line. The boxes are declared
// before the form, so they outlive it.
class RequiredFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = form.Add<TMEditStr>("A");
    b = form.Add<TMEditStr>("B");
    b->HelpOnLine = "Ragione sociale";
    a->Required = b->Required = true;
    ASSERT_TRUE(form.Open());
  }
  ScriptedBoxes boxes;
  TestForm form;
  TMEditStr *a, *b;
};

// Just the first empty required edit is judged. While A is empty and read-only the check passes,
// although B is empty too; once A is filled, B comes first and fails.
TEST_F(RequiredFieldsTest, FirstEmptyRequiredEditDecides) {
  a->setReadOnly(true);
  form.conf->SetStatusForm(sfNEW);
  EXPECT_TRUE(form.conf->CheckRequiredFields()) << "a read-only first one passes";
  a->setReadOnly(false);
  a->SetValue("x");
  EXPECT_FALSE(form.conf->CheckRequiredFields());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rRagione sociale"});
  testing::Settle();
  EXPECT_TRUE(b->hasFocus());
}

// Without a help line the message names the field by its label.
TEST_F(RequiredFieldsTest, TheMessageNamesAFieldWithoutHelpByItsLabel) {
  auto* label = new QLabel(QStringLiteral("&Codice iva"), a->parentWidget());
  label->setBuddy(a);
  form.conf->SetStatusForm(sfNEW);
  EXPECT_FALSE(form.conf->CheckRequiredFields());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rCodice iva"});
}

// Outside edit mode the answer depends on AbortSetFocus alone: false without it, true with it, and
// the fields are still empty in both cases.
TEST_F(RequiredFieldsTest, OutsideEditModeRefusesWithoutMessage) {
  EXPECT_FALSE(form.conf->CheckRequiredFields());
  EXPECT_TRUE(boxes.errors.isEmpty());
  form.conf->AbortSetFocus = true;
  EXPECT_TRUE(form.conf->CheckRequiredFields());
}

}  // namespace
}  // namespace crv
