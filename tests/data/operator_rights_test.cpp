#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/run_values.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"

using namespace crv;

namespace {

// The operators' rights and groups: a data module whose global database
// holds USER, the current operator ABC.
class OperatorRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedOperator_ = OperatorCode;
    savedGroup_ = OperatorGroup;
    OperatorCode = "ABC";
    ASSERT_TRUE(data_.DBGlobal.Open(dir_.filePath("QV-GlobalCorvela.MDB"), true));
    ASSERT_TRUE(test::CreateSchemaTables(data_.DBGlobal, GlobalBaseSchema(), {"USER"}));
  }
  void TearDown() override {
    OperatorCode = savedOperator_;
    OperatorGroup = savedGroup_;
  }
  QTemporaryDir dir_;
  TDataControl data_;
  QString savedOperator_, savedGroup_;
};

TEST_F(OperatorRightsTest, OperatorRights) {
  data_.DBGlobal.Execute("INSERT INTO \"USER\" (COD, GRUPPO, NOGENSTO, NOCAUCON) VALUES ('ABC', ' G1 ', 'X', '')");
  const QString refusal = "Opzione non consentita all'operatore corrente";
  const Outcome forbidden = OperatorMayUse("GENSTO");
  EXPECT_FALSE(forbidden);
  EXPECT_EQ(forbidden.Message(), refusal);
  EXPECT_TRUE(OperatorMayUse("CAUCON"));
  // No such column: the option is not guarded.
  EXPECT_TRUE(OperatorMayUse("MENUFISC"));

  // A check that cannot run refuses: no row for the operator, no database.
  OperatorCode = "ZZZ";
  EXPECT_EQ(OperatorMayUse("CAUCON").Message(), refusal);
  OperatorCode = "ABC";
  data_.DBGlobal.Close();
  EXPECT_EQ(OperatorMayUse("CAUCON").Message(), refusal);
}

TEST_F(OperatorRightsTest, OperatorGroup) {
  data_.DBGlobal.Execute("INSERT INTO \"USER\" (COD, GRUPPO) VALUES ('ABC', ' G1 '), ('SYS', 'G2')");
  LoadOperatorGroup();
  EXPECT_EQ(OperatorGroup, "G1");
  OperatorCode = "SYS";
  LoadOperatorGroup();
  EXPECT_EQ(OperatorGroup, "");
  OperatorCode = "ABC";
  data_.DBGlobal.Close();
  LoadOperatorGroup();
  EXPECT_EQ(OperatorGroup, "");
}

}  // namespace
