/*
 * Gives log-in tests an installation with one company, cleared run values and helpers that drive
 * the dialog as an operator would. Shown builds the dialog and replaces its company list with a
 * stub; Fill then types into its fields, and Global and GlobalValue reach the database beside it.
 * The stub and the tests share listChoice, the answer to give, and listGroups, the groups it was
 * asked for.
 */
#pragma once
// An installation with company 0001 and the log-in dialog on it, its
// connection open; scripted boxes answer the questions.
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "common/run_values.h"
#include "data/user_lock.h"
#include "framework/form_fixture.h"
#include "framework/medit_str.h"
#include "data/mem_dataset.h"
#include "shell/company/company_access.h"
#include "shell/startup/login_dialog.h"
#include "support/installation_fixture.h"

namespace crv::testing {

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ResetRunValues();
    ASSERT_FALSE(inst.AddCompany("0001", "ROSSI SRL").isEmpty());
  }
  void TearDown() override {
    // The dialog goes before the operators are disconnected and the run values cleared, so it
    // cannot act on them afterwards.
    dialog.reset();
    DisconnectUser("SYS");
    DisconnectUser("ABC");
    RecentCompaniesList().Close();  // the companies this test's log-in opened
    ResetRunValues();
  }
  static void ResetRunValues() {
    OperatorCode.clear();
    OperatorName.clear();
    OperatorPassword.clear();
    CurrentCompanyCode.clear();
    OperatorConfigFolder.clear();
    QvaStart = TQvaStart();
  }
  // The dialog shown (not modal) with its database open.
  TWinSelUser2009& Shown(const QStringList& arguments = {}) {
    // Replaces any earlier dialog, so a reference from a previous call is no longer valid.
    dialog = std::make_unique<TWinSelUser2009>(inst.Root(), arguments);
    EXPECT_TRUE(dialog->OpenGlobalDatabase());
    dialog->ChooseCompany = [this](const QString& group, QString& code) {
      listGroups << group;
      code = listChoice;
      // An empty listChoice acts as a list closed without a choice.
      return !listChoice.isEmpty();
    };
    dialog->PrepareForm();
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->DoInitDisplay();
    Settle();
    return *dialog;
  }
  // Types into a field and leaves it with Tab.
  void Fill(TMEditStr* edit, const QString& text) {
    FocusOn(edit);
    edit->selectAll();
    Type(edit, text);
    // Leaving the field is what triggers its check, so results can be read as soon as Fill
    // returns.
    Press(edit, Qt::Key_Tab);
  }
  bool Global(const QString& sql, const QVariantList& params = {}) {
    TMAdoConnection db;
    return db.Open(inst.GlobalDatabase()) && db.Execute(sql, params);
  }
  QVariant GlobalValue(const QString& sql, const QVariantList& params = {}) {
    TMAdoConnection db;
    // A failed open gives an invalid value, which reads as an empty string in comparisons.
    if (!db.Open(inst.GlobalDatabase())) return QVariant();
    return db.SelectValue(sql, params);
  }

  test::InstallationFixture inst;
  ScriptedBoxes boxes;
  std::unique_ptr<TWinSelUser2009> dialog;
  QStringList listGroups;
  QString listChoice;
};

}  // namespace crv::testing
