// The correction of the partner roles delivered by earlier installations.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/ado_connection.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/schema/reference_rows.h"

namespace crv {
namespace {

// Each test starts with an empty QUALIFICA in a database of its own, fills it with Role, runs the
// correction and reads the outcome through Row.
class PartnerRolesRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("tables.db"), true));
    const auto sql = BuildCreateTableSql(
        "QUALIFICA", ParseFieldList("COD,A,2;DES,A,60;GRUPPO,A,2;OKSOCI,A,1;OKAMM,A,1;OKCOLL,A,1;OKASS,A,1"), {"COD"});
    ASSERT_TRUE(sql && db.Execute(*sql));
  }
  void Role(const QString& cod, const QString& des, const QString& soci, const QString& amm) {
    ASSERT_TRUE(db.Execute("INSERT INTO QUALIFICA (COD, DES, OKSOCI, OKAMM, OKCOLL, OKASS) VALUES (?, ?, ?, ?, '', '')",
                           {cod, des, soci, amm}));
  }
  // Joins the description and the two flags in one text; IFNULL is needed because a NULL operand
  // would make the whole SQL concatenation NULL. The flags have no separator, so "/X" means that
  // one of them is set, not which.
  QString Row(const QString& cod) {
    return db.SelectValue("SELECT DES || '/' || IFNULL(OKSOCI, '') || IFNULL(OKAMM, '') FROM QUALIFICA WHERE COD = ?",
                          {cod})
        .toString();
  }
  QTemporaryDir dir;
  TMAdoConnection db;
};

TEST_F(PartnerRolesRefresh, TheDeliveredDirectorMovesOnceAndTheCollaboratorTakesItsCode) {
  Role("01", "Socio", "X", "");
  Role("09", "Amministratore", "", "X");
  // The director under 09 goes to 03 with its flag, and 09 becomes the collaborator: two rows
  // become three.
  ASSERT_TRUE(RefreshDeliveredPartnerRoles(db));
  EXPECT_EQ(Row("03"), "Amministratore/X");
  EXPECT_EQ(Row("09"), "Collaboratore impresa familiare/X");
  // By now 09 no longer holds the director's description, so a second run finds nothing to move
  // and the count stays at three.
  ASSERT_TRUE(RefreshDeliveredPartnerRoles(db));
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM QUALIFICA").toInt(), 3);
  EXPECT_EQ(Row("01"), "Socio/X");
}

// Two conditions hold the correction back: a description under 09 that differs from the delivered
// one, and a code 03 already in use.
TEST_F(PartnerRolesRefresh, RolesTheOfficeChangedStayAsTheyAre) {
  Role("09", "Amministratore delegato", "", "X");
  ASSERT_TRUE(RefreshDeliveredPartnerRoles(db));
  EXPECT_EQ(Row("09"), "Amministratore delegato/X");
  // Without a WHERE this renames every row, so it has to run before 03 is added. Now 09 matches
  // the delivered text and only the occupied 03 prevents the move.
  ASSERT_TRUE(db.Execute("UPDATE QUALIFICA SET DES = 'Amministratore'"));
  Role("03", "Procuratore", "", "");
  ASSERT_TRUE(RefreshDeliveredPartnerRoles(db));
  EXPECT_EQ(Row("09"), "Amministratore/X");
  EXPECT_EQ(Row("03"), "Procuratore/");
}

TEST_F(PartnerRolesRefresh, AFailedCorrectionLeavesTheTableAsItWas) {
  Role("09", "Amministratore", "", "X");
  // ABORT undoes just the statement that raised it, so a row inserted earlier in the correction
  // would stay unless the whole correction is rolled back. The count of one checks this.
  ASSERT_TRUE(db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON QUALIFICA BEGIN SELECT RAISE(ABORT, 'no'); END"));
  EXPECT_FALSE(RefreshDeliveredPartnerRoles(db));
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM QUALIFICA").toInt(), 1);
  EXPECT_EQ(Row("09"), "Amministratore/X");
  // No transaction may remain open on the connection after the failure.
  EXPECT_EQ(db.NestingDepth(), 0);
}

}  // namespace
}  // namespace crv
