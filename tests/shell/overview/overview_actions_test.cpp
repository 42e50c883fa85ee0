/*
 * Drives the buttons of the overview window against two companies on disk and checks which company
 * is current when the work runs. An action takes the selected row, opens that row's company and
 * only then calls the consultation, so a company that cannot be opened, or is out of date, must
 * stop it before the callback. The tests therefore load the list and select a row before clicking.
 * Questions and errors go through the scripted boxes, whose answers have to be set before the
 * click that asks.
 */
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/progress.h"
#include "data/versione.h"
#include "framework/db_grid.h"
#include "common/company_paths.h"
#include "overview_fixture.h"

namespace crv::testing {
namespace {

const QString kUpdateFirst = "eseguire prima l'aggiornamento versione archivi della ditta selezionata";

// The window is a member, so it is built before SetUp runs and before a test can register annual
// VAT services.
class OverviewActionTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    window.VatYear = "2010";
    // Records the consultation together with the company current at that moment, such as
    // "LIQUIVA@0002", which proves that the opening came first.
    window.OnConsultation = [this](const QString& code) { consulted << code + "@" + CurrentCompanyCode; };
  }
  void TearDown() override {
    // The registered services outlive the window, so they are emptied here to keep a later test
    // from finding them.
    RegisterAnnualVatServices({});
    OverviewFixture::TearDown();
  }
  TWinDlgQueryStudio window;
  QStringList consulted;
};

TEST_F(OverviewActionTest, ActionOpensTheRowsCompanyAndRunsItsConsultation) {
  struct Case {
    QPushButton* button;
    const char* code;
  } cases[] = {{window.BPIANOCONTI, "PIANOCONTI"},
               {window.BRICAUE, "BILUEE"},
               {window.BRICAFISC, "RICAFISC"},
               {window.BLIQUIVA, "LIQUIVA"}};
  window.LoadList();
  for (const Case& c : cases) {
    consulted.clear();
    ASSERT_TRUE(Select(window, "0002"));
    c.button->click();
    EXPECT_EQ(consulted, QStringList{QString(c.code) + "@0002"});
    EXPECT_EQ(CurrentCompanyCode, "0002");
    EXPECT_EQ(window.CODDITTA->Value(), "0002");
    EXPECT_TRUE(c.button->isEnabled());
    // Goes back to 0001 so that the next button has to open 0002 itself; otherwise its check would
    // pass without any opening.
    ASSERT_TRUE(OpenCompany("0001"));
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_FALSE(ProgressIsOpen());
}

// A failed opening must leave the previous company fully in force: its code, its database file and
// a live connection, not just the code.
TEST_F(OverviewActionTest, ARefusedCompanyIsNotWorkedOn) {
  window.LoadList();
  // The database goes bad after the list was read: the opening refuses it.
  QFile f(GetCompanyDatabasePath("0002"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("not a database");
  f.close();
  ASSERT_TRUE(Select(window, "0002"));
  window.BLIQUIVAClick();
  EXPECT_TRUE(consulted.isEmpty());
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_EQ(dc.DBDitta.FileName(), GetCompanyDatabasePath("0001"));
  EXPECT_TRUE(dc.DBDitta.Connected());
  EXPECT_FALSE(boxes.errors.isEmpty());
}

// Here the version scan has already marked the row, with X in NOAGG, before an action is tried.
// The update then opens the company, and the row must show the new version and lose its mark
// without the list being loaded again.
TEST_F(OverviewActionTest, AnOutdatedCompanyIsRefusedUntilUpdated) {
  SetCompanyVersion(GetCompanyDatabasePath("0002"), "6.7");
  boxes.answers = {true};
  window.BANAVERSClick();
  ASSERT_TRUE(Select(window, "0002"));
  ASSERT_EQ(window.DITTE->FieldByName("NOAGG")->AsString(), "X");

  window.BPIANOCONTIClick();
  EXPECT_EQ(boxes.errors, QStringList{kUpdateFirst});
  EXPECT_TRUE(consulted.isEmpty());
  EXPECT_EQ(CurrentCompanyCode, "0001");

  boxes.errors.clear();
  boxes.questions.clear();
  // The answer is consumed by the update's own question, which names the company of the selected
  // row.
  boxes.answers = {true};
  window.BUPDATEARCClick();
  EXPECT_EQ(boxes.questions, QStringList{"Aggiorna la versione archivi della ditta: \rBIANCHI SNC?"});
  EXPECT_EQ(CurrentCompanyCode, "0002");
  EXPECT_EQ(window.DITTE->FieldByName("VERS")->AsString(), "6.8");
  EXPECT_EQ(window.DITTE->FieldByName("NOAGG")->AsString(), "");
  EXPECT_EQ(window.DITTE->FieldByName("TIPORIGA")->AsString(), "");

  window.BPIANOCONTIClick();
  EXPECT_EQ(consulted, QStringList{"PIANOCONTI@0002"});
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(OverviewActionTest, FirstActionOnAnUnscannedOutdatedCompanyOffersTheUpdate) {
  SetCompanyVersion(GetCompanyDatabasePath("0002"), "6.7");
  window.LoadList();
  ASSERT_TRUE(Select(window, "0002"));
  // No scan has run, so the row gives no warning and the action has to discover the old version by
  // itself.
  ASSERT_EQ(window.DITTE->FieldByName("NOAGG")->AsString(), "");

  boxes.answers = {false};
  window.BRICAFISCClick();
  EXPECT_EQ(boxes.questions, QStringList{"Aggiorna la versione archivi della ditta: \rBIANCHI SNC?"});
  EXPECT_EQ(boxes.errors, QStringList{kUpdateFirst});
  EXPECT_TRUE(consulted.isEmpty());
  // Refusing the update also leaves the company that was current before the action.
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_TRUE(window.BUPDATEARC->isEnabled());

  // Refused once, the row now says so: the next action stops at once.
  boxes.errors.clear();
  boxes.questions.clear();
  window.BRICAFISCClick();
  EXPECT_EQ(boxes.errors, QStringList{kUpdateFirst});
  EXPECT_TRUE(boxes.questions.isEmpty());

  // Updating from the row lets the action through.
  ASSERT_TRUE(dc.DBGlobal.Connected());
  boxes.errors.clear();
  boxes.answers = {true};
  window.BUPDATEARCClick();
  window.BRICAFISCClick();
  EXPECT_EQ(consulted, QStringList{"RICAFISC@0002"});
}

TEST_F(OverviewActionTest, AnnualVatRunsForTheRowsCompanyAndRefreshesItsColumns) {
  QStringList runs;
  RegisterAnnualVatServices({[](const QString& year) { return year == "2010"; },
                             [&](const QString& year, int period) {
                               runs << CurrentCompanyCode + " " + year + " " + QString::number(period);
                               // The settlement writes its result for the overview to read.
                               AddVatRow(CurrentCompanyCode, 0, 321.5, -1, -1);
                             }});
  // A second window is needed because the fixture's own was built before the services were
  // registered.
  TWinDlgQueryStudio withVat;
  withVat.VatYear = "2010";
  ASSERT_TRUE(withVat.BCALCIVANN->isEnabled());
  withVat.LoadList();
  ASSERT_TRUE(Select(withVat, "0002"));
  boxes.answers = {true};
  withVat.BCALCIVANNClick();
  EXPECT_EQ(boxes.questions, QStringList{"Calcola liquidazione iva annuale 2010\rditta: BIANCHI SNC?"});
  EXPECT_EQ(runs, QStringList{"0002 2010 5"});
  // The refresh must keep the cursor on the company just calculated, or the next action would work
  // on another row.
  EXPECT_EQ(withVat.DITTE->FieldByName("COD")->AsString(), "0002");
  EXPECT_EQ(withVat.DITTE->FieldByName("IVA_DEBITO")->AsFloat(), 321.5);
  EXPECT_EQ(withVat.DITTE->FieldByName("IVA_OKSAVEFISC")->AsInteger(), -1);

  // Answering no must not reach the service, so the count stays at the one run made above.
  boxes.answers = {false};
  withVat.BCALCIVANNClick();
  EXPECT_EQ(runs.size(), 1);
}

// The button starts disabled, and the restoring of the buttons after an action must not enable it.
TEST_F(OverviewActionTest, WithoutVatWindowsThereIsNoAnnualCalculation) {
  EXPECT_FALSE(window.BCALCIVANN->isEnabled());
  window.LoadList();
  ASSERT_TRUE(Select(window, "0002"));
  window.BPIANOCONTIClick();
  EXPECT_FALSE(window.BCALCIVANN->isEnabled());
}

TEST_F(OverviewActionTest, OnlyTheConsultationsThatCanRunAreOffered) {
  // Set after the window was built, so InitDisplay is called below to bring the buttons into line
  // with it.
  window.ConsultationAvailable = [](const QString& code) { return code == "PIANOCONTI"; };
  window.LoadList();
  window.InitDisplay();
  EXPECT_TRUE(window.BPIANOCONTI->isEnabled());
  for (QPushButton* b : {window.BRICAUE, window.BRICAFISC, window.BLIQUIVA})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // An action on a row gives the buttons back as they were offered.
  ASSERT_TRUE(Select(window, "0002"));
  window.BPIANOCONTIClick();
  EXPECT_EQ(consulted, QStringList{"PIANOCONTI@0002"});
  EXPECT_TRUE(window.BPIANOCONTI->isEnabled());
  EXPECT_FALSE(window.BLIQUIVA->isEnabled());
}

// The whole life of the window as the main window runs it: an action on
// another company, then closing brings back the company current at opening.
TEST_F(OverviewActionTest, ExecuteRestoresTheCompanyCurrentAtOpening) {
  bool modeDuringShow = false;
  QString currentAtShow;
  // Queued before Execute, because Execute returns only when the window closes. The lambda runs
  // once the window's event loop is going, and its last click is what lets Execute return.
  QTimer::singleShot(0, &window, [&] {
    modeDuringShow = OverviewMode;
    currentAtShow = window.DITTE->FieldByName("COD")->AsString();
    ASSERT_TRUE(Select(window, "0002"));
    QTest::mouseClick(window.BPIANOCONTI, Qt::LeftButton);
    window.BCANCEL->click();
  });
  window.Execute(QString());
  EXPECT_TRUE(modeDuringShow);
  EXPECT_EQ(currentAtShow, "0001");  // the list opens on the current company
  EXPECT_EQ(consulted, QStringList{"PIANOCONTI@0002"});
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_EQ(dc.DBDitta.FileName(), GetCompanyDatabasePath("0001"));
  EXPECT_EQ(window.VatYear, "2010");
  EXPECT_FALSE(OverviewMode);
  // The list is empty once the window has closed, which is why the current row was read while it
  // was still shown.
  EXPECT_TRUE(window.DITTE->IsEmpty());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_TRUE(boxes.questions.isEmpty()) << boxes.questions.join("|").toStdString();
}

}  // namespace
}  // namespace crv::testing
