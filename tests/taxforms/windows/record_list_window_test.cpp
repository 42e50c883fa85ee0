#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/operator_windows.h"
#include "framework/db_grid.h"
#include "taxforms/support/quadro_fixture.h"
#include "taxforms/windows/record_list_window.h"

namespace crv {
namespace {

// The F24 quadro of the resources with three forms (record 2 left empty),
// listed by its own list: key, due date and balance.
class RecordListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteQuadro(test::F24SourceText() + "\n[RECORD 1]\nIDKEY=F24201100001\nS6SALDO=10\n"
                                              "\n[RECORD 3]\nIDKEY=F24201100003\nS6SALDO=30\n"
                                              "\n[RECORD 4]\nIDKEY=F24201100004\nS6SALDO=40\n",
                      dir_.filePath("BIN"), dir_.filePath("DATI"));
    list_.Initialised = true;
    list_.Folders.dati = dir_.filePath("DATI");
    list_.Folders.program = dir_.filePath("BIN");
  }
  // Opens the list on key and, once it shows, presses the keys.
  bool Run(const QString& key, const QList<Qt::Key>& keys) {
    QTimer::singleShot(0, &list_, [&] {
      for (Qt::Key k : keys) QTest::keyClick(list_.Lista, k);
    });
    return list_.Execute("F24", 0, QString(), key);
  }

  QTemporaryDir dir_;
  ScriptedBoxes boxes_;
  TWinHrec list_;
};

TEST_F(RecordListWindow, EnterPicksTheRecordUnderTheCursor) {
  EXPECT_TRUE(Run("3", {Qt::Key_Down, Qt::Key_Return}));
  EXPECT_EQ(list_.windowTitle(), QStringLiteral("Elenco deleghe F24"));
  EXPECT_EQ(list_.TableDati.RecordCount(), 3);
  EXPECT_EQ(list_.Action, 2);
  EXPECT_EQ(list_.ChosenRecord, 4);
  EXPECT_EQ(list_.ChosenText.trimmed(), QStringLiteral("F24201100004"));
}

TEST_F(RecordListWindow, EscAndTheEditKeysGiveTheirActions) {
  EXPECT_FALSE(Run("1", {Qt::Key_Escape}));
  EXPECT_EQ(list_.Action, 0);
  EXPECT_EQ(list_.ChosenRecord, 0);
  // Ins and Del only with the edit panel.
  list_.SetEditPanelVisible(true);
  EXPECT_TRUE(Run("1", {Qt::Key_Insert}));
  EXPECT_EQ(list_.Action, 1);
  EXPECT_TRUE(Run("3", {Qt::Key_Delete}));
  EXPECT_EQ(list_.Action, 3);
  EXPECT_EQ(list_.ChosenRecord, 3);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("|").toStdString();
}

TEST_F(RecordListWindow, AMissingListFileIsNamed) {
  list_.Folders.program = dir_.filePath("ALTRO");
  EXPECT_FALSE(list_.Execute("F24", 0, QString(), "1"));
  EXPECT_EQ(boxes_.errors, QStringList{"Non esiste il file: " + dir_.filePath("ALTRO/F24.HRC")});
}

}  // namespace
}  // namespace crv
