// Start-up connects the common registry to the main window, and leaves its
// commands disabled without the registry database.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/grid_print_hook.h"
#include "framework/small_controls.h"
#include "registry/windows/subject_dialog.h"
#include "registry/windows/deed_domicile_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/startup/registry_registration.h"
#include "support/installation_fixture.h"

namespace crv {
namespace {

// Each test gets its own installation and data module. The registrations land in process-wide
// tables and static members, so TearDown has to undo them one by one.
class RegistryRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    saved = OperatorCode;
    OperatorCode = "SYS";
  }
  // Clears the registered entries before the data module goes, so that none stays callable without
  // it. The open flag and the operator are globals too; the operator gets back the value found in
  // SetUp.
  void TearDown() override {
    ClearProcedureRegistrations();
    MainServices().CompanyRegistryDialog = {};
    MainServices().SelectRegistrySubject = {};
    TWinDLGANAGRA::PrintPartners = nullptr;
    SetGridPrintHandler(nullptr);
    if (data) data->DataControlDestroy();
    data.reset();
    RegistryDatabaseOpen = false;
    OperatorCode = saved;
  }
  // Separate from SetUp so that a test can alter the installation first, as the one that deletes
  // the registry database does.
  void Open() {
    data = std::make_unique<TDataControl>();
    data->DataControlCreate();
  }
  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> data;
  QString saved;
  ScriptedBoxes boxes;
};

TEST_F(RegistryRegistrationTest, TheRegistryCommandsJoinTheMainWindow) {
  Open();
  ASSERT_TRUE(RegistryDatabaseOpen);
  RegisterRegistryWindows();
  EXPECT_TRUE(MainServices().CompanyRegistryDialog);
  EXPECT_TRUE(MainServices().SelectRegistrySubject);
  const ProcedureWindowFactory factory = ProcedureWindowOf(208);
  ASSERT_TRUE(factory);
  // The factory hands over a new window, which the test owns and frees.
  std::unique_ptr<TBaseform> window(factory());
  EXPECT_NE(dynamic_cast<TWinDlgDomAtti*>(window.get()), nullptr);
}

TEST_F(RegistryRegistrationTest, WithoutTheRegistryDatabaseTheyStayDisabled) {
  // Deleted before Open, because the open flag that registration depends on is set while the data
  // module is created.
  ASSERT_TRUE(QFile::remove(inst.RegistryDatabase()));
  Open();
  ASSERT_FALSE(RegistryDatabaseOpen);
  RegisterRegistryWindows();
  EXPECT_FALSE(MainServices().CompanyRegistryDialog);
  EXPECT_FALSE(MainServices().SelectRegistrySubject);
  EXPECT_FALSE(ProcedureWindowOf(208));
  // A missing registry database is an accepted state: no error box may appear, either on opening
  // or on registering.
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(RegistryRegistrationTest, PartnersPrintAsTheirGridOnceAReportEngineIsInstalled) {
  Open();
  RegisterRegistryWindows();
  EXPECT_FALSE(TWinDLGANAGRA::PrintPartners) << "no report engine yet: the print stays disabled";

  QStringList printed;
  // The handler only records the grid's name and the title, so no real printing takes place.
  SetGridPrintHandler([&](TDBGrid& grid, const QString& title) {
    printed << grid.objectName() + "|" + title;
    return true;
  });
  // Registration looks at the grid print handler when it runs, so it has to be repeated after the
  // handler is installed.
  RegisterRegistryWindows();
  ASSERT_TRUE(TWinDLGANAGRA::PrintPartners);
  TWinDLGANAGRA dialog;
  TWinDLGANAGRA::PrintPartners(dialog, "Soci");
  EXPECT_EQ(printed, QStringList{"GRID_ANASOCI|Soci"});
}

}  // namespace
}  // namespace crv
