#pragma once
// A main window on a fresh installation, with the data module open, an
// operator in USER, every procedure allowed at the station and test
// windows registered by procedure number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "common/run_values.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "framework/medit_str.h"
#include "framework/window_run_values.h"
#include "framework/window_tabelle.h"
#include "data/mem_dataset.h"
#include "shell/company/company_access.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "support/installation_fixture.h"
#include "support/settle_events.h"

namespace crv::testing {

// A register window on a two-column table of the global database (GRUPPI,
// or any table with COD and DES).
class HostedRegister : public TWinTabelle {
 public:
  HostedRegister(TMAdoConnection* connection, const QString& table, const QString& caption) {
    WindowKind = WK_Register;
    setWindowTitle(caption);
    Master->SetConnection(connection);
    Master->SetTableName(table);
    Master->SetIndexName("PrimaryKey");
    auto* box = new QVBoxLayout(LayoutArea());
    COD = new TMEditStr(LayoutArea(), Config);
    COD->setObjectName("COD");
    COD->SetLenVis(3);
    DES = new TMEditStr(LayoutArea(), Config);
    DES->setObjectName(table == "USER" ? "USERNAME" : "DES");
    DES->SetLenVis(30);
    box->addWidget(COD);
    box->addWidget(DES);
    box->addStretch(1);
    Config->PrimaryField = COD;
    Config->FocusNEW = COD;
    Config->FocusVAR = DES;
  }
  TMEditStr* COD;
  TMEditStr* DES;
};

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    qApp->setQuitOnLastWindowClosed(false);
    savedOperator = OperatorCode;
    OperatorCode = "TST";
    savedHooks = {CompanyUpdateHook, GlobalUpdateHook, RegistryUpdateHook};
    dc = std::make_unique<TDataControl>();
    dc->DataControlCreate();
    ASSERT_TRUE(dc->DBGlobal.Connected());
    dc->DBGlobal.Execute("DELETE FROM \"USER\" WHERE COD = ?", {QString("TST")});
    ASSERT_TRUE(dc->DBGlobal.Execute("INSERT INTO \"USER\" (COD, USERNAME, DES) VALUES (?, ?, ?)",
                                     {QString("TST"), QString("Tester"), QString("Tester")}))
        << dc->DBGlobal.LastError().toStdString();
    StationAccessBytes() = QByteArray(ProcedureCount, '.');
    ClearProcedureRegistrations();
    savedServices = MainServices();
    RecentCompaniesList().Close();  // no company opened before this window
    RegisterRegister(202, "GRUPPI", "Archivio gruppi");
    RegisterRegister(203, "USER", "Tabella utenti");
  }
  void TearDown() override {
    if (form) {
      boxes.fallbackAnswer = true;
      form->CloseAllWindows();
      form->hide();
      form.reset();
    }
    Settle();
    // The main window's first show hooks the updaters to this data module.
    CompanyUpdateHook = savedHooks[0];
    GlobalUpdateHook = savedHooks[1];
    RegistryUpdateHook = savedHooks[2];
    dc.reset();
    ClearProcedureRegistrations();
    MainServices() = savedServices;
    RecentCompaniesList().Close();
    StationAccessBytes() = QByteArray(ProcedureCount, '.');
    OperatorCode = savedOperator;
  }

  // Registers a register window on a global table for procedure n; kept
  // windows stay alive hidden when closed.
  void RegisterRegister(int n, const QString& table, const QString& caption, bool kept = false) {
    RegisterProcedureWindow(n, [this, table, caption, kept]() -> TBaseform* {
      auto* w = new HostedRegister(&dc->DBGlobal, table, caption);
      w->Config->DisableCaFree = kept;
      ++created;
      return w;
    });
  }

  // The company 0001 ROSSI SRL, added and opened on the data module: its
  // path, empty when it could not be made or opened.
  QString OpenRossiCompany() {
    const QString path = inst.AddCompany("0001", "ROSSI SRL");
    return !path.isEmpty() && dc->DBDitta.Open(path) ? path : QString();
  }

  TMainForm* Open() {
    form = std::make_unique<TMainForm>();
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();
    return form.get();
  }

  HostedRegister* Current() const { return dynamic_cast<HostedRegister*>(form->CurrentWindow()); }

  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> dc;
  std::unique_ptr<TMainForm> form;
  ScriptedBoxes boxes;
  QString savedOperator;
  MainFormServices savedServices;
  std::array<SchemaUpdateProc, 3> savedHooks;
  int created = 0;
};

}  // namespace crv::testing
