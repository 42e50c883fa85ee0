// Nothing on the main window is enabled that would do nothing: manuals
// without their file, lists without their list file, the VAT panel without
// the VAT services, empty menus.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>

#include "common/folders.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

// Folders are created first because opening a file does not create them. The file is closed when f
// goes out of scope, so its content is complete before the caller refreshes the menus. A failed
// assertion leaves this helper but not the calling test.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[DEFAULT]\nTITOLO=Conti\n");
}

// The file appears after the window is open, so the second refresh must look at the disk again.
// Manual 01 stays disabled, which shows that one manual's file does not enable another.
TEST_F(MainFormTest, AManualIsOfferedOnlyWhenItsFileIsThere) {
  Open();
  form->RefreshMenuAvailability();
  EXPECT_FALSE(form->MenuItem("mnuManuale03")->isEnabled());
  Touch(QDir(ProgramFolder).filePath("MANUALE/03_Guida rapida.pdf"));
  form->RefreshMenuAvailability();
  EXPECT_TRUE(form->MenuItem("mnuManuale03")->isEnabled());
  EXPECT_FALSE(form->MenuItem("mnuManuale01")->isEnabled());
}

TEST_F(MainFormTest, ListsWaitForTheirListFile) {
  // The service is supplied before the window opens, so the missing list file is what keeps the
  // button disabled.
  MainServices().OpenDockedList = [](const QString&, const QString&, QWidget*) { return false; };
  Open();
  form->RefreshMenuAvailability();
  EXPECT_FALSE(form->PRESS_F[11]->isEnabled());
  Touch(QDir(ConfigToolkitFolder).filePath("VIEWCON.LST"));
  form->RefreshMenuAvailability();
  EXPECT_TRUE(form->PRESS_F[11]->isEnabled());
}

// Three states in turn: company open without services, both present, then services present without
// a company. Only the middle one enables the buttons.
TEST_F(MainFormTest, TheVatPanelWaitsForTheVatServicesAndACompany) {
  Open();
  const QString company = inst.AddCompany("0001", "ROSSI SRL");
  ASSERT_TRUE(dc->DBDitta.Open(company));
  const QList<QPushButton*> buttons = {form->IVA_BPRIOR, form->IVA_BPERIODO, form->IVA_BNEXT,
                                       form->IVA_BLASTCONS, form->IVA_BRESET, form->IVA_BCONSOLIDA};
  form->RefreshMenuAvailability();
  for (QPushButton* b : buttons) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  MainServices().LoadVatPeriodStatus = [](const QString&, int, VatPeriodStatus&) { return true; };
  MainServices().VatSettlementDialog = [](const QString&, int, bool) {};
  MainServices().LastConsolidatedVatPeriod = [](QString&, int&) {};
  form->RefreshMenuAvailability();
  for (QPushButton* b : buttons) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  dc->DBDitta.Close();
  form->RefreshMenuAvailability();
  for (QPushButton* b : buttons) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(MainFormTest, EmptyMenusAreDisabled) {
  // Removed before Open so that the window finds no entries for the update menu when it is built.
  QFile::remove(QDir(ProgramFolder).filePath("online.txt"));
  Open();
  EXPECT_FALSE(form->mnuUPDATE->menuAction()->isEnabled());

  auto* rapid = form->findChild<QMenu*>("AdvRapid");
  auto* recent = form->findChild<QMenu*>("AdvRapidRecent");
  ASSERT_TRUE(rapid && recent);
  // Emitting the signal by hand runs the menu's preparation without showing a popup, which would
  // wait for input.
  emit rapid->aboutToShow();
  EXPECT_FALSE(recent->menuAction()->isEnabled());
  // The companies after the current one are offered.
  MainServices().RecentCompanies = [] {
    // The newest entry, 0002, is taken as the current company and left out, so one action remains:
    // ROSSI SRL.
    return QList<RecentCompany>{{"0002", "BIANCHI SRL", QDateTime::currentDateTime()},
                                {"0001", "ROSSI SRL", QDateTime::currentDateTime().addDays(-1)}};
  };
  // The service was replaced after the window opened, so the lists are marked stale and refreshed
  // before the menu is prepared again.
  form->SetListsNeedRefresh();
  form->RefreshLists();
  emit rapid->aboutToShow();
  EXPECT_TRUE(recent->menuAction()->isEnabled());
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions()[0]->text(), "ROSSI SRL");
}

}  // namespace
}  // namespace crv::testing
