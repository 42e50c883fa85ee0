// Binding of controls to columns by name, per control class.
#include <gtest/gtest.h>

#include <QTimer>

#include "framework/operator_boxes.h"
#include "data/mem_dataset.h"
#include "framework/mcheck_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_binding.h"
#include "framework/window_dialog.h"
#include "window_test_window.h"

namespace crv {
namespace {

// Checks that a window copies dataset columns into controls and back by matching a control's
// object name to a column name, and that dialogs on the same base close with the right result.
// BoundWindow makes a control of each class and Define opens an in-memory dataset with columns of
// the same names, CLK_DES excepted. Read tests post a row and then call ReadControls; write tests
// put the dataset in insert or edit state before writing. ScriptedBoxes plays the operator: it
// supplies the answers and keeps the questions for checking.
class BoundWindow : public TBaseform {
 public:
  BoundWindow() {
    COD = Make<TMEditStr>("COD");
    IMPORTO = Make<TMEditNum>("IMPORTO");
    IMPORTO->SetNrDec(4);
    DATA = Make<TMEditDate>("DATA");
    FLAG = Make<TMCheckBox>("FLAG");
    CLK_DES = Make<TMEditStr>("CLK_DES");
  }
  template <typename T>
  T* Make(const QString& name) {
    auto* c = new T(LayoutArea(), Config);
    // The object name is the whole binding: no test registers a column anywhere else, and the
    // error for a missing column quotes this name.
    c->setObjectName(name);
    return c;
  }
  TMEditStr* COD;
  TMEditNum* IMPORTO;
  TMEditDate* DATA;
  TMCheckBox* FLAG;
  // Define adds no such column, yet reads and writes succeed and leave the value alone, whereas a
  // missing IMPORTO column is an error.
  TMEditStr* CLK_DES;
};

void Define(TMemDataSet& ds) {
  ds.FieldDefs().Add("COD", ftString, 6);
  ds.FieldDefs().Add("IMPORTO", ftFloat);
  ds.FieldDefs().Add("DATA", ftDateTime);
  ds.FieldDefs().Add("FLAG", ftInteger);
  ds.Open();
}

TEST(WindowBinding, ReadsEachClassAndSkipsUnboundNames) {
  ScriptedBoxes boxes;
  TMemDataSet ds;
  Define(ds);
  ds.Append();
  ds.FieldByName("COD")->SetAsString("  AB ");
  ds.FieldByName("IMPORTO")->SetAsFloat(1.23456);  // five decimals: rounded to four
  ds.FieldByName("DATA")->SetAsDateTime(QDateTime(QDate(2011, 3, 31), QTime(0, 0)));
  ds.FieldByName("FLAG")->SetAsInteger(-1);
  ds.Post();
  BoundWindow w;
  w.CLK_DES->SetValue("kept");
  EXPECT_TRUE(w.ReadControls(&ds));
  EXPECT_EQ(w.COD->Value(), "AB");
  // 1.23456 at four decimals is 1.2346, and the raw value counts ten-thousandths: 12346.
  EXPECT_EQ(w.IMPORTO->Value().Raw(), 12346);
  EXPECT_EQ(w.DATA->Value().date(), QDate(2011, 3, 31));
  EXPECT_TRUE(w.FLAG->Value());
  EXPECT_EQ(w.CLK_DES->Value(), "kept");
  EXPECT_TRUE(boxes.questions.isEmpty());

  // With this tag the read empties the bound controls although the row and its values are still
  // there; the unbound one keeps its text.
  SetDataSetTag(&ds, -1);
  EXPECT_TRUE(w.ReadControls(&ds));
  SetDataSetTag(&ds, 0);
  EXPECT_EQ(w.COD->Value(), "");
  EXPECT_EQ(w.IMPORTO->Value().Raw(), 0);
  EXPECT_FALSE(w.FLAG->Value());
  EXPECT_EQ(w.CLK_DES->Value(), "kept");
}

TEST(WindowBinding, AmountsReadRoundTiesAwayFromZero) {
  // The same rule as every other conversion of an amount: a half of the
  // fourth decimal goes up, never to the even neighbour.
  struct Case { double stored; qint64 raw; } cases[] = {
      {0.00025, 3}, {0.00015, 2}, {1.00005, 10001}, {2.675, 26750}, {0.000049994, 0}};
  // 0.00025 is 2.5 ten-thousandths and must give 3, where rounding to even would give 2; 0.00015
  // gives 2 under either rule. 0.000049994 lies just under the half and gives 0.
  for (const auto& c : cases) {
    ScriptedBoxes boxes;
    TMemDataSet ds;
    Define(ds);
    ds.Append();
    ds.FieldByName("IMPORTO")->SetAsFloat(c.stored);
    ds.Post();
    BoundWindow w;
    EXPECT_TRUE(w.ReadControls(&ds));
    EXPECT_EQ(w.IMPORTO->Value().Raw(), c.raw) << c.stored;
  }
}

TEST(WindowBinding, WritesAllAndAnEmptyDateAsNull) {
  ScriptedBoxes boxes;
  TMemDataSet ds;
  Define(ds);
  BoundWindow w;
  w.COD->SetValue("X1");
  w.IMPORTO->SetValue(Currency::FromRaw(12345));
  w.FLAG->SetValue(false);
  // The row must be open for insert before the controls are written. DATA was given no value, so
  // its column has to end up null.
  ds.Append();
  EXPECT_TRUE(w.WriteControls(&ds));
  ds.Post();
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "X1");
  EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO")->AsFloat(), 1.2345);
  EXPECT_TRUE(ds.FieldByName("DATA")->IsNull());
  EXPECT_EQ(ds.FieldByName("FLAG")->AsInteger(), 0);
}

TEST(WindowBinding, AMissingColumnIsReportedAndStopsTheRead) {
  ScriptedBoxes boxes;
  TMemDataSet ds;
  ds.FieldDefs().Add("COD", ftString, 6);
  ds.Open();
  ds.Append();
  ds.Post();
  BoundWindow w;
  EXPECT_FALSE(w.ReadControls(&ds));
  // DATA and FLAG have no column either, so a single message proves that the read ended at the
  // first failure.
  EXPECT_EQ(boxes.questions, QStringList{"Nome di campo [IMPORTO] errato"});
}

TEST(WindowBinding, WithoutForceOnlyChangedControlsAreWritten) {
  ScriptedBoxes boxes;
  TMemDataSet ds;
  Define(ds);
  ds.Append();
  ds.FieldByName("COD")->SetAsString("OLD");
  ds.Post();
  BoundWindow w;
  w.COD->SetValue("NEW");
  w.Config->StoreOriginalValues();  // the value shown is the stored one: unchanged
  ds.Edit();
  // Skipping an unchanged control counts as success: the call returns true and the record still
  // holds OLD.
  EXPECT_TRUE(w.WriteControl(w.COD, &ds, false));
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "OLD");
  EXPECT_TRUE(w.WriteControl(w.COD, &ds, true));
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "NEW");
  ds.Cancel();
}

TEST(WindowBinding, ArchiveOfASubAccountLinkFollowsThePrefix) {
  BoundWindow w;
  QString value = "F-00012";
  // The value is changed in place: the prefix F- picks the archive and is cut off, leaving 00012.
  // A value without it stays whole and gets another archive.
  const int supplier = w.ArchiveOfLink("DESCONTI", "SOTTOC", value);
  EXPECT_EQ(value, "00012");
  QString plain = "01-02-03";
  const int subAccount = w.ArchiveOfLink("DESCONTI", "SOTTOC", plain);
  EXPECT_EQ(plain, "01-02-03");
  EXPECT_NE(supplier, subAccount);
}

// ---------------------------------------------------------------- dialogs

TEST(WindowDialog, UntouchedDialogClosesOnF2WithoutAQuestion) {
  ScriptedBoxes boxes;
  TWinDialog d;
  auto* f = new TMEditStr(d.LayoutArea(), d.Config);
  f->setObjectName("X_FIELD");
  d.Config->FocusNEW = f;
  // Armed before ShowModal, which returns only when the dialog closes; the key is pressed from
  // inside its event loop.
  QTimer::singleShot(50, &d, [&] { testing::Press(f, Qt::Key_F2); });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_TRUE(boxes.questions.isEmpty());
}

TEST(WindowDialog, ChangedDialogAsksOnEscAndNoKeepsItOpen) {
  ScriptedBoxes boxes;
  boxes.answers = {false, true};
  TWinDialog d;
  auto* f = new TMEditStr(d.LayoutArea(), d.Config);
  f->setObjectName("X_FIELD");
  auto* g = new TMEditStr(d.LayoutArea(), d.Config);
  g->setObjectName("Y_FIELD");
  d.Config->FocusNEW = f;
  bool stillOpen = false;
  bool focused = false;
  QTimer::singleShot(0, &d, [&] {
    // The change registers when the field is left: the keys wait for the
    // dialog to be active with its first field focused, however long the
    // window system takes under load.
    focused = QTest::qWaitForWindowActive(&d) && QTest::qWaitFor([&] { return f->hasFocus(); });
    testing::Type(f, "abc");
    testing::Press(f, Qt::Key_Tab);
    testing::Press(g, Qt::Key_Escape);
    stillOpen = d.isVisible() && d.Config->StatusForm() == sfNEW;
    testing::Press(g, Qt::Key_Escape);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  // Checked out here because a fatal assertion inside the lambda would leave only the lambda, not
  // the test.
  ASSERT_TRUE(focused);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.questions, QStringList({"Annulla inserimento dati ed esci?",
                                          "Annulla inserimento dati ed esci?"}));
}

TEST(WindowDialog, ListAndLinkKeysDoNothingInADialog) {
  TWinDialog d;
  d.PrepareForm();
  // Turned on by hand to show that a dialog keeps keys 6 and 9 off even then.
  d.KeyState[keView] = true;
  d.DoInitDisplay();
  EXPECT_FALSE(d.KeyEnabled(6));
  EXPECT_FALSE(d.KeyEnabled(9));
  EXPECT_EQ(d.Config->StatusForm(), sfNEW);
}

TEST(WindowDialog, ProcessingWindowRunsItsJobOnConfirm) {
  struct Job : TWinNormal {
    int runs = 0;
    bool ConfirmNew() override {
      ++runs;
      return true;
    }
  } w;
  w.PrepareForm();
  w.DoInitDisplay();
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_TRUE(w.KeyState[keConfirm]);
  EXPECT_TRUE(w.DoConfirm());
  EXPECT_EQ(w.runs, 1);
}

}  // namespace
}  // namespace crv
