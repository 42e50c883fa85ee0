// The account keys of the registers and their DESCONTI rows.
#include <gtest/gtest.h>

#include "data/ado_table.h"
#include "ledger/engine/account_descriptions.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

using AccountDescriptionsTest = PostingTest;

// The register's master table positioned on a new row, as the window's
// after-write step has it.
class NewRow {
 public:
  // Table and index names have to be set before Open. Append then leaves a pending row that the
  // functions under test can read and write key fields into, and nothing reaches the table until
  // the test calls Post.
  NewRow(TMAdoConnection& db, const char* table) : table_(&db) {
    table_.SetTableName(table);
    table_.SetIndexName("PrimaryKey");
    table_.Open();
    table_.Append();
  }
  // Returning the row itself lets a test fill several fields in one chained statement.
  NewRow& Set(const char* field, const QVariant& value) {
    table_.FieldByName(field)->SetValue(value);
    return *this;
  }
  TMAdoTable& Table() { return table_; }

 private:
  TMAdoTable table_;
};

TEST_F(AccountDescriptionsTest, CustomerWithSummaryAccount) {
  NewRow customer(Db(), "CLIENTI");
  customer.Set("COD", "00012").Set("DES", "ROSSI MARIO SRL").Set("CONTORIEP", "20-01-01");
  ASSERT_TRUE(UpsertCustomerAccountDescription(Company(), customer.Table()));
  // The key is written back into the pending master row, here C- followed by the code. Posting
  // comes afterwards, so the stored customer and its DESCONTI row share the same key.
  EXPECT_EQ(customer.Table().FieldByName("KEYCONTO")->AsString(), "C-00012");
  customer.Table().Post();
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT DES, CONTORIEP, TIPOCONTO FROM DESCONTI WHERE KEYCONTO = 'C-00012'", {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "ROSSI MARIO SRL");
  EXPECT_EQ(rows[0][1].toString(), "20-01-01");
  EXPECT_EQ(rows[0][2].toInt(), kAccountCustomer);
}

TEST_F(AccountDescriptionsTest, SupplierSubAccountAndLedgerKeys) {
  NewRow supplier(Db(), "FORNITO");
  supplier.Set("COD", "000007").Set("DES", "FORNITORE").Set("CONTORIEP", "40-01-01");
  ASSERT_TRUE(UpsertSupplierAccountDescription(Company(), supplier.Table()));
  EXPECT_EQ(supplier.Table().FieldByName("KEYCONTO")->AsString(), "F-000007");
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = 'F-000007'").toInt(), kAccountSupplier);

  NewRow ledger(Db(), "CONTI");
  // Short parts are padded to two digits, so 5 and 12 become 05-12. A ledger account gets its key
  // and no DESCONTI row.
  ledger.Set("MASTRO", "5").Set("CONTO", "12");
  ASSERT_TRUE(SetLedgerAccountKey(ledger.Table()));
  EXPECT_EQ(ledger.Table().FieldByName("COD")->AsString(), "05-12");
  EXPECT_EQ(Count("DESCONTI", "KEYCONTO = '05-12'"), 0);

  // A renamed sub-account keeps its row; a new TIPO 1 makes it a
  // customers' summary account; its CONTORIEP is left alone.
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('05-12-03', 'VECCHIO', 0, 'XX')");
  NewRow sub(Db(), "SOTTOC");
  sub.Set("MASTRO", "05").Set("CONTO", "12").Set("SOTTOCONTO", "3").Set("DES", "NUOVO").Set("TIPO", 1);
  ASSERT_TRUE(UpsertSubAccountDescription(Company(), sub.Table()));
  EXPECT_EQ(sub.Table().FieldByName("COD")->AsString(), "05-12-03");
  EXPECT_EQ(Count("DESCONTI", "KEYCONTO = '05-12-03'"), 1);
  // The three columns are joined into one value: the new description, type 1 and the untouched XX.
  EXPECT_EQ(Value("SELECT DES || TIPOCONTO || CONTORIEP FROM DESCONTI WHERE KEYCONTO = '05-12-03'").toString(),
            "NUOVO1XX");
}

// The first failure is a customer without a code, from which no key can be built. Once the code is
// there, the trigger aborts the insert, and the database error must come back as a false result.
TEST_F(AccountDescriptionsTest, FailuresAreReported) {
  NewRow customer(Db(), "CLIENTI");
  customer.Set("DES", "SENZA CODICE");
  EXPECT_FALSE(UpsertCustomerAccountDescription(Company(), customer.Table()));
  customer.Set("COD", "00013").Set("DES", QString(30, 'X'));
  Exec("CREATE TEMP TRIGGER no_desconti BEFORE INSERT ON main.DESCONTI BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(UpsertCustomerAccountDescription(Company(), customer.Table()));
  EXPECT_FALSE(UpsertAccountDescription(Company(), "C-1", QString(31, 'X'), 4, "", false));
}

}  // namespace
}  // namespace crv::test
