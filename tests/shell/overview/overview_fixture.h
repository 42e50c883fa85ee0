/*
 * Builds the surroundings the overview tests share and takes them down again. Much of the state is
 * global (run values, update hooks, overview mode), so both ends of a test reset it. SetUp works
 * in a fixed order: companies on disk, data module, update hooks, then the opening of the first
 * company. The helpers change the databases directly, so a window shows their effect only after it
 * reads again.
 */
#pragma once
// An installation with companies 0001 "ROSSI SRL" (current) and 0002
// "BIANCHI SNC", the data module open with the program's schema updaters,
// the operator SYS logged in and scripted boxes.
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/mem_dataset.h"
#include "data/operator_rights.h"
#include "data/schema/update_hooks.h"
#include "framework/update_notices.h"
#include "framework/medit_str.h"
#include "framework/overview_mode.h"
#include "shell/company/open_company.h"
#include "shell/overview/query_studio.h"
#include "support/installation_fixture.h"

namespace crv::testing {

class OverviewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    // The run values are globals and may still hold what an earlier test left.
    ResetRunValues();
    OperatorCode = "SYS";
    ASSERT_FALSE(inst.AddCompany("0001", "ROSSI SRL", 2011).isEmpty()) << inst.Error().toStdString();
    ASSERT_FALSE(inst.AddCompany("0002", "BIANCHI SNC", 2011, 1).isEmpty()) << inst.Error().toStdString();
    dc.DataControlCreate();
    ASSERT_TRUE(dc.DBGlobal.Connected());
    // Installed before the first company is opened, so that the opening already finds the
    // updaters. The lambda reads the company code at each call; at this point it is still empty.
    InstallSchemaUpdateHooks(dc, [] { return CurrentCompanyCode; }, OperatorUpdateNotices());
    ASSERT_TRUE(OpenCompany("0001")) << boxes.errors.join("|").toStdString();
    // Tests compare the error list exactly, so messages from the setup must not remain in it.
    boxes.errors.clear();
  }
  void TearDown() override {
    // The hooks were installed with this fixture's data module, so they are cleared before it is
    // destroyed.
    CompanyUpdateHook = nullptr;
    GlobalUpdateHook = nullptr;
    RegistryUpdateHook = nullptr;
    dc.DataControlDestroy();
    ResetRunValues();
    OverviewMode = false;
  }
  static void ResetRunValues() {
    OperatorCode.clear();
    OperatorGroup.clear();
    CurrentCompanyCode.clear();
    CompanyDatabasePath.clear();
    CurrentCompanyName.clear();
  }
  // A DITTE row of the global database, without a company database.
  void AddCompanyRow(const QString& code, const QString& name, const QString& group = QString(),
                     const QVariant& disable = QVariant()) {
    // The default for disable is a null variant, which stores NULL and not 0.
    ASSERT_TRUE(dc.DBGlobal.Execute(
        "INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, DISABLE, STATMODE, FLAGTRASF) "
        "VALUES (?, ?, ?, 0, 0, ?, 0, 1)",
        {code, name, group, disable}));
  }
  // The annual VAT settlement row of a company.
  void AddVatRow(const QString& code, double credit, double debt, int final = 0, int saved = 0,
                 const QString& year = "2010") {
    // The overview reads this row by year and company; a flag is set with -1, not 1.
    ASSERT_TRUE(dc.DBGlobal.Execute(
        "INSERT INTO ARCINFO (ANNO, CODDITTA, PERIODO, IVA_CREDITO, IVA_DEBITO, IVA_OKDEF, IVA_OKSAVEFISC) "
        "VALUES (?, ?, 'IVA_ANN', ?, ?, ?, ?)",
        {year, code, credit, debt, final, saved}));
  }
  // Sets the schema version written in a company's database.
  void SetCompanyVersion(const QString& path, const QString& rel) {
    // A connection of its own, so the company need not be the open one; it ends with the function.
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.Execute("UPDATE VERSIONE SET REL = ? WHERE COD = '01'", {rel}));
  }
  // Walks the cursor to the end, so a test has to select a row again before an action.
  static QStringList Column(TWinDlgQueryStudio& w, const QString& field) {
    QStringList values;
    TMemDataSet& ds = *w.DITTE;
    for (ds.First(); !ds.Eof(); ds.Next()) values << ds.FieldByName(field)->AsString();
    return values;
  }
  // Moves the window's own cursor, and the actions work on the row it stands on. False means no
  // such company is listed.
  static bool Select(TWinDlgQueryStudio& w, const QString& code) {
    return w.DITTE->Locate("COD", code);
  }

  test::InstallationFixture inst;
  TDataControl dc;
  ScriptedBoxes boxes;
};

}  // namespace crv::testing
