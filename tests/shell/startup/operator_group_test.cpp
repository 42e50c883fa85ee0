// An operator whose group admits some of the office's companies sees only
// those: in every list of the companies (the current company's choice
// among them) and in the look-up of a company code, as the program builds
// them once he has logged in.
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/qt_print.h"

#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_files.h"
#include "data/lists/list_query.h"
#include "framework/lookups/link_lookup.h"
#include "framework/lookups/lookup_services.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "shell/company/company_code_dialog.h"
#include "shell/startup/program_start.h"
#include "login_fixture.h"

namespace crv::testing {
namespace {

class OperatorGroupTest : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    ASSERT_TRUE(Global("UPDATE DITTE SET GRUPPO = 'G1' WHERE COD = '0001'"));
    ASSERT_TRUE(Global("INSERT INTO DITTE (COD, DES, GRUPPO, CODFISC, TIPOCONT, OKARCSTD, STATMODE, FLAGTRASF) VALUES "
                       "('0002', 'BIANCHI SPA', 'G2', '01234567890', 0, 0, 0, 1), "
                       "('0003', 'VERDI SNC', 'G1', '09876543210', 0, 0, 0, 1), "
                       "('0004', 'NERI SAS', '', '11111111111', 0, 0, 0, 1)"));
    ASSERT_TRUE(Global("INSERT INTO \"USER\" (COD, DES, PASSWORD, GRUPPO) VALUES ('ABC', 'OPERATORE', 'X', 'G1')"));
  }
  void TearDown() override {
    start.reset();
    CurrentListCompanyValues().operatorGroup.clear();
    LoginFixture::TearDown();
  }
  // The program started for the operator on company 0001, as another
  // program of the office starts it.
  void StartAs(const QString& op) {
    start = std::make_unique<ProgramStart>(QStringList{"crvwin", "--folder", inst.Root(), "QVA", op, "0001"});
    ASSERT_TRUE(start->LogIn()) << boxes.errors.join("|").toStdString();
    ASSERT_TRUE(start->CreateModules()) << boxes.errors.join("|").toStdString();
    start->CloseSplash();
  }
  // The codes a section of the company list shows.
  QStringList Listed(const QString& section) {
    TObjRec def;
    EXPECT_TRUE(LoadListDefinition(&def, "DITTE", section)) << section.toStdString();
    ListQuery query;
    query.Build(def, {}, CurrentListCompanyValues());
    QList<QVariantList> rows;
    QStringList columns;
    EXPECT_TRUE(DataControl->DBGlobal.Select(query.Sql(), query.Values(), &rows, &columns))
        << query.Sql().toStdString();
    const qsizetype code = columns.indexOf("COD");
    QStringList codes;
    for (const QVariantList& row : rows) codes << row.value(code).toString();
    codes.sort();
    return codes;
  }

  std::unique_ptr<ProgramStart> start;
};

TEST_F(OperatorGroupTest, AnOperatorOfAGroupListsAndLooksUpOnlyItsCompanies) {
  // Both the operator of group G1 and the administrator, who sees all.
  const struct {
    const char* op;
    QStringList listed;
  } cases[] = {{"ABC", {"0001", "0003"}}, {"SYS", {"0001", "0002", "0003", "0004"}}};
  for (const auto& c : cases) {
    StartAs(c.op);
    for (const QString section : {"DEFAULT", "DES"}) EXPECT_EQ(Listed(section), c.listed) << c.op;
    TWinSelDittaCod dialog;
    for (const QString code : {"0001", "0002", "0003", "0004"}) {
      dialog.DITTA_DES->SetValue(QString());
      const bool admitted = c.listed.contains(code);
      EXPECT_EQ(LookupLinkCode(dialog.CODDITTA, code), admitted) << c.op << " " << code.toStdString();
      EXPECT_EQ(dialog.DITTA_DES->Value().isEmpty(), !admitted) << c.op << " " << code.toStdString();
    }
    start.reset();
    DisconnectUser(c.op);
  }
}

// Ctrl+F12 with the code of a company outside the operator's group says why
// it is refused instead of opening the list again; a code no company has
// still opens the list, and his own group's company is taken.
TEST_F(OperatorGroupTest, ACompanyCodeOutsideTheGroupIsRefusedWithItsReason) {
  StartAs("ABC");
  const WindowListServices saved = ListServices();
  InstallLookupServices();  // codes tested on DITTE as the program tests them
  QStringList listed;
  ListServices().DefaultLinkList = [&](TMEditStr*, QString& value) {
    listed << value;
    return false;
  };
  CurrentCompanyCode = "0001";
  const struct {
    const char* code;
    const char* said;
    const char* listed;
    bool taken;
  } cases[] = {
      {"0002", "Accesso alla ditta non consentito all'operatore corrente", "", false},  // another group
      {"0004", "Accesso alla ditta non consentito all'operatore corrente", "", false},  // no group
      {"9999", "", "9999", false},
      {"0003", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    boxes.errors.clear();
    listed.clear();
    TWinSelDittaCod dialog;
    QTimer::singleShot(0, &dialog, [&] {
      FocusOn(dialog.CODDITTA);
      QTest::keyClicks(dialog.CODDITTA, c.code);
      QTest::keyClick(dialog.CODDITTA, Qt::Key_Return);
      Settle();
      if (dialog.isVisible()) dialog.BCANCELClick();
    });
    EXPECT_EQ(dialog.Execute(), c.taken);
    EXPECT_EQ(boxes.errors.join('|'), c.said);
    EXPECT_EQ(listed.join('|'), c.listed);
  }
  ListServices() = saved;
}

}  // namespace
}  // namespace crv::testing
