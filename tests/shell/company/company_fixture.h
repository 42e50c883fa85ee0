#pragma once
// An installation with company 0001 "ROSSI SRL", the data module open on it,
// the operator SYS logged in, scripted boxes and a scripted input box.
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "data/schema/update_hooks.h"
#include "framework/update_notices.h"
#include "framework/window_run_values.h"
#include "data/mem_dataset.h"
#include "shell/company/company_access.h"
#include "shell/company/company_install.h"
#include "framework/input_box.h"
#include "support/installation_fixture.h"

namespace crv::testing {

class CompanyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ResetRunValues();
    OperatorCode = "SYS";
    company = inst.AddCompany("0001", "ROSSI SRL", 2011);
    ASSERT_FALSE(company.isEmpty());
    dc.DataControlCreate();
    ASSERT_TRUE(dc.DBGlobal.Connected());
    // A company installed from the template is brought up to date as the
    // program does.
    InstallSchemaUpdateHooks(dc, [] { return CurrentCompanyCode; }, OperatorUpdateNotices());
    InstallInputBox([this](const QString& caption, const QString& prompt, const QString& proposal) {
      prompts << caption + "|" + prompt + "|" + proposal;
      return inputAnswers.isEmpty() ? proposal : inputAnswers.takeFirst();
    });
  }
  void TearDown() override {
    CompanyUpdateHook = nullptr;
    GlobalUpdateHook = nullptr;
    RegistryUpdateHook = nullptr;
    InstallInputBox(nullptr);
    InstallStandardCompanyPicker(nullptr);
    RecentCompaniesList().Close();  // the companies this test opened
    ResetRunValues();
  }
  static void ResetRunValues() {
    OperatorCode.clear();
    OperatorGroup.clear();
    CurrentCompanyCode.clear();
    CompanyFolder.clear();
    CompanyDatabasePath.clear();
    CurrentWarehouseCode.clear();
    CurrentCompanyName.clear();
    HistoryConsultation = false;
  }
  // A DITTE row without a company database.
  void AddCompanyRow(const QString& code, const QString& name, const QString& group = QString()) {
    ASSERT_TRUE(dc.DBGlobal.Execute(
        "INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, STATMODE, FLAGTRASF) "
        "VALUES (?, ?, ?, 0, 0, 0, 1)",
        {code, name, group}));
  }
  QVariant GlobalValue(const QString& sql, const QVariantList& params = {}) {
    return dc.DBGlobal.SelectValue(sql, params);
  }

  test::InstallationFixture inst;
  TDataControl dc;
  ScriptedBoxes boxes;
  QString company;
  QStringList prompts;
  QStringList inputAnswers;
};

}  // namespace crv::testing
