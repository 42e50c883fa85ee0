#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "framework/form_fixture.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "shell/company/company_code_dialog.h"
#include "company_fixture.h"

namespace crv::testing {
namespace {

// The dialog's code edit tests codes through the lookup services: here a
// test on the DITTE rows of the fixture.
class CompanyCodeDialogTest : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    AddCompanyRow("0002", "BIANCHI SNC");
    saved = ListServices();
    ListServices().DefaultLinkTest = [this](TMEditStr* edit, const QString& value, QString& des) {
      tested << edit->Link.Table + ":" + value;
      des = GlobalValue("SELECT DES FROM DITTE WHERE COD = ?", {value}).toString();
      return !des.isEmpty();
    };
  }
  void TearDown() override {
    ListServices() = saved;
    CompanyFixture::TearDown();
  }
  // Runs the dialog: types the code and confirms with F2 or leaves with Esc.
  bool Run(const QString& code, bool confirm) {
    TWinSelDittaCod dialog;
    QTimer::singleShot(0, &dialog, [&dialog, code, confirm] {
      FocusOn(dialog.CODDITTA);
      Type(dialog.CODDITTA, code);
      if (confirm)
        dialog.BOKClick();
      else
        dialog.BCANCELClick();
    });
    const bool result = dialog.Execute();
    chosen = dialog.CODDITTA->Value();
    return result;
  }
  // As the program's lookup does, the link fills the name in.
  void FillNameOnLookup() {
    ListServices().DefaultLinkTest = [this](TMEditStr* edit, const QString& value, QString& des) {
      des = GlobalValue("SELECT DES FROM DITTE WHERE COD = ?", {value}).toString();
      if (TMEditStr* name = edit->Link.SyncField(1)) name->SetValue(des);
      return !des.isEmpty();
    };
  }
  WindowListServices saved;
  QStringList tested;
  QString chosen;
};

TEST_F(CompanyCodeDialogTest, OnlyAConfirmedCodeOtherThanTheCurrentCounts) {
  CurrentCompanyCode = "0001";
  struct Case {
    QString code;
    bool confirm;
    bool result;
  } cases[] = {
      {"0002", true, true},
      {"0001", true, false},  // the open company: nothing to change
      {"0002", false, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.code, c.confirm), c.result) << c.code.toStdString() << c.confirm;
    if (c.result) {
      EXPECT_EQ(chosen, c.code);
    }
  }
  EXPECT_TRUE(tested.contains("DITTE:0002"));
}

// Tab from a typed code fills the name in and searches nothing by it: the
// code stands and F2 confirms it.
TEST_F(CompanyCodeDialogTest, TabFromTheCodeFillsTheNameWithoutASearch) {
  CurrentCompanyCode = "0001";
  FillNameOnLookup();
  int lists = 0;
  ListServices().DefaultLinkList = [&lists](TMEditStr*, QString&) {
    ++lists;
    return false;
  };
  TWinSelDittaCod dialog;
  QString name;
  QTimer::singleShot(0, &dialog, [&] {
    FocusOn(dialog.CODDITTA);
    Type(dialog.CODDITTA, "0002");
    Press(dialog.CODDITTA, Qt::Key_Tab);
    name = dialog.DITTA_DES->Value();
    Press(QApplication::focusWidget(), Qt::Key_F2);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.CODDITTA->Value(), "0002");
  EXPECT_EQ(name, "BIANCHI SNC");
  EXPECT_EQ(lists, 0);
}

// One Return after a known code opens it; after no code Return goes on to
// the name, to search by it.
TEST_F(CompanyCodeDialogTest, ReturnAfterTheCodeConfirmsIt) {
  CurrentCompanyCode = "0001";
  FillNameOnLookup();
  struct Case {
    QString code;
    bool confirmed;
  } cases[] = {{"0002", true}, {"", false}};
  for (const Case& c : cases) {
    TWinSelDittaCod dialog;
    QWidget* afterReturn = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
      FocusOn(dialog.CODDITTA);
      QTest::keyClicks(dialog.CODDITTA, c.code);
      QTest::keyClick(dialog.CODDITTA, Qt::Key_Return);
      Settle();
      // Still open: where the keyboard went, then Esc.
      if (dialog.isVisible()) {
        afterReturn = QApplication::focusWidget();
        dialog.BCANCELClick();
      }
    });
    EXPECT_EQ(dialog.Execute(), c.confirmed) << c.code.toStdString();
    if (!c.confirmed) {
      EXPECT_EQ(afterReturn, dialog.DITTA_DES);
    }
  }
}

// Ctrl+F12 and the code is typed at once; the row fits without scrolling.
TEST_F(CompanyCodeDialogTest, OpensWithTheCodeFieldReadyAndNothingToScroll) {
  TWinSelDittaCod dialog;
  QWidget* focused = nullptr;
  bool scrolls = true;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    focused = QApplication::focusWidget();
    scrolls = false;
    for (QScrollBar* bar : dialog.findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Horizontal && bar->isVisible()) scrolls = true;
    dialog.BCANCELClick();
  });
  dialog.Execute();
  EXPECT_EQ(focused, dialog.CODDITTA);
  EXPECT_FALSE(scrolls);
}

}  // namespace
}  // namespace crv::testing
