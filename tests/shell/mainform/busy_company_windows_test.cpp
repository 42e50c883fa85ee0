// Another workstation holds the company (a commit in progress): every
// procedure window the program registers either opens (it reads nothing of
// the company to open) or says once that the company is busy and closes,
// after one wait; the program stays up, nothing of a failed window stays
// on the main window, and once the other station lets go each window opens
// as it does on a free company.
#include <QLabel>
#include <map>

#include "books/paracon.h"
#include "data/busy_wait.h"
#include "entry/windows/side_dialog_slots.h"
#include "ledger/engine/data_corvela.h"
#include "main_form_fixture.h"
#include "shell/mainform/dispatch_table.h"
#include "shell/startup/accounting_reports_registration.h"
#include "shell/startup/accounts_registration.h"
#include "shell/startup/assets_registration.h"
#include "shell/startup/company_windows_registration.h"
#include "shell/startup/entry_registration.h"
#include "shell/startup/invoicing_registration.h"
#include "shell/startup/ledger_register_registration.h"
#include "shell/startup/posting_services.h"
#include "shell/startup/registry_registration.h"
#include "shell/startup/yearend_registration.h"
#include "support/company_holder.h"

namespace crv::testing {
namespace {

// What opening a procedure's window showed.
struct Opening {
  bool opened = false;
  QStringList errors;
  int waits = 0;
};

class BusyCompanyWindows : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    company = OpenRossiCompany();
    ASSERT_FALSE(company.isEmpty());
    ASSERT_TRUE(LoadParacon("01").Ok());
    posting = std::make_unique<TDataCorvela>(dc->DBDitta, [] {});
    InstallPostingServices(*posting);
    RegisterRegistryWindows();
    RegisterAccountsWindows(*posting);
    RegisterCompanyWindows();
    RegisterLedgerRegisterWindows();
    RegisterEntryWindows();
    RegisterAssetWindows();
    RegisterYearEndWindows();
    RegisterAccountingReportWindows();
    RegisterInvoicingWindows();
    boxes.fallbackAnswer = false;
    InstallBusyWaitView([this](bool waiting) {
      if (waiting) ++waits;
    });
  }
  void TearDown() override {
    InstallBusyWaitView({});
    MainFormTest::TearDown();
    ForgetSideDialogRegistrations();
    RemovePostingServices();
    posting.reset();
  }

  // Every procedure the menus open as a hosted window, with its factory.
  static std::vector<int> WindowProcedures() {
    std::vector<int> list;
    for (const ProcedureDispatch& d : DispatchTable())
      if (d.kind == DispatchKind::Window && ProcedureWindowOf(d.number)) list.push_back(d.number);
    return list;
  }

  Opening OpenAndClose(int n) {
    boxes.errors.clear();
    waits = 0;
    SharedOpeningParameter = FindDispatch(n)->openingParameter;
    form->OpenWindow(n, ProcedureWindowOf(n), true);
    Settle();
    Opening o;
    o.opened = form->CurrentWindow() != nullptr;
    o.errors = boxes.errors;
    o.waits = waits;
    if (o.opened) {
      // Not a window of a failed opening: a live one, shown in front.
      EXPECT_TRUE(form->CurrentWindow()->isVisible()) << n;
      EXPECT_FALSE(form->CurrentWindow()->Closed) << n;
    } else {
      EXPECT_EQ(form->TitleText(), "Menù principale ...") << n;
      EXPECT_TRUE(form->OpenWindows().isEmpty()) << n;
    }
    boxes.fallbackAnswer = true;
    form->CloseAllWindows();
    boxes.fallbackAnswer = false;
    Settle();
    return o;
  }

  QString company;
  std::unique_ptr<TDataCorvela> posting;
  int waits = 0;
};

TEST_F(BusyCompanyWindows, EachWindowSaysTheCompanyIsBusyOnceAndClosesThenOpensOnceFree) {
  Open();
  const std::vector<int> procedures = WindowProcedures();
  ASSERT_GT(procedures.size(), 40u);
  std::map<int, Opening> free;
  for (int n : procedures) free[n] = OpenAndClose(n);

  dc->DBDitta.SetBusyTimeout(300);
  int refused = 0;
  {
    test::CompanyHolder writer;
    ASSERT_TRUE(writer.Hold(CRV_COMPANY_HOLDER_PATH, company, "write"));
    for (int n : procedures) {
      const Opening busy = OpenAndClose(n);
      ASSERT_NE(form.get(), nullptr);
      EXPECT_LE(busy.waits, 1) << "procedure " << n << " waited " << busy.waits << " times";
      if (busy.opened) {
        EXPECT_TRUE(busy.errors.isEmpty() || busy.errors == QStringList{kCompanyBusyRead})
            << n << ": " << busy.errors.join("|").toStdString();
        continue;
      }
      ++refused;
      EXPECT_EQ(busy.errors, QStringList{kCompanyBusyRead}) << n << ": " << busy.errors.join("|").toStdString();
    }
    ASSERT_TRUE(writer.Release());
  }
  // The document windows among them: built with their side dialogs, which
  // read the company.
  EXPECT_GT(refused, 10);

  dc->DBDitta.SetBusyTimeout(5000);
  for (int n : procedures) {
    const Opening again = OpenAndClose(n);
    EXPECT_EQ(again.opened, free[n].opened) << n;
    EXPECT_EQ(again.errors, free[n].errors) << n;
  }
}

}  // namespace
}  // namespace crv::testing
