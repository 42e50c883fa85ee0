#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "data/record_snapshot.h"
#include "framework/lookups/list_results.h"
#include "framework/lookups/lookup_services.h"
#include "framework/window_list_services.h"
#include "framework/window_test_window.h"
#include "lookup_fixture.h"

namespace crv {
namespace {

using test::AnswerList;
using test::ListSeen;
using testing::CountingWindow;
using testing::FocusOn;
using testing::Press;
using testing::Type;

// A window whose code field is linked to the VAT codes, driven with keys.
class LookupWindowTest : public test::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    saved = ListServices();
    InstallLookupServices();
    window = std::make_unique<CountingWindow>();
    TMEditStr* cod = window->COD;
    cod->PTable = "@LINK";
    cod->Link.Table = "CODIVA";
    cod->Link.FieldKey = "COD";
    cod->Link.FieldDes = "DES";
    cod->Link.LibName = "CODIVA";
    cod->Link.ObjName = "DEFAULT";
    cod->Link.SyncField1 = window->CLK_DES;
    ASSERT_TRUE(window->Open());
    ASSERT_TRUE(window->DoNew());
    FocusOn(cod);
  }
  void TearDown() override {
    window.reset();
    ListServices() = saved;
    LookupFixture::TearDown();
  }

  WindowListServices saved;
  std::unique_ptr<CountingWindow> window;
};

TEST_F(LookupWindowTest, F3PicksACodeFromTheList) {
  ListSeen list;
  AnswerList(&list, "10");
  Press(window->COD, Qt::Key_F3);
  EXPECT_EQ(list.section, "DEFAULT");
  EXPECT_EQ(list.keys, QStringList({"10", "22", "4"}));
  EXPECT_EQ(window->COD->Value(), "10");
  EXPECT_EQ(window->CLK_DES->Value(), "IVA 10%");
  EXPECT_EQ(LastRecordSelect.FieldAsString("DESIVA"), "10%");  // the chosen row is kept
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(LookupWindowTest, TypedUnknownCodeIsRefused) {
  ListSeen list;
  AnswerList(&list, QString());  // the operator leaves the list
  Type(window->COD, "99");
  Press(window->COD, Qt::Key_Tab);
  EXPECT_TRUE(list.shown);
  EXPECT_EQ(window->COD->Value(), "");
  EXPECT_EQ(window->CLK_DES->Value(), "");
  EXPECT_EQ(LastRecordSelect.Count(), 0);  // leaving a list forgets the last row

  // A known code is taken as typed, with its description.
  window->activateWindow();  // the offscreen platform does not give it back after the list
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  FocusOn(window->COD);
  Type(window->COD, "22");
  Press(window->COD, Qt::Key_Tab);
  EXPECT_EQ(window->COD->Value(), "22");
  EXPECT_EQ(window->CLK_DES->Value(), "IVA 22%");
}

TEST_F(LookupWindowTest, TypedUnknownCodeCanBeReplacedFromTheList) {
  ListSeen list;
  AnswerList(&list, "4");
  Type(window->COD, "5");
  Press(window->COD, Qt::Key_Tab);
  EXPECT_TRUE(list.shown);
  EXPECT_EQ(window->COD->Value(), "4");
  EXPECT_EQ(window->CLK_DES->Value(), "IVA 4%");
}

// A caller's result dataset receives every row of the confirmed list,
// positioned on the chosen code.
TEST_F(LookupWindowTest, ConfirmedListFillsTheResultDataset) {
  TMemDataSet result;
  ListResultDataset = &result;
  AnswerList(nullptr, "22");
  Press(window->COD, Qt::Key_F3);
  ListResultDataset = nullptr;
  ASSERT_TRUE(result.Active());
  EXPECT_EQ(result.RecordCount(), 3);
  EXPECT_EQ(result.FieldByName("COD")->AsString(), "22");
  EXPECT_EQ(result.FieldByName("DES")->AsString(), "IVA 22%");
}

}  // namespace
}  // namespace crv
