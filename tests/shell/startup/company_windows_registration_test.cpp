// Start-up puts the office's registers on their procedure numbers; a new
// company reaches the main window's registry dialog with its presets.
#include <gtest/gtest.h>

#include <memory>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "registry/windows/companies_window.h"
#include "registry/windows/company_groups_window.h"
#include "registry/windows/operators_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/startup/company_windows_registration.h"
#include "support/installation_fixture.h"

namespace crv {
namespace {

// Holds an installation and a live data module, and keeps copies of the globals that registration
// changes, so that each test starts from the same state.
class CompanyWindowsRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    saved = OperatorCode;
    OperatorCode = "SYS";
    data = std::make_unique<TDataControl>();
    data->DataControlCreate();
    // Copied before a test replaces the registry dialog, so TearDown can bring the original
    // services back.
    savedServices = MainServices();
  }
  void TearDown() override {
    // The registrations go first, while the data module still exists; the module is then shut down
    // by its own call before the object is deleted.
    ClearProcedureRegistrations();
    MainServices() = savedServices;
    data->DataControlDestroy();
    data.reset();
    RegistryDatabaseOpen = false;
    OperatorCode = saved;
  }
  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> data;
  QString saved;
  MainFormServices savedServices;
  ScriptedBoxes boxes;
};

TEST_F(CompanyWindowsRegistrationTest, TheCompaniesArchiveOpensTheRegistryDialogWithThePresets) {
  QString taxCode;
  NewSubjectPresets presets;
  // The stub holds references to this test's local variables. Restoring the services in TearDown
  // keeps a later test from calling it after they are gone.
  MainServices().CompanyRegistryDialog = [&](const QString& code, int mode, ProcedureHost*,
                                             const NewSubjectPresets& given) {
    taxCode = code;
    presets = given;
    EXPECT_EQ(mode, 0);
  };
  RegisterCompanyWindows();
  const ProcedureWindowFactory factory = ProcedureWindowOf(kCompaniesProcedure);
  ASSERT_TRUE(factory);
  std::unique_ptr<TBaseform> window(factory());
  // The factory returns the base form, so the cast shows that the right window stands behind the
  // number.
  auto* companies = dynamic_cast<TWinDITTE*>(window.get());
  ASSERT_NE(companies, nullptr);
  ASSERT_TRUE(companies->OpenRegistryDialog);
  NewSubjectPresets business;
  business.kind = 1;
  business.business = true;
  // Called directly, without showing the window: the tax code and presets must pass through the
  // window's hook to the main form's service unchanged.
  companies->OpenRegistryDialog("RSSMRA70A01H501S", business);
  EXPECT_EQ(taxCode, "RSSMRA70A01H501S");
  EXPECT_EQ(presets.kind, 1);
  EXPECT_TRUE(presets.business);
  EXPECT_FALSE(presets.professional);
}

TEST_F(CompanyWindowsRegistrationTest, TheOfficeRegistersHaveTheirProcedures) {
  RegisterCompanyWindows();
  // An unregistered number has an empty factory; it becomes a null window here instead of a call
  // on an empty function.
  auto make = [](int procedure) {
    const ProcedureWindowFactory factory = ProcedureWindowOf(procedure);
    return std::unique_ptr<TBaseform>(factory ? factory() : nullptr);
  };
  EXPECT_NE(dynamic_cast<TWinUSER*>(make(kOperatorsProcedure).get()), nullptr);
  EXPECT_NE(dynamic_cast<TWinGruppi*>(make(kCompanyGroupsProcedure).get()), nullptr);
  // The heading data belong to an open company: none is open here.
  EXPECT_EQ(make(252), nullptr);
}

}  // namespace
}  // namespace crv
