/*
 * Pins down which objects count as data controls and that a controller takes in just those. A
 * table builds one object of each kind beside a fresh controller and compares the type test with
 * the controller's count. A second test creates a control that has the interface but is not of the
 * right kind between two real ones, and checks that broadcasts pass it by.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "framework/frame.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_components.h"
#include "framework/ruzev_conf.h"

namespace crv {
namespace {

// The negative cases ignore the controller they are handed, so their count of 0 is a given and the
// type test is what they really probe. QLabel and QFrame guard against TFrame being matched too
// broadly.
TEST(IsRuzevControl, DataControlsAndFramesOnly) {
  struct Case {
    const char* name;
    std::function<QObject*(TRuzevConf*)> make;
    bool data;
  } cases[] = {
      {"TMEditStr", [](TRuzevConf* c) { return new TMEditStr(nullptr, c); }, true},
      {"TMEditNum", [](TRuzevConf* c) { return new TMEditNum(nullptr, c); }, true},
      {"TMEditDate", [](TRuzevConf* c) { return new TMEditDate(nullptr, c); }, true},
      {"TMMemo", [](TRuzevConf* c) { return new TMMemo(nullptr, c); }, true},
      {"TMCheckBox", [](TRuzevConf* c) { return new TMCheckBox(nullptr, c); }, true},
      {"TMRadioButton", [](TRuzevConf* c) { return new TMRadioButton(nullptr, c); }, true},
      {"TMComboBox", [](TRuzevConf* c) { return new TMComboBox(nullptr, c); }, true},
      {"TMDBGrid", [](TRuzevConf* c) { return new TMDBGrid(nullptr, c); }, true},
      {"TFrame", [](TRuzevConf* c) { return new TFrame(nullptr, c); }, true},
      {"QLineEdit", [](TRuzevConf*) { return new QLineEdit; }, false},
      {"QLabel (a QFrame)", [](TRuzevConf*) { return new QLabel; }, false},
      {"QFrame", [](TRuzevConf*) { return new QFrame; }, false},
      {"TDBGrid", [](TRuzevConf*) { return new TDBGrid; }, false},
      {"a controller", [](TRuzevConf*) { return new TRuzevConf; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the component, so the control is destroyed first, while its controller still
    // exists. A new one for each case keeps the count at 0 or 1.
    TRuzevConf conf;
    std::unique_ptr<QObject> component(c.make(&conf));
    EXPECT_EQ(IsRuzevControl(component.get()), c.data);
    // Each data control registers itself with the controller it is given.
    EXPECT_EQ(conf.ControlCount(), c.data ? 1 : 0);
  }
  EXPECT_FALSE(IsRuzevControl(nullptr));
}

// A control of the framework's kind on a widget that is no data control: the
// controller does not take it into its broadcasts.
class HelperControl : public QWidget, public RuzevControl {
 public:
  // Asks for the controller itself, so the test covers a control that did try to join.
  explicit HelperControl(TRuzevConf* conf) : RuzevControl(this) { SetRuzevConf(conf); }
  void HandleModeMessage(int) override { ++messages; }
  int messages = 0;

 protected:
  void RunEntry() override {}
  void RunExit() override {}
};

// The helper is created between the other two: had it been registered, the frame would sit at
// index 2 instead of 1.
TEST(IsRuzevControl, TheControllerRegistersDataControlsOnly) {
  TRuzevConf conf;
  TMEditStr code(nullptr, &conf);
  HelperControl helper(&conf);
  TFrame frame(nullptr, &conf);
  ASSERT_EQ(conf.ControlCount(), 2);
  EXPECT_EQ(conf.GetControl(0), &code);
  EXPECT_EQ(conf.GetControl(1), &frame);
  conf.ClearValues();
  conf.SetControlsInsertMode();
  EXPECT_EQ(helper.messages, 0);
}

}  // namespace
}  // namespace crv
