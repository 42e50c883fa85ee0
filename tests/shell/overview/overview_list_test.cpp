/*
 * Checks how the window's company list is filled, ordered, searched and marked, against a global
 * database and company files prepared by the fixture. A typical test changes rows in DITTE, loads
 * the list through LoadList or a button's handler, then reads columns back in the order shown.
 * Changes must come before the load, since the checks look at what that load read. Questions and
 * search boxes are answered by scripts, which must be in place before the click that asks.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "data/field.h"
#include "framework/db_grid.h"
#include "common/company_paths.h"
#include "overview_fixture.h"

namespace crv::testing {
namespace {

class OverviewListTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    // Picks the year whose VAT rows the list joins in, so it has to be set before LoadList runs.
    window.VatYear = "2010";
  }
  TWinDlgQueryStudio window;
};

TEST_F(OverviewListTest, ListsTheUsableCompaniesByName) {
  // Both ALFA SPA and AAA CHIUSA would sort ahead of BIANCHI, so either one slipping through the
  // filter would show as the first row.
  AddCompanyRow("0003", "ALFA SPA");  // no database file
  ASSERT_FALSE(inst.AddCompany("0004", "AAA CHIUSA", 2011).isEmpty());
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET DISABLE = 'X' WHERE COD = '0004'"));
  ASSERT_FALSE(inst.AddCompany("0005", "CAIO SAS", 2011).isEmpty());
  // An empty DISABLE counts as enabled: 0005 must stay listed, while the 'X' on 0004 hides it.
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET DISABLE = '' WHERE COD = '0005'"));
  window.LoadList();
  EXPECT_EQ(window.DITTE->RecNo(), 1);
  EXPECT_EQ(Column(window, "COD"), QStringList({"0002", "0005", "0001"}));
  EXPECT_EQ(Column(window, "TIPOCONT"), QStringList({"1", "0", "0"}));
  EXPECT_TRUE(window.ListLoaded);
  EXPECT_TRUE(window.BPRINT->isEnabled());
  EXPECT_TRUE(window.BEXPORT->isEnabled());
}

TEST_F(OverviewListTest, AnOperatorGroupSeesOnlyItsCompanies) {
  ASSERT_FALSE(inst.AddCompany("0003", "GRUPPO UNO SRL", 2011).isEmpty());
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET GRUPPO = 'G1' WHERE COD = '0003'"));
  OperatorGroup = "G1";
  window.LoadList();
  // Companies 0001 and 0002 were not put in G1, so they drop out even though they are enabled.
  EXPECT_EQ(Column(window, "COD"), QStringList({"0003"}));
}

TEST_F(OverviewListTest, AnEmptyListDisablesPrintAndExport) {
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET DISABLE = 'X'"));
  window.LoadList();
  EXPECT_TRUE(window.DITTE->IsEmpty());
  EXPECT_FALSE(window.BPRINT->isEnabled());
  EXPECT_FALSE(window.BEXPORT->isEnabled());
}

TEST_F(OverviewListTest, VatColumnsComeFromTheSettlementOfTheVatYear) {
  AddVatRow("0002", 150.5, 0, -1, 0);
  AddVatRow("0001", 99, 0, 0, 0, "2011");  // another year: not shown
  window.LoadList();
  ASSERT_TRUE(Select(window, "0002"));
  EXPECT_EQ(window.DITTE->FieldByName("IVA_CREDITO")->AsFloat(), 150.5);
  EXPECT_EQ(window.DITTE->FieldByName("IVA_OKDEF")->AsInteger(), -1);
  ASSERT_TRUE(Select(window, "0001"));
  // A company without a settlement for the year still has its row, with null VAT fields rather
  // than zeros.
  EXPECT_TRUE(window.DITTE->FieldByName("IVA_CREDITO")->IsNull());
  EXPECT_TRUE(window.DITTE->FieldByName("IVA_OKDEF")->IsNull());
}

TEST_F(OverviewListTest, PlainLoadingLeavesVersionsUnreadAndAnalysisMarksOutdatedCompanies) {
  SetCompanyVersion(GetCompanyDatabasePath("0002"), "6.7");
  window.LoadList();
  // Reading versions means opening company databases, so a plain load leaves both columns blank
  // even for the outdated 0002.
  EXPECT_EQ(Column(window, "NOAGG"), QStringList({"", ""}));
  EXPECT_EQ(Column(window, "VERS"), QStringList({"", ""}));
  EXPECT_FALSE(window.BUPDATEARC->isEnabled());

  boxes.answers = {true};
  window.BANAVERSClick();
  EXPECT_EQ(boxes.questions, QStringList{"Esegui analisi versione archivi di tutte le ditte ?"});
  EXPECT_EQ(Column(window, "COD"), QStringList({"0002", "0001"}));
  EXPECT_EQ(Column(window, "VERS"), QStringList({"6.7", "6.8"}));
  EXPECT_EQ(Column(window, "NOAGG"), QStringList({"X", ""}));
  EXPECT_EQ(Column(window, "TIPORIGA"), QStringList({"X", ""}));
  // The flag has dropped again after the analysis, so the BLOADClick below is a plain load and
  // clears the marks.
  EXPECT_FALSE(window.VersionAnalysis);
  window.DITTE->First();
  // The update button follows the current row: enabled on 0002, which is marked X, and disabled on
  // 0001, which is at 6.8.
  EXPECT_TRUE(window.BUPDATEARC->isEnabled());
  window.DITTE->Next();
  EXPECT_FALSE(window.BUPDATEARC->isEnabled());

  window.BLOADClick();
  EXPECT_EQ(Column(window, "NOAGG"), QStringList({"", ""}));
}

TEST_F(OverviewListTest, VersionOfAnUnreadableDatabaseStaysUnknown) {
  QFile f(GetCompanyDatabasePath("0002"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("not a database");
  // Closed before the analysis so that the broken content is on disk when the window tries to open
  // it.
  f.close();
  boxes.answers = {true};
  window.BANAVERSClick();
  ASSERT_TRUE(Select(window, "0002"));
  EXPECT_EQ(window.DITTE->FieldByName("VERS")->AsString(), "");
  EXPECT_EQ(window.DITTE->FieldByName("NOAGG")->AsString(), "");
  // A failed open must not leave the scanning connection on that company's file.
  EXPECT_FALSE(window.DBScan.Connected());
}

TEST_F(OverviewListTest, ShowsTheCurrentCompanyAtTheTop) {
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET CODFISC = 'RSSMRA80A01H501U' WHERE COD = '0001'"));
  window.ShowCurrentCompany();
  EXPECT_EQ(window.CODDITTA->Value(), "0001");
  EXPECT_EQ(window.DESDITTA->Value(), "ROSSI SRL");
  EXPECT_EQ(window.CODFISC->Value(), "RSSMRA80A01H501U");
  EXPECT_EQ(window.ANNO->Value(), "2011");
}

TEST_F(OverviewListTest, SearchesLocateByNameAndByTheCurrentColumn) {
  ASSERT_FALSE(inst.AddCompany("0003", "BIANCO SRL", 2011).isEmpty());
  window.LoadList();
  QStringList fieldLists;
  QVariantList answer;
  window.InputBox = [&](const QString& caption, const QString& fieldList, QVariantList& values) {
    fieldLists << caption + "|" + fieldList;
    values = answer;
    return true;
  };
  // The cases run in order on one cursor. "ROS" matches the start of ROSSI SRL and stops on 0001;
  // "bianchi" in lower case matches nothing, so the cursor stays on 0001; "BIANCHI" then moves it
  // to 0002.
  struct Case {
    QVariant typed;
    const char* expected;
  } byName[] = {{"BIANCO", "0003"}, {"ROS", "0001"}, {"bianchi", "0001"}, {"BIANCHI", "0002"}};
  for (const Case& c : byName) {
    answer = {c.typed};
    window.BFINDClick();
    EXPECT_EQ(window.DITTE->FieldByName("COD")->AsString(), c.expected) << c.typed.toString().toStdString();
  }
  EXPECT_EQ(fieldLists.first(), "Ricerca ...|Ragione sociale, B, 30");

  fieldLists.clear();
  // Row 0 is 0002, so finding 0003 proves that the search moved. Column 0 makes the box ask for
  // the code instead of the name.
  window.ListaDitte->setCurrentIndex(window.ListaDitte->Model()->index(0, 0));
  answer = {"0003"};
  window.BFINDFIELDClick();
  EXPECT_EQ(window.DITTE->FieldByName("COD")->AsString(), "0003");
  EXPECT_EQ(fieldLists, QStringList{"Ricerca ...|Cod.,A,4"});
}

TEST_F(OverviewListTest, F3InTheListSearchesInTheCurrentColumn) {
  window.LoadList();
  QStringList fieldLists;
  window.InputBox = [&](const QString&, const QString& fieldList, QVariantList& values) {
    fieldLists << fieldList;
    values = {"ROSSI"};
    return true;
  };
  window.show();
  window.activateWindow();
  // Key presses depend on focus, which the grid can take only once its window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.ListaDitte->setCurrentIndex(window.ListaDitte->Model()->index(0, 1));
  window.ListaDitte->setFocus();
  QTest::keyClick(window.ListaDitte, Qt::Key_F3);
  EXPECT_EQ(fieldLists, QStringList{"Descrizione ditta,A,50"});
  EXPECT_EQ(window.DITTE->FieldByName("COD")->AsString(), "0001");
}

TEST_F(OverviewListTest, TitleClickOrdersByThatColumn) {
  window.LoadList();
  EXPECT_EQ(Column(window, "COD"), QStringList({"0002", "0001"}));
  // Column 0 holds the code, which gives the reverse of the order by name that LoadList starts
  // with.
  window.ListaDitteTitleBtnClick(0);
  EXPECT_EQ(Column(window, "COD"), QStringList({"0001", "0002"}));
  window.ListaDitteTitleBtnClick(3);  // accounting type
  EXPECT_EQ(Column(window, "TIPOCONT"), QStringList({"0", "1"}));
}

}  // namespace
}  // namespace crv::testing
