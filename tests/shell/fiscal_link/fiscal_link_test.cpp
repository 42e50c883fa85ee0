/*
 * Covers the handover from this program to the tax-return package: the checks on operator, company
 * and module, the resulting link record and the command line that starts the package. The fixture
 * builds a state in which a link for IVA 2011 succeeds, and the tests then vary or break a part of
 * it. A link takes the caller's data, looks it up in the package database, fills the global
 * RecLinkFiscali and hands a request to the recording launcher. A refusal leaves its message in
 * the scripted boxes instead. Operator and company are also held in global values, which the
 * overloads without a caller use, so they are cleared after each test.
 */
#include <QFile>
#include <gtest/gtest.h>

#include <cctype>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "common/appexec_launcher.h"
#include "books/f24_credit.h"
#include "books/fiscal_database.h"
#include "books/fiscal_files.h"
#include "shell/fiscal_link/fiscal_link.h"
#include "support/fiscal_package_fixture.h"

namespace crv {
namespace {

// Operator SYS of company 0001, linked to the package's company 000001
// which uses the VAT return; the package's program of 2011 is installed.
class FiscalLinkTest : public ::testing::Test {
 public:
  // The caller agrees with the package's data on three points: operator code, password and the
  // company code 0001 that leads to 000001. Changing one side alone is enough to turn a good link
  // into a refusal.
  void SetUp() override {
    ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
    OperatorCode = "SYS";
    caller = {"SYS", "TULPE", "0001", DataFolder + "/QV-0001/KV-0001.MDB"};
    ASSERT_TRUE(pkg.InstallProgram("2011"));
    ASSERT_TRUE(pkg.CreateDatabase());
    ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001", "", {"IVA"}));
    ASSERT_TRUE(pkg.AddUser("SYS", "TULPE"));
  }
  // These values outlive the fixture object, so without clearing them the next test would start
  // with this one's operator and company.
  void TearDown() override {
    OperatorCode.clear();
    OperatorPassword.clear();
    CurrentCompanyCode.clear();
    CompanyDatabasePath.clear();
  }

  // With onlyCheck the link stops before the launch: the link record is filled and the package
  // database stays open.
  bool Link(const QString& year, const QString& module, const QString& key = QString(),
            const QString& record = QString(), const QString& file = QString(), bool onlyCheck = false) {
    return LinkToFiscalProgram(caller, year, module, key, record, file, onlyCheck);
  }

  // Members are destroyed in reverse order, so the launcher and the boxes go before the package
  // they were used with.
  test::FiscalPackageFixture pkg;
  ScriptedBoxes boxes;
  RecordingLauncher launcher;
  // Tests may change this before calling Link, for example to ask as operator ROS.
  TFiscalLinkCaller caller;
};

// The arguments are positional, and the third is the package's company 000001, not this program's
// 0001. The caller's password serves the check but is not among the arguments.
TEST_F(FiscalLinkTest, StartsTheCheckedProgramWithTheCommandLine) {
  ASSERT_TRUE(Link("2011", "IVA", "KEY1", "17", "IVA11.DAT"));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  ASSERT_EQ(launcher.requests.size(), 1);
  const ProcessRequest& r = launcher.requests.first();
  EXPECT_EQ(r.program, FiscalProgramPath("2011"));
  EXPECT_TRUE(r.program.endsWith("/FISCALI/FISC2011.exe"));
  EXPECT_EQ(r.arguments, QStringList({"QVA", "SYS", "000001", "2011", "IVA", caller.CompanyDatabasePath, "KEY1",
                                      "17", "IVA11.DAT"}));
  EXPECT_TRUE(RecLinkFiscali.Linked);
  EXPECT_EQ(RecLinkFiscali.FiscalCompany, "000001");
  EXPECT_EQ(RecLinkFiscali.CompanyName, "ROSSI SRL");
  EXPECT_EQ(RecLinkFiscali.NrRec, 17);
  // The package works on its own database: this program lets it go.
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

// A missing key or file still takes its place as an empty argument and a missing record becomes
// "0", so the later positions do not shift.
TEST_F(FiscalLinkTest, WithoutACallerTheLoggedInOperatorAndTheOpenCompanyAsk) {
  OperatorPassword = "TULPE";
  CurrentCompanyCode = "0001";
  CompanyDatabasePath = caller.CompanyDatabasePath;
  ASSERT_TRUE(LinkToFiscalProgram("2011", "IVA"));
  ASSERT_EQ(launcher.requests.size(), 1);
  EXPECT_EQ(launcher.requests.first().arguments,
            QStringList({"QVA", "SYS", "000001", "2011", "IVA", caller.CompanyDatabasePath, "", "0", ""}));
  // The overload without a company follows CurrentCompanyCode: 0001 is linked and has no forms,
  // hence zero; 0002 is not linked, hence minus one.
  EXPECT_EQ(SumF24Credit6099("2010", QDate(2011, 1, 1), QDate(2011, 12, 31)), Currency());
  CurrentCompanyCode = "0002";
  EXPECT_EQ(SumF24Credit6099("2010", QDate(2011, 1, 1), QDate(2011, 12, 31)), Currency::FromUnits(-1));
}

// The expected path carries the spelling found on disk, because a file system that distinguishes
// case could not start the program under the usual name.
TEST_F(FiscalLinkTest, ProgramFileIsFoundWhateverItsLetterCase) {
  QFile::rename(DataRoot + "/FISCALI/FISC2011.exe", DataRoot + "/FISCALI/Fisc2011.EXE");
  ASSERT_TRUE(Link("2011", "IVA"));
  ASSERT_EQ(launcher.requests.size(), 1);
  EXPECT_TRUE(launcher.requests.first().program.endsWith("/FISCALI/Fisc2011.EXE"));
}

TEST_F(FiscalLinkTest, FailedStartIsAFailure) {
  // The checks themselves pass here and the failure comes from the launch, so Linked must be false
  // even though the company and the module were accepted.
  launcher.outcome = ProcessOutcome{false, 11, false, 0, 0};
  EXPECT_FALSE(Link("2011", "IVA"));
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors.first().startsWith("Procedura fiscali 2011"));
  EXPECT_FALSE(RecLinkFiscali.Linked);
}

// One way to spoil the working setup, with the exact message it must produce. A null arrange means
// that the year or the module alone causes the refusal.
struct Refusal {
  const char* name;
  // A plain function pointer accepts lambdas without captures, so the fixture is passed in; its
  // members are public to let these lambdas reach them.
  void (*arrange)(FiscalLinkTest&);
  const char* year;
  const char* module;
  QString message;  // "%1" stands for the data root
};

class FiscalLinkRefusalTest : public FiscalLinkTest, public ::testing::WithParamInterface<Refusal> {};

// Comparing the whole list also proves that a refusal shows one message and not a second one from
// a later check.
TEST_P(FiscalLinkRefusalTest, NamesItsCauseStartsNothingAndLeavesNoLink) {
  const Refusal& c = GetParam();
  RecLinkFiscali.Linked = true;  // a previous link must not survive a refusal
  if (c.arrange) c.arrange(*this);
  EXPECT_FALSE(Link(c.year, c.module));
  // The parameter is const and replace() works in place, hence the copy. Messages without "%1"
  // pass through unchanged.
  EXPECT_EQ(boxes.errors, QStringList{QString(c.message).replace("%1", DataRoot)});
  EXPECT_TRUE(launcher.requests.isEmpty());
  EXPECT_FALSE(RecLinkFiscali.Linked);
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FiscalLinkRefusalTest,
    ::testing::Values(
        Refusal{"right",
                [](FiscalLinkTest&) {
                  // This right belongs to this program's own user table in DBGlobal; the other
                  // user cases change the table of the same name in the package database.
                  DataControl->DBGlobal.Execute("UPDATE \"USER\" SET NOMENUFISC = 'X' WHERE COD = 'SYS'");
                },
                "2011", "IVA", "Opzione non consentita all'operatore corrente"},
        Refusal{"program", nullptr, "2010", "IVA", "Procedura fiscali 2010 non installata"},
        Refusal{"database", [](FiscalLinkTest& t) { QFile::remove(t.pkg.DatabasePath()); }, "2011", "IVA",
                "Modulo fiscali non installato nella cartella: %1"},
        Refusal{"company", [](FiscalLinkTest& t) { t.pkg.Execute("UPDATE DITTE SET CODDITTACON = '0002'"); },
                "2011", "IVA", "Nessuna ditta presente in fiscali con codice collegamento Corvela = 0001"},
        Refusal{"password", [](FiscalLinkTest& t) { t.pkg.Execute("UPDATE \"USER\" SET PASSWORD = 'OTHER'"); },
                "2011", "IVA", "Codice utente corrente non presente in Fiscali o password diversa"},
        Refusal{"user", [](FiscalLinkTest& t) { t.pkg.Execute("DELETE FROM \"USER\""); }, "2011", "IVA",
                "Codice utente corrente non presente in Fiscali o password diversa"},
        Refusal{"group",
                [](FiscalLinkTest& t) {
                  // SYS is exempt from the group rule, so this case needs another operator: ROS in
                  // group G1 against a company in group G2.
                  t.caller.OperatorCode = "ROS";
                  t.pkg.AddUser("ROS", "TULPE", "G1");
                  t.pkg.Execute("UPDATE DITTE SET GRUPPO = 'G2'");
                },
                "2011", "IVA", "L'utente corrente non ha diritti di accesso in fiscali alla ditta 000001"},
        Refusal{"model", nullptr, "2011", "770", "Modulo 770 non previsto in fiscali\r per la ditta 000001"},
        Refusal{"unknown model", nullptr, "2011", "XYZ", "Modulo XYZ non previsto in fiscali\r per la ditta 000001"},
        Refusal{"forbidden", [](FiscalLinkTest& t) { t.pkg.Execute("UPDATE \"USER\" SET NOIVA = 'X'"); }, "2011",
                "IVA", "L'utente corrente non ha diritti di accesso in fiscali al modulo IVA"},
        Refusal{"F24 forbidden", [](FiscalLinkTest& t) { t.pkg.Execute("UPDATE \"USER\" SET NOF24 = 'X'"); },
                "2011", "F24", "L'utente corrente non ha diritti di accesso in fiscali al modulo F24"},
        Refusal{"RED as 760",
                [](FiscalLinkTest& t) {
                  // With both models set for the company, RED is checked as 760. That is why NO760
                  // blocks it and the message names 760 rather than RED.
                  t.pkg.Execute("UPDATE DITTE SET MOD750 = 'X', MOD760 = 'X'");
                  t.pkg.Execute("UPDATE \"USER\" SET NO760 = 'X'");
                },
                "2011", "RED", "L'utente corrente non ha diritti di accesso in fiscali al modulo 760"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      // GoogleTest accepts letters, digits and underscores in these names, so "F24 forbidden"
      // becomes "F24_forbidden". The cast is needed because isalnum is undefined for negative char
      // values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Together with the refusal cases, which start and end closed, this shows that a refusal leaves
// the connection as it found it.
TEST_F(FiscalLinkTest, AnOpenPackageDatabaseStaysOpenAfterARefusal) {
  ASSERT_TRUE(OpenFiscalDatabase());
  EXPECT_FALSE(Link("2011", "770"));
  EXPECT_TRUE(DataControl->DBFiscali.Connected());
}

// NO750 is set to prove that the 750 right plays no part when the company has both models. The key
// "@123" becomes "760123", while the module in the record and in argument 4 stays RED.
TEST_F(FiscalLinkTest, RedIsCheckedAsTheCompanysModelAndHandedOverAsRed) {
  ASSERT_TRUE(pkg.Execute("UPDATE DITTE SET MOD750 = 'X', MOD760 = 'X'"));
  ASSERT_TRUE(pkg.Execute("UPDATE \"USER\" SET NO750 = 'X'"));
  ASSERT_TRUE(Link("2011", "RED", "@123"));
  EXPECT_EQ(RecLinkFiscali.Module, "RED");
  // The "@" key takes the model the link was checked for.
  EXPECT_EQ(RecLinkFiscali.IdKey, "760123");
  ASSERT_EQ(launcher.requests.size(), 1);
  EXPECT_EQ(launcher.requests.first().arguments.value(4), "RED");
}

// The order counts: the update to G1 has no WHERE and runs before ROS is added, so ROS keeps its
// blank group until the last step gives it ' G2 '.
TEST_F(FiscalLinkTest, GroupRuleSparesSysAndOperatorsWithoutGroup) {
  ASSERT_TRUE(pkg.Execute("UPDATE DITTE SET GRUPPO = 'G2'"));
  ASSERT_TRUE(pkg.Execute("UPDATE \"USER\" SET GRUPPO = 'G1'"));
  EXPECT_TRUE(Link("2011", "IVA")) << "SYS";
  caller.OperatorCode = "ROS";
  ASSERT_TRUE(pkg.AddUser("ROS", "TULPE", " "));
  EXPECT_TRUE(Link("2011", "IVA")) << "blank group";
  ASSERT_TRUE(pkg.Execute("UPDATE \"USER\" SET GRUPPO = ' G2 ' WHERE COD = 'ROS'"));
  EXPECT_TRUE(Link("2011", "IVA")) << "same group, blanks trimmed";
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// A leading "@" is replaced by the module, while one further on is left alone. An F24 key of 12
// characters is looked up from 2007 on: if found it yields file name and record, if not an empty
// key and 0. The 11-character key and the 2006 key pass unchanged, although a 2006 form with
// record 5 exists.
TEST_F(FiscalLinkTest, KeysOfLinks) {
  struct Case {
    const char* year;
    const char* module;
    const char* key;
    const char* expectedKey;
    int expectedRecord;
  } cases[] = {
      {"2011", "IVA", "@123", "IVA123", 0},
      {"2011", "IVA", "A@12", "A@12", 0},
      // An F24 form of 2007 on: its file name and record in the archive.
      {"2011", "F24", "F24201100001", "F24AUTO", 7},
      {"2011", "F24", "F24201199999", "", 0},
      {"2007", "F24", "F24200700001", "F24", 3},
      {"2006", "F24", "F24200600001", "F24200600001", 0},
      {"2011", "F24", "F2420110001", "F2420110001", 0},
  };
  // SetUp installs the program of 2011 alone, and a year without its program is refused before a
  // key could be compared.
  ASSERT_TRUE(pkg.InstallProgram("2007"));
  ASSERT_TRUE(pkg.InstallProgram("2006"));
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24AUTO", 7));
  ASSERT_TRUE(pkg.AddF24("2007", "000001", "F24200700001", "F24", 3));
  ASSERT_TRUE(pkg.AddF24("2006", "000001", "F24200600001", "F24", 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + " " + c.module + " " + c.key);
    ASSERT_TRUE(Link(c.year, c.module, c.key, "", "", true));
    EXPECT_EQ(RecLinkFiscali.IdKey, c.expectedKey);
    EXPECT_EQ(RecLinkFiscali.NrRec, c.expectedRecord);
  }
}

// The record "x12" is not a number and gives 0 instead of a refusal. The release can be read
// because the check leaves the database open; after the close it is empty.
TEST_F(FiscalLinkTest, OnlyCheckFillsTheLinkKeepsTheDatabaseAndStartsNothing) {
  ASSERT_TRUE(Link("2011", "IVA", "K", "x12", "Q.DAT", true));
  EXPECT_TRUE(launcher.requests.isEmpty());
  EXPECT_TRUE(DataControl->DBFiscali.Connected());
  EXPECT_TRUE(RecLinkFiscali.Linked);
  EXPECT_EQ(RecLinkFiscali.Year, "2011");
  EXPECT_EQ(RecLinkFiscali.Module, "IVA");
  EXPECT_EQ(RecLinkFiscali.NrRec, 0);
  EXPECT_EQ(RecLinkFiscali.FileName, "Q.DAT");
  EXPECT_EQ(GetFiscalDatabaseRelease(), "2.1");
  CloseFiscalDatabase();
  EXPECT_EQ(GetFiscalDatabaseRelease(), "");
}

// The lookup does not open the database itself, so a closed one gives an empty result. The last
// code contains quotes and a condition and must be compared as plain text, matching no company.
TEST_F(FiscalLinkTest, FindFiscalCompany) {
  EXPECT_EQ(FindFiscalCompany("0001"), "") << "closed database";
  ASSERT_TRUE(OpenFiscalDatabase());
  EXPECT_EQ(FindFiscalCompany("0001"), "000001");
  EXPECT_EQ(FindFiscalCompany(""), "");
  EXPECT_EQ(FindFiscalCompany("0002"), "");
  EXPECT_EQ(FindFiscalCompany("0001\" OR \"1\"=\"1"), "");
}

// An empty year does not mean any year: the IVA menu of 2010 does not satisfy it, while the RED
// menu of 2011 does.
TEST_F(FiscalLinkTest, ModuleInstalledByItsMenuFile) {
  ASSERT_TRUE(pkg.InstallModuleMenu("RED", "2011"));
  ASSERT_TRUE(pkg.InstallModuleMenu("IVA", "2010"));
  EXPECT_TRUE(FiscalModuleInstalled("RED", ""));
  EXPECT_TRUE(FiscalModuleInstalled("RED", "2011"));
  EXPECT_FALSE(FiscalModuleInstalled("RED", "2010"));
  EXPECT_TRUE(FiscalModuleInstalled("IVA", "2010"));
  EXPECT_FALSE(FiscalModuleInstalled("IVA", ""));
}

}  // namespace
}  // namespace crv
